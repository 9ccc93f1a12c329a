#include "core/scene/SceneApply.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QUrl>

#include "actions/ModelActions.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/ItemRestore.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneFile.h"
#include "framework/vizasettings/VizaSettings.h"

namespace Vexalo::Orvena::Viza {

namespace {

QString versionText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// Reports versions other than the one written; never refuses the file.
void checkVersion(const QJsonObject& root, const QString& path, SceneApplyResult& result)
{
    const QJsonValue major = root.value(QLatin1String("major"));
    if (!major.isDouble()) {
        qWarning() << "Invalid major version!!" << path << major;
        result.errorBoxes << QStringLiteral("Invalid major version!! %1\n%2").arg(versionText(major), path);
        return;
    }
    const double number = major.toDouble();
    if (number < 1 || number > 1) {
        const char* what = number < 1 ? "Old major version!!" : "Future major version!!";
        qWarning() << what << path << number;
        result.errorBoxes << QStringLiteral("%1 %2\n%3").arg(QLatin1String(what), QString::number(number, 'g', 6), path);
        return;
    }
    const QJsonValue minor = root.value(QLatin1String("minor"));
    if (!minor.isDouble())
        qWarning() << "Invalid minor version!!" << path << number << minor;
    else if (minor.toDouble() < 2)
        qInfo() << "Old minor version!!" << path << number << minor.toDouble();
    else if (minor.toDouble() > 2)
        qInfo() << "Future minor version!!" << path << number << minor.toDouble();
}

// The error box text when the file names no model that exists, else empty.
QString modelProblem(const SceneIniLayout& layout, const QString& path)
{
    if (layout.modelGroups.isEmpty()) {
        qWarning() << "No model data!!" << path;
        return QStringLiteral("No model data!!\n") + path;
    }
    for (const ModelGroupSetting& record : layout.modelGroups) {
        if (!record.path.isEmpty() && QFileInfo::exists(record.path))
            return {};
    }
    qWarning() << "model3.json not found!!" << path;
    return QStringLiteral("model3.json not found!!\n") + path;
}

// The window block as the main window takes it; refused whole when a picture is no local file.
std::expected<QJsonObject, QString> readMainWindow(QJsonObject block)
{
    for (const char* key : {"image", "video"}) {
        const QJsonValue value = block.value(QLatin1String(key));
        if (!value.isString())
            continue;
        auto url = sceneMediaUrl(value.toString());
        if (!url)
            return std::unexpected(url.error());
        block.insert(QLatin1String(key), url->toString());
    }
    return block;
}

// The scripts of the "general" block as absolute paths; a relative one that leaves the data
// folder is dropped. Only scripts the script manager already holds are switched by the caller.
QStringList readScripts(const QJsonObject& general)
{
    QStringList paths;
    const QString folder = applicationDataFolder();
    for (const QJsonValue& value : general.value(QLatin1String("enabledScriptPaths")).toArray()) {
        const QString text = value.toString();
        if (text.isEmpty())
            continue;
        if (QFileInfo(text).isAbsolute()) {
            qWarning() << "Invalid script path:" << text;
            paths << text;
            continue;
        }
        const QString joined = QDir::cleanPath(QDir(folder).absoluteFilePath(text));
        if (isPathUnderDirectory(folder, joined))
            paths << joined;
        else
            qWarning() << "Invalid script path:" << text;
    }
    return paths;
}

void applyMotions(Model& model, const QList<MotionEventSetting>& motions, bool logStarts)
{
    for (const MotionEventSetting& entry : motions) {
        MotionAction* action = model.motionActionAt(entry.index);
        if (!action)
            continue;
        action->setEventName(entry.eventName);
        if (entry.eventName == QLatin1String("Loop") && entry.running) {
            if (logStarts)
                qDebug() << "Mtn" << entry.index;
            action->start();
        }
    }
}

// The scene's motion modes and switches are put into a model's settings document, but they
// are the scene's state, not the user's edit of the model's file: what was unedited stays so.
template <class Apply>
void applySceneState(Model& model, Apply&& apply)
{
    const bool edited = model.isVizaJsonEdited();
    apply();
    if (Framework::VizaSettings* live = model.vizaSettings(); live && !edited)
        live->setEdited(false);
}

void applyModelSettings(VizaCore* core, Model& model, const ModelGroupSetting& record)
{
    for (const int index : record.actExpIndices) {
        if (ExpressionAction* action = model.expressionActionAt(index))
            action->setActive(true);
    }
    applyMotions(model, record.motions, false);
    if (!record.audioDeviceId.isEmpty())
        model.setAudioTrackingDeviceId(record.audioDeviceId);
    if (record.usingAi && core)
        core->setAiModel(&model);
    if (record.usingMobile) {
        qDebug() << model.name() << "use mobile";
        model.setMobileWaiting();
        model.setCameraBeforePhone(record.cameraId);
    } else if (!record.cameraId.isEmpty()) {
        qDebug() << model.name() << "use webcam" << record.cameraId;
        model.setCameraDeviceId(record.cameraId);
    }
    if (!record.handCameraId.isEmpty()) {
        qDebug() << model.name() << "use hand tracking" << record.handCameraId;
        model.setHandTrackingDeviceId(record.handCameraId);
    }
    if (record.usingMocopi)
        model.activateMocopiSource();
    if (!record.pluginTrackingDeviceToken.isEmpty())
        model.setPluginTrackingDeviceToken(record.pluginTrackingDeviceToken);
}

} // namespace

SceneApplyReading readSceneForApply(const QString& path)
{
    SceneApplyReading reading;
    SceneApplyResult& result = reading.result;
    auto root = readSceneFile(path);
    if (!root) {
        qWarning().noquote() << "Failed to open file" << root.error();
        result.errorBoxes << root.error();
        return reading;
    }
    auto layout = sceneLayoutFromJson(*root, true);
    if (!layout) {
        qWarning().noquote() << "[applySceneFile] Refused" << path << layout.error();
        result.errorBoxes << QStringLiteral("%1\n%2").arg(layout.error(), path);
        return reading;
    }
    checkVersion(*root, path, result);
    if (const QString problem = modelProblem(*layout, path); !problem.isEmpty()) {
        result.errorBoxes << problem;
        return reading;
    }
    if (const QJsonValue block = root->value(QLatin1String("mainWindow")); block.isObject()) {
        auto window = readMainWindow(block.toObject());
        if (!window) {
            qWarning().noquote() << "[applySceneFile] Refused" << path << window.error();
            result.errorBoxes << QStringLiteral("%1\n%2").arg(window.error(), path);
            return reading;
        }
        result.mainWindow = *window;
    }
    if (const QJsonValue block = root->value(QLatin1String("general")); block.isObject())
        result.enabledScriptPaths = readScripts(block.toObject());
    reading.layout = std::move(*layout);
    return reading;
}

SceneApplyResult applySceneFile(Scene& scene, const QString& path)
{
    qInfo() << "Apply scene:" << path;
    SceneApplyReading reading = readSceneForApply(path);
    SceneApplyResult result = std::move(reading.result);
    if (!reading.layout)
        return result;
    const std::optional<SceneIniLayout>& layout = reading.layout;

    // From here on the scene is rebuilt; a record that fails is logged and skipped.
    result.applied = true;
    const QList<Item*> items = scene.items();
    for (const QPointer<Item>& item : QList<QPointer<Item>>(items.begin(), items.end())) {
        if (!item) {
            qWarning() << "Invalid item!!";
            continue;
        }
        qDebug() << "remove item" << item->name();
        scene.removeItem(item);
    }
    const QList<Model*> models = scene.models();
    for (const QPointer<Model>& model : QList<QPointer<Model>>(models.begin(), models.end())) {
        if (!model) {
            qWarning() << "Invalid model!!";
            continue;
        }
        qDebug() << "remove model" << model->name();
        scene.removeModel(model);
    }

    VizaCore* core = scene.vizaCore();
    QList<Model*> modelsByRecord;
    for (const ModelGroupSetting& record : std::as_const(layout->modelGroups)) {
        modelsByRecord.append(nullptr);
        if (!record.collaborationUserName.isEmpty()) {
            // No room participant to look up by name here: the record keeps its place.
            result.userMessages.append({QT_TRANSLATE_NOOP("Vexalo::Orvena::Viza::Qml::SceneContext",
                                                          "コラボユーザー %1 が見つかりません"),
                                        record.collaborationUserName});
            qWarning() << "Collaboration user not found!!" << record.collaborationUserName;
            continue;
        }
        if (record.path.isEmpty()) {
            qWarning() << "Invalid model path!!";
            continue;
        }
        auto restored = scene.restoreModel(QUrl::fromLocalFile(record.path), record.matrix, record.order,
                                           record.drawables, record.offscreens);
        if (!restored) {
            qWarning() << "Failed to add model!!" << record.path;
            continue;
        }
        Model* model = *restored;
        // A record without a usable placement keeps the one the model loads with.
        if (!record.placementStored)
            model->transform().setTransform(Framework::Transform2D(), 0.0f, QEasingCurve::Linear);
        qDebug() << "add model" << model->name();
        applySceneState(*model, [&] {
            applyModelSettings(core, *model, record);
            model->setLipSyncEnabled(record.lipSyncEnabled);
        });
        modelsByRecord.last() = model;
    }

    for (ItemGroupSetting record : std::as_const(layout->itemGroups)) {
        if (record.path.isEmpty()) {
            qWarning() << "Invalid item path!!";
            continue;
        }
        // Motions start from their entries only; the wrap target counts only without a layer.
        record.actMtnIndices.clear();
        if (record.interlayerTargetModelIndex >= 0)
            record.wrapTargetModelIndex = -1;
        auto restored = restoreStoredItem(scene, record, modelsByRecord);
        if (!restored) {
            qWarning().noquote() << "Failed to add item!!" << restored.error();
            continue;
        }
        Item* item = *restored;
        qDebug() << "add item" << item->name();
        if (Model* model = item->isModel() ? item->model() : nullptr)
            applySceneState(*model, [&] { applyMotions(*model, record.motions, true); });
    }

    scene.loadEffect(layout->effect);
    return result;
}

} // namespace Vexalo::Orvena::Viza

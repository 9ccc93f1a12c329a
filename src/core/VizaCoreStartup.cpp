#include <exception>
#include <stdexcept>

#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include "actions/ModelActions.h"
#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/ItemRestore.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/SceneIniLayout.h"
#include "core/settings/Settings.h"
#include "script/ScriptContext.h"

namespace Vexalo::Orvena::Viza {

void VizaCore::initialLoad()
{
    Settings* s = settings();
    ScriptManagerPort* scripts = scriptManagerPort();
    if (!s || !scripts)
        return;
    s->reloadAppScriptPaths();
    const QStringList wanted = s->appScriptPaths();

    QStringList loaded;
    for (const QPointer<Framework::ScriptContext>& context : scripts->contexts()) {
        if (context && context->type() == Framework::ScriptContext::ApplicationScript)
            loaded.append(context->filePath());
    }

    for (const QString& path : wanted) {
        if (loaded.contains(path))
            continue;
        auto* context = new Framework::ApplicationScriptContext(nullptr, this);
        // A file that cannot be read still gets its context, so the user sees it listed.
        context->load(path);
        scripts->addContext(context);
    }
    for (const QString& path : std::as_const(loaded)) {
        if (wanted.contains(path))
            continue;
        scripts->removeContext(path);
        scripts->setScriptEnabledPath(path, false);
    }
}

namespace {

// The stored state of one restored model that is not its placement.
void restoreModelState(VizaCore* core, Model* model, const ModelGroupSetting& record)
{
    for (int index : record.actExpIndices) {
        if (ExpressionAction* action = model->expressionActionAt(index))
            action->setActive(true);
    }
    for (int index : record.actMtnIndices) {
        if (MotionAction* action = model->motionActionAt(index))
            action->start();
    }
    if (!record.audioDeviceId.isEmpty())
        model->setAudioTrackingDeviceId(record.audioDeviceId);
    if (record.usingAi)
        core->setAiModel(model);
}

void restoreTrackingDevices(Model* model, const ModelGroupSetting& record)
{
    if (record.usingMobile) {
        qDebug() << model->name() << "use mobile";
        model->setMobileWaiting();
    } else if (!record.cameraId.isEmpty()) {
        qDebug() << model->name() << "use webcam" << record.cameraId;
        model->setCameraDeviceId(record.cameraId);
    }
    if (!record.handCameraId.isEmpty()) {
        qDebug() << model->name() << "use hand tracking" << record.handCameraId;
        model->setHandTrackingDeviceId(record.handCameraId);
    }
    if (record.usingMocopi)
        model->activateMocopiSource();
    if (!record.pluginTrackingDeviceToken.isEmpty())
        model->setPluginTrackingDeviceToken(record.pluginTrackingDeviceToken);
}

} // namespace

void VizaCore::createInitialScene()
{
    Settings* s = settings();
    if (!s)
        return;
    const SceneIniLayout layout = s->sceneIniLayout();
    // The model restored from each record, null where it failed: items name models by position.
    QList<Model*> modelsByRecord;
    QPointer<Scene> designated;

    for (const ModelGroupSetting& record : layout.modelGroups) {
        modelsByRecord.append(nullptr);
        const QUrl url = QUrl::fromLocalFile(record.path);
        Model* model = nullptr;
        QPointer<Scene> created;
        try {
            Scene* target = designated;
            if (!target) {
                created = new Scene(sceneManager());
                target = created;
            }
            auto restored = target->restoreModel(url, record.matrix, record.order, record.drawables, record.offscreens);
            if (!restored)
                throw std::runtime_error("Failed to load model!");
            model = *restored;
            // A model the file keeps no placement for stays as it loaded, fitted to its canvas.
            if (!record.placementStored)
                model->transform().setTransform(Framework::Transform2D(), 0.0f, QEasingCurve::Linear);
            if (created) {
                created->setTransform(layout.matrix);
                adoptScene(created);
                designated = created;
                created = nullptr;
            }
            restoreModelState(this, model, record);
            if (s->autoCamera())
                restoreTrackingDevices(model, record);
        } catch (const std::exception& e) {
            // A scene made for this record goes with it; the next record tries a new one.
            if (created) {
                created->setParent(nullptr);
                created->deleteLater();
            }
            qWarning() << "Failed to load! " << url;
            qWarning() << e.what();
            continue;
        }
        model->setLipSyncEnabled(record.lipSyncEnabled);
        modelsByRecord.last() = model;
    }

    if (scenes().isEmpty())
        designated = createScene();

    if (designated) {
        for (const ItemGroupSetting& record : layout.itemGroups) {
            // One bad record costs that item only.
            try {
                auto restored = restoreStoredItem(*designated, record, modelsByRecord);
                if (!restored)
                    qWarning().noquote() << restored.error();
            } catch (const std::exception& e) {
                qWarning() << "Failed to restore item" << record.path << e.what();
            }
        }
        designated->loadEffect(layout.effect);
    } else {
        // Scenes that were there before took nothing of the stored one.
        qWarning() << "No stored model could be restored; the stored items and effect are left out";
    }

    if (ScriptManagerPort* scripts = scriptManagerPort())
        scripts->start();
}

} // namespace Vexalo::Orvena::Viza

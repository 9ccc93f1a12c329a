// The plug-in manager's requests that change models and items: adding, replacing and removing
// them, registering a model in the library, colours, hotkeys, poses and parameters, the values a
// plug-in drives, motions and expressions, and what a model is made of.
#include <algorithm>
#include <exception>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>

#include "actions/ModelActions.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/model/SampleStamp.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/settings/ContentRegistration.h"
#include "core/settings/Settings.h"
#include "framework/files/ModelFileFunctions.h"
#include "framework/loading/LoadErrors.h"
#include "framework/model/Drawable.h"
#include "framework/model/Expression.h"
#include "framework/model/Motion.h"
#include "framework/model/Part.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManagerImpl.h"
#include "plugin/api/Adapter.h"

namespace Vexalo::Orvena::Viza {

namespace {

Framework::SourceParameters sourceParametersOf(const QHash<QString, float>& values)
{
    Framework::SourceParameters parameters;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        parameters.insert(it.key(), it.value());
    return parameters;
}

QString pluginSourceName(const QString& token)
{
    return QStringLiteral("Plugin") + token;
}

SampleStamp pluginStamp(qlonglong time)
{
    return SampleStamp{ticksFromMilliseconds(time), 1.0f, std::nullopt};
}

// An invalid colour switches the drawable's override off.
// False when the drawable refused a colour (a channel that is no finite number).
bool applyColor(Framework::Drawable* drawable, const PluginApi::DrawableColor& color)
{
    bool taken = true;
    if (color.multiplyColor.isValid())
        taken = drawable->setMultiplyColor(color.multiplyColor);
    else
        drawable->resetMultiplyColor();
    if (color.screenColor.isValid())
        taken = drawable->setScreenColor(color.screenColor) && taken;
    else
        drawable->resetScreenColor();
    return taken;
}

// The model file a plug-in may have copied into the library: an absolute path (a relative one
// would be read against the program's own folder) that the library's check of every
// registration accepts.
bool isRegistrableModelFile(const QString& path, QString* reason)
{
    if (!QDir::isAbsolutePath(path)) {
        *reason = QStringLiteral("Not an absolute path");
        return false;
    }
    const auto checked = checkRegistrableModel(path);
    if (!checked)
        *reason = checked.error();
    return checked.has_value();
}

// The name a motion or expression is shown by: its own, else its file's name up to the first dot.
template <class Action>
QString actionName(const Action* action)
{
    const QString name = action->name();
    return name.isEmpty() ? QFileInfo(action->fileName()).fileName().section(QLatin1Char('.'), 0, 0) : name;
}

// False when the model has no expression of the path; what the action reports is not asked.
bool setExpressionActive(Model* model, const QString& path, bool active)
{
    Framework::Expression* expression = model->findExpressionByPath(path);
    if (!expression)
        return false;
    if (ExpressionAction* action = model->expressionActionAt(expression->index()))
        action->setActive(active);
    return true;
}

} // namespace

// Adding, replacing and removing.

Scene* ApiPluginManager::findScene(int id, qulonglong sceneId)
{
    VizaCore* core = d->core;
    Scene* scene = core && sceneId < 10000 ? core->scene(SceneId(sceneId)) : nullptr;
    if (!scene)
        d->adapter->sendInvalidSceneIdError(id, sceneId);
    return scene;
}

void ApiPluginManager::handleAddModel(int id, const QString& token, qulonglong sceneId, const QString& path)
{
    if (!checkRequest(id, token))
        return;
    VizaCore* core = d->core;
    if (!core) {
        d->adapter->sendInvalidModelPathError(id, path);
        return;
    }
    // The files are read on a load thread and the model built here when they are in, so the
    // window keeps drawing meanwhile; the answer goes out when the load ends.
    const QUrl url = QUrl::fromLocalFile(path);
    QPointer<PluginApi::Adapter> adapter = d->adapter;
    const auto answer = [adapter, id, path](Model* added) {
        PluginApi::Adapter* to = adapter;
        if (!to)
            return;
        if (added)
            to->respondAddModel(id, qulonglong(added->id()));
        else
            to->sendInvalidModelPathError(id, path);
    };
    // A scene or the core that goes while the model loads, or a load that throws, still answers.
    // The cancellation is taken first: a failure handler would pass it on as a plain end.
    const auto failed = [answer] { answer(nullptr); };
    if (Scene* scene = sceneId < 10000 ? core->scene(SceneId(sceneId)) : nullptr) {
        scene->addModelAsync(url)
            .then(this, [answer](const Scene::ModelResult& result) { answer(result ? *result : nullptr); })
            .onCanceled(this, failed)
            .onFailed(this, failed);
        return;
    }
    // Any other scene id means a scene of the model's own, which becomes the current one;
    // AddModel never answers InvalidSceneId.
    core->loadModelFromUrlAsync(url)
        .then(this, [answer](const std::pair<Model*, Scene*>& loaded) { answer(loaded.first); })
        .onCanceled(this, failed)
        .onFailed(this, failed);
}

void ApiPluginManager::handleChangeModel(int id, const QString& token, qulonglong modelId, const QString& path)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findSceneModel(id, modelId, true);
    if (!model)
        return;
    auto* scene = qobject_cast<Scene*>(model->scene());
    const ModelId target = model->id();
    QFuture<Scene::ModelResult> loading;
    try {
        if (scene)
            loading = scene->changeModelAsync(target, QUrl::fromLocalFile(path));
    } catch (const std::exception& error) {
        qWarning().noquote() << "[ApiPluginManager] ChangeModel:" << error.what();
        scene = nullptr;
    }
    if (!scene) {
        d->adapter->sendInvalidModelPathError(id, path);
        return;
    }
    QPointer<PluginApi::Adapter> adapter = d->adapter;
    QPointer<VizaCore> core = d->core;
    const auto answer = [adapter, core, id, modelId, path, target](Model* changed) {
        PluginApi::Adapter* to = adapter;
        if (!to)
            return;
        VizaCore* live = core;
        if (changed)
            to->respondChangeModel(id, qulonglong(changed->id()));
        else if (live && !live->model(target))
            // The model to replace went while the new one loaded.
            to->sendInvalidModelIdError(id, modelId);
        else
            to->sendInvalidModelPathError(id, path);
    };
    const auto failed = [answer] { answer(nullptr); };
    loading.then(this, [answer](const Scene::ModelResult& result) { answer(result ? *result : nullptr); })
        .onCanceled(this, failed)
        .onFailed(this, failed);
}

void ApiPluginManager::handleAddItem(int id, const QString& token, qulonglong sceneId, const QString& path)
{
    if (!checkRequest(id, token))
        return;
    Scene* scene = findScene(id, sceneId);
    if (!scene)
        return;
    const Scene::ItemResult result = scene->addItem(QUrl::fromLocalFile(path));
    if (!result || !*result) {
        if (!result)
            qWarning().noquote() << "[ApiPluginManager] AddItem:"
                                 << QString::fromStdString(Morvex::Framework::Ex::formatLoadErrors(result.error()));
        d->adapter->sendInvalidItemPathError(id, path);
        return;
    }
    d->adapter->respondAddItem(id, QString::number((*result)->sceneObjectId().id));
}

void ApiPluginManager::handleRemoveModel(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findSceneModel(id, modelId, false);
    if (!model)
        return;
    if (auto* scene = qobject_cast<Scene*>(model->scene()))
        scene->removeModel(model);
    d->adapter->respondRemoveModel(id);
}

void ApiPluginManager::handleRemoveItem(int id, const QString& token, qulonglong itemId)
{
    if (!checkRequest(id, token))
        return;
    Item* item = findItem(id, itemId);
    if (!item)
        return;
    Scene* scene = sceneOfItem(item->sceneObjectId());
    if (!scene) {
        d->adapter->sendInvalidItemIdError(id, itemId);
        return;
    }
    scene->removeItem(item);
    d->adapter->respondRemoveItem(id);
}

void ApiPluginManager::handleRegisterModel(int id, const QString& token, const QString& path, const QString& icon)
{
    if (!checkRequest(id, token))
        return;
    VizaCore* core = d->core;
    Settings* settings = core ? core->settings() : nullptr;
    QString reason;
    if (!settings || !isRegistrableModelFile(path, &reason)) {
        qWarning().noquote() << "[ApiPluginManager] RegisterModel: refused:" << reason << path;
        d->adapter->sendInvalidModelPathError(id, path);
        return;
    }
    QString registered;
    try {
        registered = settings->registerModel(path, QString(), false, ModelKind::Ordinary);
    } catch (const std::exception& error) {
        qWarning().noquote() << "[ApiPluginManager] RegisterModel:" << error.what();
        d->adapter->sendInvalidModelPathError(id, path);
        return;
    }
    // Only a picture becomes the icon, and never over the one the model's own folder brings. The
    // registration draws an icon from the model's first frame when the folder brings none; the
    // picture asked for takes its place (copied beside it first, so a failed copy keeps it).
    if (!icon.isEmpty() && QImageReader(icon).canRead()) {
        const QFileInfo file(registered);
        const QString name =
            QStringLiteral("ico_") + file.fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".png");
        const QString target = file.absoluteDir().filePath(name);
        if (!QFileInfo(QFileInfo(path).absoluteDir().filePath(name)).isFile()) {
            const QString copy = target + QStringLiteral(".new");
            QFile::remove(copy);
            if (QFile::copy(icon, copy) && (!QFileInfo::exists(target) || QFile::remove(target)))
                QFile::rename(copy, target);
            QFile::remove(copy);
        }
    }
    d->adapter->respondRegisterModel(id, registered);
}

// Poses, parameters, colours and hotkeys.

void ApiPluginManager::handleResetPose(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    if (Model* model = findModel(id, modelId)) {
        model->resetPose();
        d->adapter->respondResetPose(id);
    }
}

void ApiPluginManager::handleResetMorvexParameterValues(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    if (Model* model = findModel(id, modelId)) {
        model->resetParameters();
        d->adapter->respondResetMorvexParameterValues(id);
    }
}

void ApiPluginManager::handleSetMorvexParameterValues(int id, const QString& token, qulonglong modelId,
                                                      const QHash<QString, float>& values)
{
    if (!checkRequest(id, token))
        return;
    if (Model* model = findModel(id, modelId)) {
        model->setPluginParameterValues(sourceParametersOf(values));
        d->adapter->respondSetMorvexParameterValues(id);
    }
}

void ApiPluginManager::handleSetModelColor(int id, const QString& token, qulonglong modelId,
                                           const PluginApi::DrawableColor& color)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    bool taken = true;
    for (Framework::Drawable* drawable : model->drawables())
        taken = applyColor(drawable, color) && taken;
    if (taken)
        d->adapter->respondSetModelColor(id);
    else
        d->adapter->sendInvalidDataError(id);
}

void ApiPluginManager::handleSetPartsColor(int id, const QString& token, qulonglong modelId, const QStringList& partIds,
                                           const PluginApi::DrawableColor& color)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    bool taken = true;
    for (Framework::Part* part : model->parts()) {
        if (partIds.contains(part->id(), Qt::CaseSensitive)) {
            taken = part->setMultiplyColor(color.multiplyColor) && taken;
            taken = part->setScreenColor(color.screenColor) && taken;
        }
    }
    if (taken)
        d->adapter->respondSetPartsColor(id);
    else
        d->adapter->sendInvalidDataError(id);
}

void ApiPluginManager::handleSetDrawablesColor(int id, const QString& token, qulonglong modelId,
                                               const QStringList& drawableIds, const PluginApi::DrawableColor& color)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    bool taken = true;
    for (const QString& drawableId : drawableIds) {
        if (Framework::Drawable* drawable = model->drawable(drawableId))
            taken = applyColor(drawable, color) && taken;
    }
    if (taken)
        d->adapter->respondSetDrawablesColor(id);
    else
        d->adapter->sendInvalidDataError(id);
}

void ApiPluginManager::handleTriggerModelHotkey(int id, const QString& token, qulonglong modelId,
                                                const QKeySequence& key)
{
    if (!checkRequest(id, token))
        return;
    // A refused request is answered like every other, so the plug-in is not left waiting.
    if (key.isEmpty()) {
        d->adapter->sendInvalidDataError(id);
        return;
    }
    if (Model* model = findModel(id, modelId)) {
        model->triggerAction(key[0]);
        d->adapter->respondTriggerModelHotkey(id);
    }
}

// What a model is made of.

void ApiPluginManager::handleGetParts(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    QList<PluginApi::PartInfo> parts;
    for (Framework::Part* part : model->parts())
        parts.append({part->id(), part->name()});
    d->adapter->respondGetParts(id, parts);
}

void ApiPluginManager::handleGetDrawables(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    QList<PluginApi::DrawableInfo> drawables;
    for (Framework::Drawable* drawable : model->drawables())
        drawables.append({drawable->id()});
    d->adapter->respondGetDrawables(id, drawables);
}

void ApiPluginManager::handleGetPartsTree(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    // Each child goes in front of those before it: under every parent the drawables come
    // first, each kind in reverse model order.
    PartsChildren children;
    for (Framework::Part* part : model->parts())
        children[part->parentPart()].prepend(part);
    for (Framework::Drawable* drawable : model->drawables())
        children[drawable->parentPart()].prepend(drawable);
    PluginApi::PartsTreeNode root = buildPartsTree(children, nullptr);
    root.id = QString::number(model->id());
    root.name = model->name();
    d->adapter->respondGetPartsTree(id, root);
}

void ApiPluginManager::handleGetMotions(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    QList<PluginApi::MotionInfo> motions;
    for (MotionAction* action : model->motionActions())
        motions.append({actionName(action), action->path()});
    d->adapter->respondGetMotions(id, motions);
}

void ApiPluginManager::handleGetExpressions(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    QList<PluginApi::ExpressionInfo> expressions;
    for (ExpressionAction* action : model->expressionActions())
        expressions.append({actionName(action), action->path(), action->isActive()});
    d->adapter->respondGetExpressions(id, expressions);
}

// Values, motions and expressions.

void ApiPluginManager::giveValues(Model* model, const QString& token, const QHash<QString, float>& values,
                                  bool overwrite, qlonglong time)
{
    if (overwrite)
        model->setPluginSourceValues(sourceParametersOf(values));
    else
        model->pushSourceValues(pluginSourceName(token), sourceParametersOf(values), pluginStamp(time));
}

void ApiPluginManager::handleSetVizaParameterValues(int id, const QString& token, qulonglong modelId,
                                                    const QHash<QString, float>& values, bool overwrite, qlonglong time)
{
    if (!checkRequest(id, token))
        return;
    if (modelId >= quint64(firstModelId) && modelId < quint64(firstImageId)) {
        Model* model = findModel(id, modelId);
        if (!model)
            return;
        giveValues(model, token, values, overwrite, time);
    } else if (VizaCore* core = d->core) {
        // Every local model: the scenes' own, then those that free model items show.
        for (Scene* scene : core->scenes()) {
            for (Model* model : scene->models()) {
                if (!model->isCollaborationLocked())
                    giveValues(model, token, values, overwrite, time);
            }
            for (Item* item : scene->items()) {
                Model* model = item->isAttached() ? nullptr : item->model();
                if (model && !model->isCollaborationLocked())
                    giveValues(model, token, values, overwrite, time);
            }
        }
    }
    d->adapter->respondSetVizaParameterValues(id);
}

void ApiPluginManager::handleSetTrackingParameterValues(int id, const QString& token,
                                                        const PluginApi::TrackingValues& values, qlonglong time)
{
    if (!checkRequest(id, token))
        return;
    if (!d->list->find(token)->isTrackingDevice) {
        d->adapter->sendInvalidDataError(id);
        return;
    }
    auto feed = d->trackingFeeds.find(token);
    if (feed == d->trackingFeeds.end()) {
        // The feeds of plug-ins no longer listed go before a new one comes.
        d->trackingFeeds.removeIf([this](const auto& entry) { return !d->list->contains(entry.key()); });
        feed = d->trackingFeeds.insert(token, {pluginSourceName(token), 0, {}});
    }
    if (feed->layout != values.layout || feed->row.size() != qsizetype(values.values.size())) {
        feed->layout = values.layout;
        feed->row = Framework::SourceRow(std::make_shared<const Framework::SourceLayout>(values.ids));
    }
    std::copy(values.values.cbegin(), values.values.cend(), feed->row.values());
    const Framework::SourceRow& row = feed->row;
    const QString& source = feed->source;
    // Only the scenes' own models choose a tracking device; items' models never follow one.
    if (VizaCore* core = d->core) {
        for (Scene* scene : core->scenes()) {
            for (Model* model : scene->models()) {
                if (!model->isCollaborationLocked() && model->pluginTrackingDeviceToken() == token)
                    model->pushSourceRow(source, row, pluginStamp(time));
            }
        }
    }
    d->adapter->respondSetTrackingParameterValues(id);
}

void ApiPluginManager::handleStartMotion(int id, const QString& token, qulonglong modelId, const QString& path)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    Framework::Motion* motion = model->findMotionByPath(path);
    if (!motion) {
        d->adapter->sendInvalidMotionPath(id, path);
        return;
    }
    if (MotionAction* action = model->motionActionAt(motion->originIndex()))
        action->start();
    d->adapter->respondStartMotion(id);
}

void ApiPluginManager::handleStopMotion(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    if (auto* stop = model->findChild<StopMotionAction*>())
        emit stop->triggered();
    d->adapter->respondStopMotion(id);
}

void ApiPluginManager::handleStartExpression(int id, const QString& token, qulonglong modelId, const QString& path)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    if (setExpressionActive(model, path, true))
        d->adapter->respondStartExpression(id);
    else
        d->adapter->sendInvalidExpressionPath(id, path);
}

void ApiPluginManager::handleStopExpression(int id, const QString& token, qulonglong modelId, const QString& path)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    if (setExpressionActive(model, path, false))
        d->adapter->respondStopExpression(id);
    else
        d->adapter->sendInvalidExpressionPath(id, path);
}

void ApiPluginManager::handleStopAllExpressions(int id, const QString& token, qulonglong modelId)
{
    if (!checkRequest(id, token))
        return;
    Model* model = findModel(id, modelId);
    if (!model)
        return;
    if (auto* clear = model->findChild<ClearExpressionAction*>())
        emit clear->triggered();
    d->adapter->respondStopAllExpressions(id);
}

} // namespace Vexalo::Orvena::Viza

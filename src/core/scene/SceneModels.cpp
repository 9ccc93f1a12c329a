// The models of a scene: loading them, adding, replacing and removing them, and what the
// scene relays of them.
#include <climits>
#include <exception>
#include <stdexcept>

#include <QDebug>
#include <QPointer>

#include "actions/ModelActions.h"
#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneImpl.h"
#include "core/scene/SceneModelLoad.h"
#include "framework/FreedMemory.h"
#include "framework/model/Drawable.h"
#include "framework/model/Offscreen.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "script/ScriptContext.h"

namespace Vexalo::Orvena::Viza {

namespace Ex = Vexalo::Morvex::Framework::Ex;

namespace {

// The room name of the participant whose number the model carries; empty for a model of the
// user's own and for a participant who has left.
QString collaborationUserName(const VizaCore* core, const Model& model)
{
    if (!model.isCollaborationLocked() && model.collaborationUserNo() == -1)
        return {};
    const CollaborationManagerPort* room = core ? core->collaborationManagerPort() : nullptr;
    if (!room)
        return {};
    const int index = room->indexOfUser(model.collaborationUserNo());
    return index < 0 ? QString() : room->userName(index);
}

Ex::ModelLoadError tooManyModels(const QUrl& url)
{
    Ex::ModelLoadError error;
    error.append(url.path(QUrl::FullyDecoded).toStdString(), Ex::FileErrorType::TooManyModels,
                 Ex::FileType::ModelJson);
    return error;
}

Ex::ModelLoadError noSuchModel(ModelId id)
{
    Ex::ModelLoadError error;
    error.append(modelIdText(id).toStdString(), Ex::FileErrorType::NotExists, Ex::FileType::ModelJson,
                 "No such model in the scene");
    return error;
}

// The set-up after a load; its failure costs the model its first viza.json or its actions, never
// its place in the scene.
void initAnimationGraph(Model* model)
{
    qInfo() << "[Scene::createModel] initAnimationGraph start.";
    try {
        model->initAnimationGraph();
    } catch (const std::exception& e) {
        qWarning() << "[Scene::createModel] initAnimationGraph failed:" << e.what();
    }
    qInfo() << "[Scene::createModel] Complete.";
}

} // namespace

Scene::ModelResult Scene::createModel(const QUrl& url)
{
    ModelResult created = loadSceneModel(this, url, false, "createModel");
    if (created)
        initAnimationGraph(*created);
    return created;
}

Scene::ModelResult Scene::createModel(const QByteArray& zipData)
{
    ModelResult created = loadSceneModel(this, zipData, false, "createModel");
    if (created)
        initAnimationGraph(*created);
    return created;
}

int Scene::nextDrawOrder()
{
    if (maxDrawOrder() == INT_MAX)
        renumberDrawOrders();
    return maxDrawOrder() + 1;
}

void Scene::keepDrawOrdersDistinct(const QObject* joined)
{
    const QList<Framework::SceneObject> list = objects();
    int order = 0;
    bool found = false;
    for (const Framework::SceneObject& object : list) {
        if (object.qobject() == joined) {
            order = object.drawOrder();
            found = true;
        }
    }
    if (!found)
        return;
    for (const Framework::SceneObject& object : list) {
        if (object.qobject() != joined && object.drawOrder() == order) {
            renumberDrawOrders();
            return;
        }
    }
}

void Scene::placeNewModel(Model* model)
{
    const QList<Model*> list = models();
    if (list.size() <= 1 || list.first() == model)
        model->setPlacementMatrix(mvpMatrix());
    else
        model->align(list.first());
}

Scene::ModelResult Scene::addModel(const QUrl& url)
{
    qInfo() << "[Scene::addModel] Start. url:" << url << "currentModelCount:" << models().size();
    if (models().size() + loadingModelCount() >= maxModels)
        return std::unexpected(tooManyModels(url));
    ModelResult created = createModel(url);
    if (!created) {
        qWarning() << "[Scene::addModel] createModel failed.";
        return created;
    }
    Model* model = *created;
    qInfo() << "[Scene::addModel] Model created. Setting draw order and position.";
    model->setDrawOrder(nextDrawOrder());
    placeNewModel(model);
    insertModel(model);
    qInfo() << "[Scene::addModel] Model added to scene.";
    return model;
}

namespace {

const char loadingHolderName[] = "loadingModel";

} // namespace

int Scene::loadingModelCount() const
{
    return int(findChildren<QObject*>(QLatin1String(loadingHolderName), Qt::FindDirectChildrenOnly).size());
}

QFuture<Scene::ModelResult> Scene::createModelAsync(const QUrl& url)
{
    // The model waits for its files under a holder of its own: the scene's lists (models(), the
    // frame, plug-ins, scripts) never meet a model without them, while the holder still goes
    // with the scene and counts as a place taken.
    auto* holder = new QObject(this);
    holder->setObjectName(QLatin1String(loadingHolderName));
    Model* model = nullptr;
    try {
        model = new Model(this, false, holder);
    } catch (const std::exception& e) {
        qWarning() << "[Scene::createModel] no model made:" << e.what();
        delete holder;
        return QtFuture::makeReadyFuture(ModelResult(std::unexpected(modelNotMade(url.toString(), e.what()))));
    }
    const auto release = [](QObject* done) {
        done->setParent(nullptr);
        done->deleteLater();
    };
    QPointer<Model> guarded = model;
    QPointer<QObject> held = holder;
    return model->loadAsync(url).then(this, [this, guarded, held, release](const std::optional<Ex::ModelLoadError>& error) {
        Model* loaded = guarded;
        if (loaded && !error)
            loaded->setParent(this);
        if (QObject* done = held)
            release(done);
        if (!loaded)
            return ModelResult(std::unexpected(Ex::ModelLoadError()));
        if (error) {
            qWarning() << "[Scene::createModel] model->load failed.";
            return ModelResult(std::unexpected(*error));
        }
        initAnimationGraph(loaded);
        return ModelResult(loaded);
    });
}

QFuture<Scene::ModelResult> Scene::addModelAsync(const QUrl& url)
{
    qInfo() << "[Scene::addModel] Start. url:" << url << "currentModelCount:" << models().size();
    if (models().size() + loadingModelCount() >= maxModels)
        return QtFuture::makeReadyFuture(ModelResult(std::unexpected(tooManyModels(url))));
    return createModelAsync(url).then(this, [this](const ModelResult& created) {
        if (!created) {
            qWarning() << "[Scene::addModel] createModel failed.";
            return created;
        }
        Model* model = *created;
        model->setDrawOrder(nextDrawOrder());
        placeNewModel(model);
        insertModel(model);
        qInfo() << "[Scene::addModel] Model added to scene.";
        return created;
    });
}

void Scene::insertModel(Model* model)
{
    addModel(static_cast<Framework::Model*>(model));
    keepDrawOrdersDistinct(model);
    connectModelSignals(model);
    selectModel(ModelId(model->id()));
    if (!currentModel())
        setCurrentModel(model);
    emit modelAdded(model);
    // Item models follow the base model; the first model of a scene is a new one to follow, and
    // so is the next one when a base model is deleted without being removed.
    if (baseModel() != d->announcedBaseModel.data())
        announceBaseModel();
    connect(
        model, &QObject::destroyed, this,
        [this] {
            if (baseModel() != d->announcedBaseModel.data())
                announceBaseModel();
        },
        Qt::QueuedConnection);
}

void Scene::connectModelSignals(Model* model)
{
    const auto id = [model] { return ModelId(model->id()); };
    connect(model, &Model::trackingTypeChanged, this,
            [this, id](Model::TrackingType type) { emit trackingTypeChanged(id(), type); });
    connect(model, &Model::cameraDeviceIdChanged, this,
            [this, id](const QString& text) { emit cameraDeviceIdChanged(id(), text); });
    connect(model, &Model::missingCameraDeviceIdChanged, this,
            [this, id](const QString& text) { emit missingCameraDeviceIdChanged(id(), text); });
    connect(model, &Model::mobileUserIdChanged, this,
            [this, id](const QString& text) { emit mobileUserIdChanged(id(), text); });
    connect(model, &Model::collaborationUserNoChanged, this,
            [this, id](int userNo) { emit collaborationUserNoChanged(id(), userNo); });
    connect(model, &Model::isUsingHandTrackingChanged, this,
            [this, id](bool on) { emit isUsingHandTrackingChanged(id(), on); });
    connect(model, &Model::handTrackingDeviceIdChanged, this,
            [this, id](const QString& text) { emit handTrackingDeviceIdChanged(id(), text); });
    connect(model, &Model::audioTrackingDeviceIdChanged, this,
            [this, id](const QString& text) { emit audioTrackingDeviceIdChanged(id(), text); });
    connect(model, &Model::mocopiAddressChanged, this,
            [this, id](const QString& text) { emit mocopiAddressChanged(id(), text); });
    connect(model, &Model::pluginTrackingDeviceTokenChanged, this,
            [this, id](const QString& text) { emit pluginTrackingDeviceTokenChanged(id(), text); });
    connect(model, &Model::nameChanged, this, [this, id](const QString&) { emit modelPropertyChanged(id()); });
    connect(model, &Model::motionCountChanged, this, [this, id] { emit motionCountChanged(id()); });
    connect(model, &Model::expressionCountChanged, this, [this, id] { emit expressionCountChanged(id()); });
    connect(model, &Model::vizaJsonEdited, this, [this, id] { emit documentEdited(id()); });
    connect(model, &Model::collaborationExpired, this, [this, id] { emit collaborationExpired(id()); });
    // An item that wraps nothing has no id to announce.
    connect(model, &Model::attached, this, [this, id](Item* item) {
        if (item && item->object())
            emit itemAttached(id(), item->sceneObjectId());
    });
    connect(model, &Model::detached, this, [this, id](Item* item) {
        if (item && item->object())
            emit itemDetached(id(), item->sceneObjectId());
    });
    connect(model, &Model::motionLoadFailed, this,
            [this, id](const QStringList& errors) { emit motionLoadFailed(id(), errors); });
    connect(model, &Model::severalVizaJsonsFound, this, [this, id] { emit severalVizaJsonsFound(id()); });
    connect(model, &Model::sourceErrorOccured, this, &Scene::sourceErrorOccured);
}

Scene::ModelResult Scene::changeModel(ModelId targetId, const QUrl& url)
{
    qInfo() << "[Scene::changeModel] Start. targetId:" << targetId << "url:" << url;
    Model* old = findModel(targetId);
    if (!old)
        return std::unexpected(noSuchModel(targetId));
    if (old->isCollaborationLocked())
        throw std::logic_error("Other user model!!");
    // The new model loads before the old one goes: a load that fails leaves the scene as it was.
    ModelResult created = createModel(url);
    if (!created)
        return created;
    replaceModel(old, *created);
    return created;
}

QFuture<Scene::ModelResult> Scene::changeModelAsync(ModelId targetId, const QUrl& url)
{
    qInfo() << "[Scene::changeModel] Start. targetId:" << targetId << "url:" << url;
    const Model* old = findModel(targetId);
    if (!old)
        return QtFuture::makeReadyFuture(ModelResult(std::unexpected(noSuchModel(targetId))));
    if (old->isCollaborationLocked())
        throw std::logic_error("Other user model!!");
    return createModelAsync(url).then(this, [this, targetId](const ModelResult& created) {
        if (!created)
            return created;
        Model* model = *created;
        // The target may have gone, or become a participant's, while the files were read.
        Model* target = findModel(targetId);
        if (!target || target->isCollaborationLocked()) {
            qWarning() << "[Scene::changeModel] the model to replace went while the new one loaded:" << targetId;
            model->setParent(nullptr);
            model->deleteLater();
            return ModelResult(std::unexpected(noSuchModel(targetId)));
        }
        replaceModel(target, model);
        return created;
    });
}

void Scene::replaceModel(Model* old, Model* model)
{
    int faceType = old->trackingSourceType();
    QString faceDevice;
    if (faceType == AbstractTrackingSource::WebCamera)
        faceDevice = old->cameraDeviceId();
    else if (faceType == AbstractTrackingSource::None && !old->missingCameraDeviceId().isEmpty()) {
        faceType = AbstractTrackingSource::WebCamera;
        faceDevice = old->missingCameraDeviceId();
    } else if (faceType == AbstractTrackingSource::MobileNetwork)
        faceDevice = old->mobileUserId();
    else if (faceType == AbstractTrackingSource::Audio)
        faceDevice = old->audioTrackingDeviceId();
    const bool handTracking = old->isUsingHandTracking();
    const QString handDevice = old->handTrackingDeviceId();
    const int order = old->drawOrder();
    const Framework::Transform2D placement = old->transform().currentTransform();
    const QString mocopi = old->mocopiAddress();
    const QString pluginToken = old->pluginTrackingDeviceToken();

    removeModel(old);

    if (faceType == AbstractTrackingSource::WebCamera)
        model->setCameraDeviceId(faceDevice);
    else if (faceType == AbstractTrackingSource::MobileNetwork)
        model->setMobileUserId(faceDevice);
    else if (faceType == AbstractTrackingSource::Audio)
        model->setAudioTrackingDeviceId(faceDevice);
    if (handTracking)
        model->setHandTrackingDeviceId(handDevice);
    model->setDrawOrder(order);
    model->transform().setTransform(placement, 0.0f, QEasingCurve::Linear);
    model->setMocopiAddress(mocopi);
    model->setPluginTrackingDeviceToken(pluginToken);
    insertModel(model);
    announceBaseModel();
}

Scene::ModelResult Scene::addCollaborationModel(const QByteArray& zipData, int userNo, const QMatrix4x4& matrix)
{
    qInfo() << "[Scene::addCollaborationModel] Start. zipData size:" << zipData.size() << "userNo:" << userNo;
    ModelResult created = createModel(zipData);
    if (!created)
        return created;
    Model* model = *created;
    model->setDrawOrder(nextDrawOrder());
    if (models().size() <= 1)
        model->resetPlacementToView();
    else
        model->align(models().first());
    model->setupCollaborationModel(userNo, matrix);
    connect(model, &Model::requestRemoveCollaborationItems, this, &Scene::removeCollaborationItems);
    emit modelChanged(ModelId(model->id()), ModelId(model->id()));
    insertModel(model);
    return model;
}

Scene::ModelResult Scene::changeCollaborationModel(ModelId targetId, const QByteArray& zipData,
                                                   const QMatrix4x4& matrix)
{
    qInfo() << "[Scene::changeCollaborationModel] Start. targetId:" << targetId << "zipData size:" << zipData.size();
    Model* old = findModel(targetId);
    if (!old)
        return std::unexpected(noSuchModel(targetId));
    const int order = old->drawOrder();
    const Framework::Transform2D placement = old->transform().currentTransform();
    const int userNo = old->participantUserNo();

    // Loaded first: a participant's bad archive leaves their model and its items as they were.
    ModelResult created = createModel(zipData);
    if (!created)
        return created;
    Model* model = *created;

    QList<QPointer<Item>> owned;
    for (Item* item : std::as_const(d->items)) {
        if (item && item->ownerModelId() == targetId) {
            owned.append(item);
            item->setOwnerModel(nullptr);
        }
    }
    removeModel(old);

    model->setDrawOrder(order);
    model->transform().setTransform(placement, 0.0f, QEasingCurve::Linear);
    model->setupCollaborationModel(userNo, matrix);
    connect(model, &Model::requestRemoveCollaborationItems, this, &Scene::removeCollaborationItems);
    emit modelChanged(ModelId(model->id()), ModelId(model->id()));
    insertModel(model);
    for (const QPointer<Item>& item : std::as_const(owned)) {
        if (item)
            item->setOwnerModel(model);
    }
    return model;
}

Scene::ModelResult Scene::restoreModel(const QUrl& url, const QMatrix4x4& matrix, int order,
                                       const QList<DrawableSetting>& drawables,
                                       const QList<OffscreenSetting>& offscreens)
{
    qInfo() << "[Scene::restoreModel] Start. url:" << url;
    ModelResult created = createModel(url);
    if (!created)
        return created;
    Model* model = *created;
    model->setDrawOrder(order);
    model->setLocalMatrix(matrix);
    applyObjectSettings(*model, drawables, offscreens);
    insertModel(model);
    return model;
}

bool Scene::removeModel(Model* model)
{
    if (!model || model->parent() != this || model->isItem())
        return false;
    // The model's scripts hear of it while the model is still whole; their errors are theirs.
    for (Framework::ModelScriptContext* context : model->findChildren<Framework::ModelScriptContext*>()) {
        if (!context->isActive())
            continue;
        context->setEnabled(false);
        context->onDestroy();
    }
    const ModelId id = ModelId(model->id());
    if (model->isCollaborationLocked()) {
        QList<SceneObjectId> owned;
        for (Item* item : std::as_const(d->items)) {
            if (item && item->object() && item->ownerModelId() == id)
                owned.append(item->sceneObjectId());
        }
        for (const SceneObjectId& item : std::as_const(owned))
            removeItemById(item);
    }
    // Its items stay in the scene, detached where they are on screen.
    try {
        model->detachAll();
    } catch (const std::exception& e) {
        qWarning() << "[Scene::removeModel] detaching its items failed:" << e.what();
    }
    model->setParent(nullptr);
    model->deleteLater();
    // Its moc, textures and the render thread's copies of them are freed a moment from now.
    Framework::returnFreedMemorySoon();

    if (isModelSelected(id)) {
        QList<ModelId> rest = d->selectedModelIds;
        rest.removeAll(id);
        const QList<Model*> remaining = models();
        if (remaining.isEmpty()) {
            deselectAll();
        } else if (!rest.isEmpty()) {
            setModelSelection(rest);
        } else {
            qDebug() << "remove" << remaining.size();
            selectModel(ModelId(remaining.first()->id()));
        }
    }
    Framework::Scene::removeModel(static_cast<Framework::Model*>(model));
    announceBaseModel();
    emit modelRemoved(id);
    return true;
}

bool Scene::removeModelById(ModelId id)
{
    return removeModel(findModel(id));
}

QString Scene::missingParameterReport() const
{
    QStringList lines;
    for (Model* model : this->models()) {
        const QString text = model->missingParameterText();
        if (!text.isEmpty())
            lines << QStringLiteral(" - ") + model->name() << text << QString();
    }
    for (Item* item : std::as_const(d->items)) {
        if (!item || !item->model())
            continue;
        const QString text = item->missingParameterText();
        if (!text.isEmpty())
            lines << QStringLiteral(" - ") + item->name() << text << QString();
    }
    return lines.join(QLatin1Char('\n'));
}

QString sceneConsistencyReport(const Scene* scene)
{
    return scene ? scene->missingParameterReport() : QString();
}

SceneIniLayout Scene::captureLayout() const
{
    SceneIniLayout layout;
    layout.matrix = localMatrix();
    for (Model* model : models()) {
        ModelGroupSetting record;
        record.path = model->modelUrl().toLocalFile();
        record.matrix = model->localMatrix();
        record.order = model->drawOrder();
        for (ExpressionAction* action : model->expressionActions()) {
            if (action && action->isActive())
                record.actExpIndices.append(action->index());
        }
        // Only looping motions are started again at the next start; a scene file restores
        // every motion's mode and state from the motion entries.
        for (MotionAction* action : model->motionActions()) {
            if (!action)
                continue;
            record.motions.append({action->index(), action->eventName(), action->isPlaying()});
            if (action->isPlaying() && action->eventName() == QLatin1String("Loop"))
                record.actMtnIndices.append(action->index());
        }
        record.collaborationUserName = collaborationUserName(vizaCore(), *model);
        record.usingMobile = model->trackingSourceType() == AbstractTrackingSource::MobileNetwork;
        // A camera whose device is away this time is still the choice to start with next time.
        if (record.usingMobile)
            record.cameraId = model->cameraBeforePhone();
        else
            record.cameraId = model->cameraDeviceId().isEmpty() ? model->missingCameraDeviceId() : model->cameraDeviceId();
        record.handCameraId = model->handTrackingDeviceId();
        const QString mocopi = model->mocopiAddress();
        record.usingMocopi = !mocopi.isEmpty() && mocopi != QLatin1String("OFF");
        record.audioDeviceId = model->audioTrackingDeviceId();
        record.usingAi = model->isAiModel();
        record.lipSyncEnabled = model->isLipSyncEnabled();
        record.pluginTrackingDeviceToken = model->pluginTrackingDeviceToken();
        record.vizaJson = model->vizaJsonName();
        captureObjectSettings(*model, record.drawables, record.offscreens);
        layout.modelGroups.append(record);
    }
    // The user's own items; what participants share is theirs to store.
    for (Item* item : std::as_const(d->items)) {
        if (!item || !item->object() || item->collaborationLinkId() || isModelId(item->ownerModelId()))
            continue;
        ItemGroupSetting record = item->layoutRecord();
        if (!record.path.isEmpty())
            layout.itemGroups.append(record);
    }
    layout.effect = effectJson();
    return layout;
}

} // namespace Vexalo::Orvena::Viza

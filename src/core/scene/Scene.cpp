#include "core/scene/Scene.h"

#include <stdexcept>

#include <QLoggingCategory>
#include <QPointer>

#include "actions/ModelActions.h"
#include "core/VizaCore.h"
#include "core/scene/Item.h"
#include "core/scene/SceneModelLoad.h"
#include "framework/image/Image.h"
#include "framework/item/AttachPoint.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Drawable.h"
#include "framework/model/Offscreen.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza {

namespace Ex = Vexalo::Morvex::Framework::Ex;

namespace {
// Whether an item model is pinned to a holder; a pinned one follows its holder instead.
bool isAttachedItemModel(const Model* model)
{
    return model->ownerModel() != nullptr;
}
} // namespace

struct Scene::Impl
{
    QPointer<VizaCore> core;
    QPointer<Model> currentModel;
    QJsonObject effect;
    QPointer<Model> baseModel;
    // The models and items of the frame under way, kept for their room so a frame allocates
    // no list of its own.
    QList<Model*> frameModels;
    QList<Item*> frameItems;
};

Scene::Scene(QObject* parent)
    : Framework::Scene(parent)
    , d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("orvena VIZA Scene"));
    if (parent)
        d->core = dynamic_cast<VizaCore*>(parent->parent());
    // The effect layers load the document; the scene keeps it so that it can be stored again.
    connect(this, &Scene::effectLoaded, this, [this](const QJsonObject& obj) { d->effect = obj; });
    // A new item model that is not attached follows the base model; the scene re-checks its
    // base model whenever a model leaves it.
    connect(this, &Scene::itemAdded, this, [this](Item* item) {
        Model* model = item ? item->model() : nullptr;
        if (model && model->isItem() && !isAttachedItemModel(model))
            model->followTracking(baseModel());
    });
    connect(this, &Scene::modelRemoved, this, &Scene::refreshBaseModel);
}

Scene::~Scene() = default;

VizaCore* Scene::vizaCore() const
{
    return d->core;
}

QList<Model*> Scene::models() const
{
    QList<Model*> result;
    collectModels(result);
    return result;
}

void Scene::collectModels(QList<Model*>& into) const
{
    for (QObject* child : children()) {
        if (auto* model = qobject_cast<Model*>(child); model && !model->isItem())
            into.append(model);
    }
}

Model* Scene::currentModel() const
{
    return d->currentModel;
}

Model* Scene::baseModel() const
{
    for (Model* model : models()) {
        if (!model->isCollaborationLocked())
            return model;
    }
    return nullptr;
}

void Scene::refreshBaseModel()
{
    Model* base = baseModel();
    if (base == d->baseModel.data())
        return;
    // A base model deleted without a removal signal must still move the followers on.
    if (base)
        connect(base, &QObject::destroyed, this, &Scene::refreshBaseModel,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    d->baseModel = base;
    for (Model* model : findChildren<Model*>()) {
        if (model->isItem() && !isAttachedItemModel(model))
            model->followTracking(base);
    }
    emit baseModelChanged(base);
}

namespace {
Ex::ModelLoadError tooManyModels()
{
    Ex::ModelLoadError error;
    error.append({}, Ex::FileErrorType{}, Ex::FileType::ModelJson, "Too many models in the scene");
    return error;
}
} // namespace

std::expected<Model*, Ex::ModelLoadError> Scene::addModel(const QUrl& url)
{
    qInfo() << "[Scene::addModel] Start. url:" << url;
    if (models().size() >= maxModels)
        return std::unexpected(tooManyModels());
    const auto loaded = loadSceneModel(this, url, false, "addModel");
    if (!loaded) {
        qWarning() << "[Scene::addModel] createModel failed.";
        return loaded;
    }
    insertModel(*loaded);
    return loaded;
}

void Scene::insertModel(Model* model)
{
    // Failures here cost the model its first viza.json or its objects, never its place.
    try {
        if (model->isItem())
            model->setupUi();
        else
            model->initAnimationGraph();
    } catch (const std::exception& e) {
        qWarning() << "[Scene::addModel] set-up after load failed:" << e.what();
    }
    addModel(static_cast<Framework::Model*>(model));
    connectModelSignals(model);
    const bool first = !d->currentModel;
    if (first)
        d->currentModel = model;
    emit modelAdded(model);
    if (first)
        emit currentModelChanged(model);
    refreshBaseModel();
}

QFuture<std::expected<Model*, Ex::ModelLoadError>> Scene::addModelAsync(const QUrl& url)
{
    qInfo() << "[Scene::addModel] Start. url:" << url;
    if (models().size() >= maxModels)
        return QtFuture::makeReadyFuture(std::expected<Model*, Ex::ModelLoadError>(std::unexpected(tooManyModels())));
    auto* model = new Model(this, false, this);
    QPointer<Model> guarded = model;
    return model->loadAsync(url).then(this, [this, guarded](const std::optional<Ex::ModelLoadError>& error)
                                                -> std::expected<Model*, Ex::ModelLoadError> {
        Model* loaded = guarded;
        if (!loaded)
            return std::unexpected(Ex::ModelLoadError());
        if (error) {
            qWarning() << "[Scene::createModel] model->load failed.";
            loaded->setParent(nullptr);
            loaded->deleteLater();
            return std::unexpected(*error);
        }
        insertModel(loaded);
        return loaded;
    });
}

std::expected<Model*, Ex::ModelLoadError> Scene::addCollaborationModel(const QByteArray& zipData, int userNo,
                                                                        const QMatrix4x4& matrix)
{
    qInfo() << "[Scene::addCollaborationModel] Start. zipData size:" << zipData.size();
    if (models().size() >= maxModels)
        return std::unexpected(tooManyModels());
    const auto loaded = loadSceneModel(this, zipData, false, "addCollaborationModel");
    if (!loaded)
        return std::unexpected(loaded.error());
    Model* model = *loaded;
    try {
        model->initAnimationGraph();
        model->setupCollaborationModel(userNo, matrix);
    } catch (const std::exception& e) {
        qWarning() << "[Scene::addCollaborationModel] set-up after load failed:" << e.what();
    }
    addModel(static_cast<Framework::Model*>(model));
    connectModelSignals(model);
    emit modelChanged(static_cast<ModelId>(model->id()), static_cast<ModelId>(model->id()));
    emit modelAdded(model);
    refreshBaseModel();
    return model;
}

void Scene::connectModelSignals(Model* model)
{
    QPointer<Model> guarded = model;
    connect(model, &Model::trackingTypeChanged, this, [this, guarded](Model::TrackingType type) {
        if (guarded)
            emit trackingTypeChanged(static_cast<ModelId>(guarded->id()), type);
    });
    connect(model, &Model::sourceErrorOccured, this, &Scene::sourceErrorOccured);
}

QList<Model*> Scene::collaborationModels(int userNo) const
{
    QList<Model*> result;
    for (Model* model : models()) {
        if (model->trackingSourceType() == AbstractTrackingSource::CollaborationNetwork
            && model->collaborationUserNo() == userNo)
            result.append(model);
    }
    return result;
}

bool Scene::removeModel(Model* model)
{
    if (!model || model->parent() != this || model->isItem())
        return false;
    const ModelId id = static_cast<ModelId>(model->id());
    model->setParent(nullptr);
    // Its items stay in the scene, free where they are on screen, and follow the scene's main
    // model, which can no longer be this one.
    try {
        model->detachAll();
    } catch (const std::exception& e) {
        qWarning() << "[Scene::removeModel] detaching its items failed:" << e.what();
    }
    model->deleteLater();
    Framework::Scene::removeModel(static_cast<Framework::Model*>(model));
    const bool wasCurrent = d->currentModel == model;
    if (wasCurrent) {
        const QList<Model*> rest = models();
        d->currentModel = rest.isEmpty() ? nullptr : rest.first();
    }
    if (wasCurrent)
        emit currentModelChanged(d->currentModel);
    emit modelRemoved(id);
    return true;
}

std::expected<Model*, Ex::ModelLoadError> Scene::changeCollaborationModel(ModelId targetId, const QByteArray& zipData,
                                                                           const QMatrix4x4& matrix)
{
    qInfo() << "[Scene::changeCollaborationModel] Start. targetId:" << targetId << "zipData size:" << zipData.size();
    Model* old = nullptr;
    for (Model* model : models()) {
        if (static_cast<ModelId>(model->id()) == targetId)
            old = model;
    }
    // Never touch a model that is not there.
    if (!old) {
        Ex::ModelLoadError error;
        error.append(std::to_string(targetId), Ex::FileErrorType{}, Ex::FileType::ModelJson,
                     "No such model in the scene");
        return std::unexpected(error);
    }
    const int order = old->drawOrder();
    const QMatrix4x4 placement = old->localMatrix();
    const int userNo = old->collaborationUserNo();
    removeModel(old);

    const auto loaded = loadSceneModel(this, zipData, false, "changeCollaborationModel");
    if (!loaded)
        return std::unexpected(loaded.error());
    Model* model = *loaded;
    try {
        model->initAnimationGraph();
        model->setDrawOrder(order);
        model->setLocalMatrix(placement);
        model->setupCollaborationModel(userNo, matrix);
    } catch (const std::exception& e) {
        qWarning() << "[Scene::changeCollaborationModel] set-up after load failed:" << e.what();
    }
    addModel(static_cast<Framework::Model*>(model));
    connectModelSignals(model);
    emit modelChanged(static_cast<ModelId>(model->id()), static_cast<ModelId>(model->id()));
    emit modelAdded(model);
    if (!d->currentModel) {
        d->currentModel = model;
        emit currentModelChanged(model);
    }
    return model;
}

std::expected<Model*, Ex::ModelLoadError> Scene::restoreModel(const QUrl& url, const QMatrix4x4& matrix, int order,
                                                               const QList<DrawableSetting>& drawables,
                                                               const QList<OffscreenSetting>& offscreens)
{
    qInfo() << "[Scene::restoreModel] Start. url:" << url;
    const auto loaded = loadSceneModel(this, url, false, "restoreModel");
    if (!loaded)
        return loaded;
    Model* model = *loaded;
    model->setDrawOrder(order);
    model->setLocalMatrix(matrix);
    applyObjectSettings(*model, drawables, offscreens);
    insertModel(model);
    return model;
}

SceneIniLayout Scene::iniLayout() const
{
    SceneIniLayout layout;
    layout.matrix = localMatrix();
    for (Model* model : models()) {
        ModelGroupSetting record;
        record.path = model->modelUrl().toLocalFile();
        record.matrix = model->localMatrix();
        record.order = model->drawOrder();
        const QList<ExpressionAction*> expressions = model->expressionActions();
        for (int i = 0; i < expressions.size(); ++i) {
            if (expressions[i]->isActive())
                record.actExpIndices.append(i);
        }
        record.usingMobile = model->trackingSourceType() == AbstractTrackingSource::MobileNetwork;
        record.cameraId = model->cameraDeviceId();
        record.handCameraId = model->handTrackingDeviceId();
        const QString mocopi = model->mocopiAddress();
        record.usingMocopi = !mocopi.isEmpty() && mocopi != QLatin1String("OFF");
        record.audioDeviceId = model->audioTrackingDeviceId();
        record.usingAi = model->isUsingAi();
        record.lipSyncEnabled = model->isLipSyncEnabled();
        record.pluginTrackingDeviceToken = model->pluginTrackingDeviceToken();
        for (Framework::Drawable* drawable : model->drawables()) {
            DrawableSetting setting;
            setting.id = drawable->id();
            if (!drawable->visible())
                setting.visible = false;
            if (!drawable->itemAttachEnabled())
                setting.itemAttachEnabled = false;
            setting.multiplyColor = drawable->multiplyColor();
            setting.screenColor = drawable->screenColor();
            if (setting.visible || setting.itemAttachEnabled || setting.multiplyColor || setting.screenColor)
                record.drawables.append(setting);
        }
        for (Framework::Offscreen* offscreen : model->offscreens()) {
            OffscreenSetting setting;
            setting.id = offscreen->id();
            setting.multiplyColor = offscreen->multiplyColor();
            setting.screenColor = offscreen->screenColor();
            if (setting.multiplyColor || setting.screenColor)
                record.offscreens.append(setting);
        }
        layout.modelGroups.append(record);
    }
    // Items of the user's own (not a participant's); a pin names its holder by its place in
    // the model records.
    const QList<Model*> holders = models();
    for (Item* item : items()) {
        if (item->collaborationLinkId() >= 0)
            continue;
        ItemGroupSetting record;
        if (Model* model = item->model()) {
            record.path = model->modelUrl().toLocalFile();
            record.order = model->drawOrder();
        } else if (Framework::Image* image = item->image()) {
            record.path = image->path();
            record.order = image->drawOrder();
        }
        if (record.path.isEmpty())
            continue;
        record.matrix = item->transformMatrix();
        record.effectorWeight = item->effectorWeight();
        record.attachable = item->isAttachable();
        const Framework::ItemBehavior* behavior = item->behavior();
        if (behavior && behavior->attachment()) {
            const Framework::AttachPoint& pin = *behavior->attachment();
            record.modelIndex = holders.indexOf(qobject_cast<Model*>(pin.host.data()));
            if (record.modelIndex >= 0 && pin.drawable) {
                record.drawableId = pin.drawable->id();
                record.index0 = pin.triangle.first;
                record.index1 = pin.triangle.second;
                record.index2 = pin.triangle.third;
                record.weight = pin.pointWeights;
                record.controlWeight = pin.directionWeights;
                record.attachPosition = pin.anchor;
            } else {
                record.modelIndex = -1;
            }
        }
        layout.itemGroups.append(record);
    }
    layout.effect = d->effect;
    return layout;
}

QJsonObject Scene::effectJson() const
{
    return d->effect;
}

bool Scene::remove()
{
    VizaCore* core = vizaCore();
    return core && core->removeScene(this);
}

void Scene::update(qint64 nowNs)
{
    const qint64 ticks = Framework::TrackingClock::nowTicks();
    // Taken out while they are walked, so an update that runs inside this one has lists of its own.
    QList<Model*> models = std::move(d->frameModels);
    QList<Item*> items = std::move(d->frameItems);
    models.clear();
    items.clear();
    collectModels(models);
    for (Model* model : std::as_const(models)) {
        // A model whose frame fails is logged; the others still update.
        try {
            model->update(nowNs, ticks);
        } catch (const std::exception& e) {
            qWarning() << "[Scene::update] model" << model->id() << "failed:" << e.what();
        } catch (...) {
            qWarning() << "[Scene::update] model" << model->id() << "failed";
        }
    }
    // Items after the models, so that they follow the drawables where this frame left them.
    collectItems(items);
    for (Item* item : std::as_const(items)) {
        try {
            item->update(nowNs);
        } catch (const std::exception& e) {
            qWarning() << "[Scene::update] item failed:" << e.what();
        } catch (...) {
            qWarning() << "[Scene::update] item failed";
        }
    }
    d->frameModels = std::move(models);
    d->frameItems = std::move(items);
}

} // namespace Vexalo::Orvena::Viza

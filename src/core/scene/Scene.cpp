#include "core/scene/Scene.h"

#include <algorithm>
#include <stdexcept>

#include <QDebug>
#include <QImageReader>

#include "core/VizaCore.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/SceneImpl.h"
#include "core/settings/Settings.h"
#include "framework/item/ItemBehavior.h"
#include "framework/loading/ImageLoadManager.h"
#include "framework/rendering/SceneRenderer.h"
#include "qml/effect/Effect.h"
#include "qml/effect/EffectDocument.h"
#include "script/ScriptScene.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza {

namespace {

// The models the scene makes have their role from construction: an item model carries an item
// behaviour, a scene model never does. The flag is read, not searched for, since the frame asks.
bool isItemModel(const Model* model)
{
    return model->isItem();
}

} // namespace

Scene::Scene(QObject* parent)
    : Framework::Scene(parent)
    , d(std::make_unique<Impl>())
{
    d->imageLoader = new Framework::ImageLoadManager(this);
    d->renderer = new Framework::Rendering::SceneRenderer(this);
    d->renderer->setScene(this);
    d->backgroundEffect = new Qml::Effect(this);
    d->modelEffect = new Qml::Effect(this);
    d->overallEffect = new Qml::Effect(this);
    d->scriptScene = new Framework::ScriptScene(this, this);
    if (parent)
        d->owner = qobject_cast<VizaCore*>(parent->parent());
    // The mask size and filtering settings reach the renderer now and at every later change.
    if (VizaCore* core = d->owner) {
        if (Settings* settings = core->settings()) {
            d->renderer->setMaskTextureSize(settings->maskTextureSize());
            connect(settings, &Settings::maskTextureSizeChanged, d->renderer.data(),
                    &Framework::Rendering::SceneRenderer::setMaskTextureSize);
            const auto filtering = [renderer = d->renderer](const QString& name) {
                if (renderer)
                    renderer->setTextureFiltering(Framework::Rendering::textureFilteringNamed(name));
            };
            filtering(settings->textureFiltering());
            connect(settings, &Settings::textureFilteringChanged, d->renderer.data(), filtering);
        }
    }
    setObjectName(QStringLiteral("orvena VIZA Scene"));
}

Scene::~Scene() = default;

VizaCore* Scene::vizaCore() const
{
    return d->owner;
}

bool Scene::close()
{
    VizaCore* core = vizaCore();
    return core && core->removeScene(this);
}

Framework::Rendering::SceneRenderer* Scene::renderer() const
{
    return d->renderer;
}

Framework::ImageLoadManager* Scene::imageLoader() const
{
    return d->imageLoader;
}

Framework::ScriptScene* Scene::scriptScene() const
{
    return d->scriptScene;
}

// --- Models and items -----------------------------------------------------------------------

QList<Model*> Scene::models() const
{
    QList<Model*> result;
    collectModels(result);
    return result;
}

void Scene::collectModels(QList<Model*>& into) const
{
    for (QObject* child : children()) {
        if (auto* model = qobject_cast<Model*>(child); model && !isItemModel(model))
            into.append(model);
    }
}

QList<Model*> Scene::allModels() const
{
    QList<Model*> result;
    for (QObject* child : children()) {
        if (auto* model = qobject_cast<Model*>(child))
            result.append(model);
    }
    return result;
}

QList<Item*> Scene::items() const
{
    return d->items;
}

QList<SceneObjectId> Scene::itemObjectIds() const
{
    QList<SceneObjectId> ids;
    for (const Item* item : d->items) {
        if (item && item->object())
            ids.append(item->sceneObjectId());
    }
    return ids;
}

bool Scene::hasModels() const
{
    return !models().isEmpty();
}

bool Scene::hasItems() const
{
    return !d->items.isEmpty();
}

bool Scene::hasObjects() const
{
    return hasModels() || hasItems();
}

Model* Scene::findModel(ModelId id) const
{
    for (QObject* child : children()) {
        auto* model = qobject_cast<Model*>(child);
        if (model && ModelId(model->id()) == id && !isItemModel(model))
            return model;
    }
    return nullptr;
}

Model* Scene::modelById(ModelId id) const
{
    for (QObject* child : children()) {
        auto* model = qobject_cast<Model*>(child);
        if (model && ModelId(model->id()) == id)
            return model;
    }
    return nullptr;
}

Item* Scene::findItem(const SceneObjectId& id) const
{
    for (Item* item : d->items) {
        if (item && item->object() && item->sceneObjectId() == id)
            return item;
    }
    return nullptr;
}

Model* Scene::attachedToModel(const SceneObjectId& id) const
{
    Item* item = findItem(id);
    if (!item)
        return nullptr;
    for (Model* model : models()) {
        if (model->isAttached(item))
            return model;
    }
    return nullptr;
}

int Scene::modelIndex(const Model* model) const
{
    if (!model)
        return -1;
    const QList<Model*> list = models();
    return int(list.indexOf(const_cast<Model*>(model)));
}

QList<ModelId> Scene::modelIds() const
{
    QList<Model*> list = models();
    std::stable_sort(list.begin(), list.end(), [](Model* a, Model* b) { return a->drawOrder() < b->drawOrder(); });
    QList<ModelId> ids;
    for (Model* model : list)
        ids.append(ModelId(model->id()));
    return ids;
}

QList<ItemId> Scene::itemIdsByDrawingOrder() const
{
    QList<Item*> list;
    for (Item* item : d->items) {
        if (item && item->object())
            list.append(item);
    }
    std::stable_sort(list.begin(), list.end(), [](Item* a, Item* b) { return a->drawOrder() < b->drawOrder(); });
    QList<ItemId> ids;
    for (Item* item : list)
        ids.append(item->sceneObjectId());
    return ids;
}

QList<ItemId> Scene::itemIdsInListOrder() const
{
    QList<ItemId> ids;
    for (Item* item : d->items) {
        if (item && item->object())
            ids.append(item->sceneObjectId());
    }
    return ids;
}

bool Scene::isItemAttached(ModelId modelId, const ItemId& itemId) const
{
    Model* model = findModel(modelId);
    if (!model)
        return false;
    Item* item = findItem(itemId);
    return item && model->isAttached(item);
}

Model* Scene::currentModel() const
{
    return findModel(d->currentModelId);
}

void Scene::setCurrentModel(Model* model)
{
    // Compared by the stored id: a current model that has just left the scene is still the one
    // to replace, so that its observers hear it is gone. Null forgets the id.
    const ModelId id = model ? ModelId(model->id()) : -1;
    if (id == d->currentModelId)
        return;
    d->currentModelId = id;
    emit currentModelChanged(model);
}

Model* Scene::baseModel() const
{
    for (Model* model : models()) {
        if (!model->isCollaborationLocked())
            return model;
    }
    return nullptr;
}

void Scene::announceBaseModel()
{
    Model* base = baseModel();
    d->announcedBaseModel = base;
    emit baseModelChanged(base);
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

QString Scene::name() const
{
    if (!d->name.isEmpty())
        return d->name;
    if (Model* model = currentModel())
        return model->name();
    return QStringLiteral("Empty Scene");
}

QSize Scene::size() const
{
    return d->size;
}

void Scene::setWidth(int width)
{
    d->size.setWidth(width);
}

void Scene::setHeight(int height)
{
    d->size.setHeight(height);
}

// --- Selection ------------------------------------------------------------------------------

QList<ModelId> Scene::selectedModelIds() const
{
    return d->selectedModelIds;
}

QList<ItemId> Scene::selectedItemIds() const
{
    return d->selectedItemIds;
}

QList<Model*> Scene::selectedModels() const
{
    QList<Model*> result;
    for (const ModelId id : d->selectedModelIds) {
        if (Model* model = findModel(id))
            result.append(model);
    }
    return result;
}

QList<Item*> Scene::selectedItems() const
{
    QList<Item*> result;
    for (Item* item : d->items) {
        if (item && item->object() && d->selectedItemIds.contains(item->sceneObjectId()))
            result.append(item);
    }
    return result;
}

Item* Scene::selectedItem() const
{
    return d->selectedItemIds.isEmpty() ? nullptr : findItem(d->selectedItemIds.first());
}

bool Scene::isModelSelected(ModelId id) const
{
    return d->selectedModelIds.contains(id);
}

bool Scene::isItemSelected(const SceneObjectId& id) const
{
    return d->selectedItemIds.contains(id);
}

void Scene::setModelSelection(const QList<ModelId>& ids)
{
    if (ids == d->selectedModelIds)
        return;
    for (const ModelId id : ids) {
        if (!isModelId(id))
            throw std::logic_error("Invalid model ID!!");
    }
    d->selectedModelIds = ids;
    const QList<Model*> list = models();
    Model* current = currentModel();
    if (list.isEmpty())
        setCurrentModel(nullptr);
    else if (current && ids.contains(ModelId(current->id())))
        ;
    else if (!ids.isEmpty())
        setCurrentModel(findModel(ids.first()));
    else
        setCurrentModel(list.first());
    emit modelSelectionChanged(d->selectedModelIds);
}

void Scene::setItemSelection(const QList<ItemId>& ids)
{
    if (ids == d->selectedItemIds)
        return;
    // Checked before anything is stored, so a refused list leaves the selection as it was.
    for (const ItemId& id : ids) {
        if (!isValidObjectId(id))
            throw std::logic_error("Invalid item ID!! (selection)");
    }
    d->selectedItemIds = ids;
    emit itemSelectionChanged(d->selectedItemIds);
}

void Scene::selectModel(ModelId id)
{
    setModelSelection({id});
}

void Scene::selectItem(const SceneObjectId& id)
{
    setItemSelection({id});
}

void Scene::deselectAll()
{
    setModelSelection({});
    setItemSelection({});
}

QList<ModelId> Scene::preSelectedModelIds() const
{
    return d->preSelectedModelIds;
}

QList<ItemId> Scene::preSelectedItemIds() const
{
    return d->preSelectedItemIds;
}

void Scene::setModelPreSelection(const QList<ModelId>& ids)
{
    if (ids == d->preSelectedModelIds)
        return;
    for (const ModelId id : ids) {
        if (!isModelId(id))
            throw std::logic_error("Invalid item ID!! (preSelection)");
    }
    d->preSelectedModelIds = ids;
    emit modelPreSelectionChanged(d->preSelectedModelIds);
}

void Scene::setItemPreSelection(const QList<ItemId>& ids)
{
    if (ids == d->preSelectedItemIds)
        return;
    d->preSelectedItemIds = ids;
    emit itemPreSelectionChanged(d->preSelectedItemIds);
}

void Scene::preSelectModel(ModelId id)
{
    setModelPreSelection({id});
}

void Scene::preSelectItem(const SceneObjectId& id)
{
    setItemPreSelection({id});
}

void Scene::clearPreSelection()
{
    setModelPreSelection({});
    setItemPreSelection({});
}

void Scene::applyPreSelection()
{
    if (!d->preSelectedModelIds.isEmpty())
        setModelSelection(d->preSelectedModelIds);
    setItemSelection(d->preSelectedItemIds);
}

std::optional<SceneObjectId> Scene::highlightObjectId() const
{
    return d->highlightObjectId;
}

void Scene::setHighlightObjectId(const SceneObjectId& id)
{
    d->highlightObjectId = id;
    emit highlightObjectIdChanged();
}

void Scene::clearHighlightObjectId()
{
    d->highlightObjectId.reset();
    emit highlightObjectIdChanged();
}

void Scene::detachSelectedItems()
{
    for (Item* item : selectedItems()) {
        if (Model* model = attachedToModel(item->sceneObjectId()))
            model->detach(item);
    }
}

// --- Background -----------------------------------------------------------------------------

Scene::BackgroundMode Scene::backgroundMode() const
{
    return d->backgroundMode;
}

void Scene::setBackgroundMode(BackgroundMode mode)
{
    const BackgroundMode previous = d->backgroundMode;
    d->lastBackgroundMode = previous;
    if (mode == previous)
        return;
    if (mode == BackgroundMode::Transparent) {
        d->lastBackgroundImagePath = d->backgroundImagePath;
        if (auto* r = renderer()) {
            d->lastBackgroundColor = r->backgroundColor();
            r->setBackgroundImageVisible(false);
            r->setBackgroundColor(Qt::transparent);
        }
        d->backgroundImagePath.clear();
    }
    d->backgroundMode = mode;
    emit backgroundModeChanged(mode, previous);
}

void Scene::setBackgroundColor(const QColor& color)
{
    if (d->backgroundMode != BackgroundMode::Color)
        return;
    d->lastBackgroundImagePath = d->backgroundImagePath;
    d->backgroundImagePath.clear();
    if (auto* r = renderer()) {
        d->lastBackgroundColor = r->backgroundColor();
        r->setBackgroundImageVisible(false);
        r->setBackgroundColor(color);
    }
}

void Scene::setBackgroundImage(const QString& path)
{
    if (d->backgroundMode != BackgroundMode::Image || path == d->backgroundImagePath)
        return;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        qWarning() << "Failed to load background image from path:" << path;
        return;
    }
    d->lastBackgroundImagePath = d->backgroundImagePath;
    d->backgroundImagePath = path;
    if (auto* r = renderer()) {
        d->lastBackgroundColor = r->backgroundColor();
        r->setBackgroundImage(picture);
        r->setBackgroundImageVisible(true);
        r->setBackgroundColor(Qt::transparent);
    }
    emit backgroundImagePathChanged(path);
}

QString Scene::backgroundImagePath() const
{
    return d->backgroundImagePath;
}

std::optional<Scene::BackgroundMode> Scene::lastBackgroundMode() const
{
    return d->lastBackgroundMode;
}

std::optional<QString> Scene::lastBackgroundImagePath() const
{
    return d->lastBackgroundImagePath;
}

std::optional<QColor> Scene::lastBackgroundColor() const
{
    return d->lastBackgroundColor;
}

// --- Effects --------------------------------------------------------------------------------

Qml::Effect* Scene::backgroundEffect() const
{
    return d->backgroundEffect;
}

Qml::Effect* Scene::modelEffect() const
{
    return d->modelEffect;
}

Qml::Effect* Scene::overallEffect() const
{
    return d->overallEffect;
}

QJsonObject Scene::effectJson() const
{
    return Qml::effectDocument({d->backgroundEffect, d->modelEffect, d->overallEffect});
}

void Scene::loadEffect(const QJsonObject& obj)
{
    emit effectLoaded(obj);
}

// --- The frame ------------------------------------------------------------------------------

void Scene::update(qint64 nowNs)
{
    const qint64 ticks = Framework::TrackingClock::nowTicks();
    // Taken out while they are walked, so an update that runs inside this one has a list of its own.
    QList<Model*> models = std::move(d->frameModels);
    models.clear();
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
    d->frameModels = std::move(models);

    // Items after the models, so that they follow the drawables where this frame left them. The
    // list is shared, not copied; an item's update that changes it leaves this walk alone.
    const QList<Item*> items = d->items;
    bool owned = false;
    for (Item* item : items) {
        if (!item)
            continue;
        try {
            item->update(nowNs);
        } catch (const std::exception& e) {
            qWarning() << "[Scene::update] item failed:" << e.what();
        } catch (...) {
            qWarning() << "[Scene::update] item failed";
        }
        owned = owned || isModelId(item->ownerModelId());
    }
    if (owned)
        renumberDrawOrders();
    emit afterUpdating();
}

void Scene::renumberDrawOrders()
{
    std::vector<Impl::OrderEntry>& entries = d->orderEntries;
    entries.clear();
    for (Model* model : models())
        entries.push_back({float(model->drawOrder()), Framework::SceneObject(static_cast<Framework::Model*>(model))});
    for (Item* item : std::as_const(d->items)) {
        if (!item || !item->object())
            continue;
        float key = float(item->drawOrder());
        Model* owner = item->ownerModel();
        if (owner && isModelId(item->ownerModelId()))
            key = float(owner->drawOrder()) + 0.001f * float(item->relativeDrawOrder());
        if (Model* model = item->model())
            entries.push_back({key, Framework::SceneObject(static_cast<Framework::Model*>(model))});
        else if (Image* image = item->image())
            entries.push_back({key, Framework::SceneObject(static_cast<Framework::Image*>(image))});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Impl::OrderEntry& a, const Impl::OrderEntry& b) { return a.key < b.key; });
    int order = 0;
    for (const Impl::OrderEntry& entry : entries)
        entry.target.setDrawOrder(order++);
}

} // namespace Vexalo::Orvena::Viza

#include "qml/sceneobject/SceneObjectContext.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QDebug>
#include <QSortFilterProxyModel>
#include <QVector3D>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "framework/image/Image.h"
#include "framework/item/ItemBehavior.h"
#include "framework/item/ItemController.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/transform/Transform2D.h"
#include "qml/drawable/DrawableList.h"
#include "qml/drawable/PartDrawableTreeModel.h"
#include "qml/sceneobject/SceneObjectList.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

constexpr float minimumExtent = 0.000001f;

struct Extent
{
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
};

// The rectangle's corners through the matrix, in normalised device coordinates.
Extent measure(const QRectF& rect, const QMatrix4x4& mvp)
{
    const QVector3D corners[] = {
        mvp.map(QVector3D(float(rect.left()), float(rect.top()), 0.0f)),
        mvp.map(QVector3D(float(rect.right()), float(rect.top()), 0.0f)),
        mvp.map(QVector3D(float(rect.left()), float(rect.bottom()), 0.0f)),
        mvp.map(QVector3D(float(rect.right()), float(rect.bottom()), 0.0f)),
    };
    Extent e{corners[0].x(), corners[0].x(), corners[0].y(), corners[0].y()};
    for (const QVector3D& c : corners) {
        e.minX = std::min(e.minX, c.x());
        e.maxX = std::max(e.maxX, c.x());
        e.minY = std::min(e.minY, c.y());
        e.maxY = std::max(e.maxY, c.y());
    }
    return e;
}

void setAtOnce(Framework::InterpolatedTransform2D& transform, const Framework::Transform2D& t)
{
    transform.setTransform(t, 0.0f, QEasingCurve::Linear);
}

// A placement in view terms (scale, angle, x, y with the view's aspect taken out), put back
// into the scene's own coordinates.
Framework::Transform2D fromViewPlacement(const QMatrix4x4& world, const Framework::Transform2D& t, float aspect)
{
    return Framework::Transform2D::fromMatrix(world.inverted() * Framework::Transform2D::toMatrixWithAspect(t, aspect));
}

float usableAspect(float aspect)
{
    return std::isfinite(aspect) && aspect != 0.0f ? aspect : 1.0f;
}

} // namespace

SceneObjectContext::SceneObjectContext(VizaCore* vizaCore, SceneId contextId, QObject* parent)
    : QObject(parent)
    , objects(new SceneObjectList(vizaCore, quint64(contextId), this))
    , vizaCore(vizaCore)
    , sceneId(contextId)
    , editor(this)
    , currentSelectedItemId(invalidObjectId())
{
    setObjectName(QStringLiteral("Item Layer Window"));
    if (Scene* s = scene()) {
        connect(s, &Scene::modelSelectionChanged, this, [this] { emit modelSelectionChanged(); });
        connect(s, &Scene::itemSelectionChanged, this, [this] { emit itemSelectionChanged(); });
    }
}

SceneObjectContext::~SceneObjectContext() = default;

Scene* SceneObjectContext::scene() const
{
    VizaCore* core = vizaCore;
    if (!core)
        return nullptr;
    if (quint64(sceneId) >= 10000)
        return core->currentScene();
    return core->scene(sceneId);
}

QAbstractItemModel* SceneObjectContext::list() const
{
    return objects.data();
}

SceneObjectList* SceneObjectContext::sceneObjectList() const
{
    return objects.data();
}

QAbstractItemModel* SceneObjectContext::drawableList() const
{
    return editor.drawableList();
}

QAbstractItemModel* SceneObjectContext::partTree() const
{
    return editor.partTree();
}

QAbstractItemModel* SceneObjectContext::filterDrawableList() const
{
    return editor.filter();
}

bool SceneObjectContext::isEditingItem() const
{
    return editor.item() != nullptr;
}

Model* SceneObjectContext::editedModel() const
{
    return editor.model();
}

Item* SceneObjectContext::editedItem() const
{
    return editor.item();
}

void SceneObjectContext::moveData(int from, int to)
{
    if (SceneObjectList* l = objects)
        l->moveData(from, to);
}

void SceneObjectContext::removeAllItems()
{
    if (SceneObjectList* l = objects)
        l->removeAllItems();
}

void SceneObjectContext::removeSelectedItems()
{
    if (SceneObjectList* l = objects)
        l->removeSelectedItems();
}

void SceneObjectContext::setAllItemVisible(bool visible)
{
    if (SceneObjectList* l = objects)
        l->setAllItemVisible(visible);
}

void SceneObjectContext::setAllItemLocked(bool locked)
{
    if (SceneObjectList* l = objects)
        l->setAllItemLocked(locked);
}

void SceneObjectContext::refreshItemAttach()
{
    if (SceneObjectList* l = objects)
        l->refreshAttachment();
}

void SceneObjectContext::setAllExpand(bool expand)
{
    if (SceneObjectList* l = objects)
        l->setAllExpand(expand);
}

void SceneObjectContext::reset()
{
    if (SceneObjectList* l = objects)
        l->reset();
}

Item* SceneObjectContext::gestureItem(int index, const char* invalidIndex, const char* invalidId) const
{
    Scene* s = scene();
    SceneObjectList* l = objects;
    const int count = s ? int(s->objects().size()) : 0;
    // The row must be one of the scene's objects and one of the list's rows: the two differ
    // for a moment while a removal waits for its reload.
    if (!s || !l || index < 0 || index >= count || index >= l->rowCount()) {
        qWarning() << invalidIndex << index << count;
        return nullptr;
    }
    QObject* object = s->findObjectById(l->sceneObjectIdAt(index));
    Item* item = object ? object->findChild<Item*>() : nullptr;
    if (!item || !item->object()) {
        qWarning() << invalidId << index;
        return nullptr;
    }
    return item;
}

void SceneObjectContext::selectAdditional(int index)
{
    try {
        Item* item = gestureItem(index, "SceneObjectContext: Failed to select additional item. Invalid index!!",
                                 "SceneObjectContext: Failed to select additional item. Invalid ID!! maybe model's ID");
        if (!item)
            return;
        Scene* s = scene();
        QList<ItemId> selection = s->selectedItemIds();
        const ItemId id = item->sceneObjectId();
        const qsizetype at = selection.indexOf(id);
        if (at < 0)
            selection.append(id);
        else
            selection.removeAt(at);
        s->setItemSelection(selection);
    } catch (const std::exception& e) {
        qWarning() << "[SceneObjectContext::selectAdditional]" << e.what();
    }
}

void SceneObjectContext::selectAllItemsOfModel(int index)
{
    try {
        Scene* s = scene();
        SceneObjectList* l = objects;
        const int count = s ? int(s->objects().size()) : 0;
        if (!s || !l || index < 0 || index >= count || index >= l->rowCount()) {
            qWarning() << "SceneObjectContext: Failed to select all attached items. Invalid index!!" << index << count;
            return;
        }
        QObject* object = s->findObjectById(l->sceneObjectIdAt(index));
        auto* controller = object ? object->findChild<Framework::ItemController*>() : nullptr;
        if (!controller) {
            qWarning() << "SceneObjectContext: Failed to select all attached items.Invalid ID!! maybe item's ID" << index;
            return;
        }
        QList<ItemId> ids;
        for (QObject* attached : controller->objects()) {
            if (auto* model = qobject_cast<Framework::Model*>(attached))
                ids.append({Framework::SceneObject::ModelKind, model->id()});
            else if (auto* image = qobject_cast<Framework::Image*>(attached))
                ids.append({Framework::SceneObject::ImageKind, image->id()});
        }
        s->setItemSelection(ids);
    } catch (const std::exception& e) {
        qWarning() << "[SceneObjectContext::selectAllItemsOfModel]" << e.what();
    }
}

void SceneObjectContext::selectRangeTo(int index)
{
    try {
        Item* item = gestureItem(index, "SceneObjectContext: Failed to select range to item. Invalid index!!",
                                 "SceneObjectContext: Failed to select range to item. Invalid ID!! maybe model's ID");
        if (!item)
            return;
        Scene* s = scene();
        const ItemId clicked = item->sceneObjectId();
        const QList<ItemId> selection = s->selectedItemIds();
        if (selection.isEmpty()) {
            s->setItemSelection({clicked});
            return;
        }
        const QList<ItemId> order = s->itemIdsByDrawingOrder();
        const qsizetype a = order.indexOf(selection.last());
        const qsizetype b = order.indexOf(clicked);
        QList<ItemId> range;
        if (a < b) {
            // An anchor no longer among the items (a = -1) starts the range at the first item.
            range = order.mid(a, b - a + 1);
            if (range.size() > 1)
                range.swapItemsAt(0, range.size() - 1);
        } else if (b < a) {
            range = order.mid(b, a - b + 1);
        } else {
            range = {clicked};
        }
        s->setItemSelection(range);
    } catch (const std::exception& e) {
        qWarning() << "[SceneObjectContext::selectRangeTo]" << e.what();
    }
}

void SceneObjectContext::setCurrentSelectedItemId(int index)
{
    SceneObjectList* l = objects;
    if (!l)
        return;
    if (index >= 0 && index < l->rowCount())
        currentSelectedItemId = l->sceneObjectIdAt(index);
    else
        currentSelectedItemId = invalidObjectId();
}

int SceneObjectContext::currentSelectedItemIndex() const
{
    SceneObjectList* l = objects;
    if (!l || !l->scene())
        return -1;
    return l->indexOf(currentSelectedItemId);
}

void SceneObjectContext::updateDrawableList(const QString& sceneObjectId)
{
    try {
        ModelId id = parseModelId(sceneObjectId);
        if (!isModelId(id)) {
            if (isImageId(parseImageId(sceneObjectId)))
                return;
            id = -1;
        }
        Scene* s = scene();
        Model* model = nullptr;
        if (s && isModelId(id)) {
            for (QObject* child : s->children()) {
                auto* candidate = qobject_cast<Model*>(child);
                if (candidate && ModelId(candidate->id()) == id) {
                    model = candidate;
                    break;
                }
            }
        }
        if (!model || model->isCollaborationLocked()) {
            qWarning() << "SceneObjectContext: Failed to update drawable list. Invalid Model ID!!" << sceneObjectId
                       << model;
            return;
        }
        if (!model->findChild<Framework::ItemBehavior*>()) {
            editor.update(model, nullptr);
            s->setModelPreSelection({});
            s->setItemPreSelection({});
            s->setModelSelection({id});
            emit isEditingItemChanged();
            return;
        }
        Item* item = s->findItem(modelObjectId(id));
        if (!item) {
            qWarning() << "SceneObjectContext: Failed to update drawable list. Invalid Item ID for Model!!"
                       << sceneObjectId;
            return;
        }
        editor.update(model, item);
        s->setModelPreSelection({});
        s->setItemPreSelection({});
        s->setItemSelection({item->sceneObjectId()});
        emit isEditingItemChanged();
    } catch (const std::exception& e) {
        qWarning() << "[SceneObjectContext::updateDrawableList]" << e.what();
    }
}

void SceneObjectContext::updateDrawableListDisplay()
{
    if (DrawableList* drawables = editor.drawableList())
        drawables->refreshAll();
}

void SceneObjectContext::updatePartTreeDisplay()
{
    if (PartDrawableTreeModel* tree = editor.partTree())
        tree->refreshAll();
}

void SceneObjectContext::undoDrawableList()
{
    try {
        editor.undo();
    } catch (const std::exception& e) {
        qWarning() << "[SceneObjectContext::undoDrawableList]" << e.what();
    }
}

bool SceneObjectContext::skipsPlacement(Scene* s, Item* item) const
{
    return item->isLocked() || s->attachedToModel(item->sceneObjectId()) != nullptr;
}

void SceneObjectContext::fitSelectedItemsToViewport(bool fitHeight)
{
    Scene* s = scene();
    if (!s)
        return;
    try {
        const QMatrix4x4 world = s->localMatrix();
        for (Item* item : s->selectedItems()) {
            Framework::InterpolatedTransform2D* transform = item->transform();
            if (!transform || skipsPlacement(s, item))
                continue;
            const QRectF rect = item->contentRect();
            if (rect.isEmpty())
                continue;
            item->resetTransform();
            Extent e = measure(rect, item->mvpMatrix());
            if (e.width() < minimumExtent || e.height() < minimumExtent)
                continue;
            Framework::Transform2D t = transform->currentTransform();
            t.scale *= 2.0f / (fitHeight ? e.height() : e.width());
            setAtOnce(*transform, t);

            e = measure(rect, item->mvpMatrix());
            const Framework::TransformWithAspect placed =
                Framework::Transform2D::fromMatrixWithAspect(world * item->transformMatrix());
            const float k = usableAspect(placed.aspect);
            Framework::Transform2D centred = placed.transform;
            centred.x -= k * (e.minX + e.maxX) * 0.5f;
            centred.y -= (e.minY + e.maxY) * 0.5f;
            setAtOnce(*transform, fromViewPlacement(world, centred, k));
        }
    } catch (const std::exception& e) {
        qWarning() << "[SceneObjectContext::fitSelectedItemsToViewport]" << e.what();
    }
}

void SceneObjectContext::resetScene()
{
    Scene* s = scene();
    if (!s)
        return;
    try {
        const QList<Item*> items = s->selectedItems();
        if (!items.isEmpty()) {
            for (Item* item : items) {
                Framework::InterpolatedTransform2D* transform = item->transform();
                if (!transform || skipsPlacement(s, item))
                    continue;
                item->resetTransform();
                Framework::Transform2D t = transform->currentTransform();
                t.scale *= 0.5f;
                setAtOnce(*transform, t);
            }
            return;
        }
        const QMatrix4x4 world = s->localMatrix();
        const QList<Model*> models = s->selectedModels();
        const qsizetype n = models.size();
        for (qsizetype i = 0; i < n; ++i) {
            Model* model = models.at(i);
            const Framework::TransformWithAspect placed =
                Framework::Transform2D::fromMatrixWithAspect(world * model->transform().matrix());
            const float k = usableAspect(placed.aspect);
            const Framework::Transform2D spread{1.0f, 0.0f, (float(i + 1) * 2.0f / float(n + 1) - 1.0f) * k, 0.0f};
            setAtOnce(model->transform(), fromViewPlacement(world, spread, k));
        }
    } catch (const std::exception& e) {
        qWarning() << "[SceneObjectContext::resetScene]" << e.what();
    }
}

} // namespace Vexalo::Orvena::Viza::Qml

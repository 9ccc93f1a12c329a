// Items pinned to a holder model's drawables: attaching, detaching and listing them.
#include <algorithm>
#include <stdexcept>
#include <utility>

#include <QDebug>

#include "core/model/ModelImpl.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "framework/image/Image.h"
#include "framework/model/Drawable.h"

namespace Vexalo::Orvena::Viza {

namespace {

// The object an item wraps; an item whose model or image is gone names nothing and cannot be
// attached or detached.
Framework::ItemReference wrappedObject(Item* item, const char* operation)
{
    if (Model* model = item->model())
        return Framework::ItemReference(static_cast<Framework::Model*>(model));
    if (Framework::Image* image = item->image())
        return Framework::ItemReference(image);
    throw std::logic_error(std::string("Invalid item!! (") + operation + ")");
}

Framework::ItemBehavior* behaviorOf(const Framework::ItemReference& object)
{
    return object.qobject()->findChild<Framework::ItemBehavior*>();
}

// The scene's base model, which free item models follow.
Model* mainModelOf(QObject* sceneObject)
{
    auto* scene = qobject_cast<Scene*>(sceneObject);
    return scene ? scene->baseModel() : nullptr;
}

} // namespace

QList<Item*> Model::attachedItems() const
{
    if (!d->itemController) {
        qWarning() << "Can not attach items!!";
        return {};
    }
    // Straight from the controller's references: a model's list is read every frame and is
    // mostly empty, so no list of its objects is built on the way.
    const QList<Framework::ItemReference>& references = std::as_const(*d->itemController).items();
    QList<Item*> items;
    if (references.isEmpty())
        return items;
    items.reserve(references.size());
    for (const Framework::ItemReference& reference : references) {
        QObject* object = reference.qobject();
        items.append(object ? object->findChild<Item*>() : nullptr);
    }
    return items;
}

bool Model::isAttached(Item* item) const
{
    if (!d->itemController || !item)
        return false;
    QObject* object = item->object();
    if (!object)
        return false;
    const QList<QObject*> objects = d->itemController->objects();
    return objects.contains(object);
}

void Model::attach(Item* item, const AttachTarget& target)
{
    if (!item)
        throw std::invalid_argument("Argument is null! (Model::attach)");
    const Framework::ItemReference object = wrappedObject(item, "Model::attach");
    Framework::Model* owner = target.host ? target.host.data() : this;
    auto* controller = owner->findChild<Framework::ItemController*>();
    if (!controller)
        throw std::logic_error("Can not attach items!! (Model::attach)");
    Framework::ItemBehavior* behavior = behaviorOf(object);
    if (!behavior)
        throw std::logic_error("Item has no behaviour! (Model::attach)");

    controller->append(object);
    // An object destroyed while still listed would leave its entry pointing at freed memory.
    QObject* attachedObject = object.qobject();
    auto* holder = qobject_cast<Model*>(owner);
    if (holder && !holder->d->itemLifetimeLinks.contains(attachedObject)) {
        QPointer<Framework::ItemController> guarded = controller;
        holder->d->itemLifetimeLinks.insert(
            attachedObject, connect(attachedObject, &QObject::destroyed, holder, [holder, guarded, attachedObject] {
                holder->d->itemLifetimeLinks.remove(attachedObject);
                if (!guarded)
                    return;
                QList<Framework::ItemReference>& entries = guarded->items();
                entries.removeIf([attachedObject](const Framework::ItemReference& entry) {
                    return entry.qobject() == attachedObject;
                });
            }));
    }
    AttachTarget stored = target;
    stored.host = owner;
    behavior->attach(stored);
    if (Model* model = item->model())
        model->followTracking(holder ? holder : this);
    emit attached(item);
}

void Model::attachItem(Item* item, const QString& drawableId, int index0, int index1, int index2, QVector3D weight,
                       QVector3D controlWeight, QVector2D attachPosition)
{
    AttachTarget target;
    target.host = this;
    target.drawable = drawable(drawableId);
    target.triangle = {index0, index1, index2};
    target.pointWeights = weight;
    target.directionWeights = controlWeight;
    target.anchor = attachPosition;
    attach(item, target);
}

QString Model::attachAt(Item* item, const QVector2D& viewPoint)
{
    if (!item)
        throw std::invalid_argument("Argument is null! (Model::attachAt)");
    const Framework::ItemReference object = wrappedObject(item, "Model::attachAt");
    if (!d->itemController || !behaviorOf(object))
        return {};

    const QVector2D p = mapFromView(viewPoint);
    QList<Framework::Drawable*> candidates = hitAreasAt(p, true, true, true);
    std::stable_sort(candidates.begin(), candidates.end(), [](Framework::Drawable* a, Framework::Drawable* b) {
        return a->renderOrder() > b->renderOrder();
    });
    for (Framework::Drawable* drawable : candidates) {
        if (!drawable->itemAttachEnabled())
            continue;
        const std::optional<Framework::Drawable::Triangle> triangle = drawable->triangleAt(p);
        if (!triangle)
            continue;
        AttachTarget target;
        target.host = this;
        target.drawable = drawable;
        target.triangle = *triangle;
        target.pointWeights = drawable->barycentricCoordinates(*triangle, p);
        target.directionWeights = drawable->barycentricCoordinates(*triangle, QVector2D(p.x() + 0.1f, p.y()));
        target.anchor = p;
        attach(item, target);
        return drawable->id();
    }
    return {};
}

void Model::detach(Item* item)
{
    if (!item)
        throw std::invalid_argument("Argument is null! (Model::detach)");
    if (!isAttached(item))
        throw std::invalid_argument("Item not attached! (Model::detach)");
    const Framework::ItemReference object = wrappedObject(item, "Model::detach");
    Framework::ItemBehavior* behavior = behaviorOf(object);

    if (const auto index = d->itemController->indexOf(object))
        d->itemController->removeAt(*index);
    if (behavior)
        behavior->detach();
    if (isAttached(item))
        throw std::logic_error("Item not detached! (Model::detach)");
    if (const auto link = d->itemLifetimeLinks.find(object.qobject()); link != d->itemLifetimeLinks.end()) {
        disconnect(*link);
        d->itemLifetimeLinks.erase(link);
    }
    if (Model* model = item->model())
        model->followTracking(mainModelOf(scene()));
    emit detached(item);
}

void Model::detachAll()
{
    for (Item* item : attachedItems()) {
        if (item)
            detach(item);
    }
}

Model* Model::ownerModel() const
{
    if (!d->itemBehavior || !d->itemBehavior->attachment())
        return nullptr;
    return qobject_cast<Model*>(d->itemBehavior->attachment()->host.data());
}

} // namespace Vexalo::Orvena::Viza

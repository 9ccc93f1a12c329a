#include "framework/rendering/ItemContainer.h"

#include <QPointer>

#include "framework/item/ItemBehavior.h"

namespace Vexalo::Orvena::Framework::Rendering {

struct ItemContainer::Impl
{
    QPointer<Framework::ItemBehavior> behavior;
};

ItemContainer::ItemContainer(QObject* parent) : TransformNode(parent), d(std::make_unique<Impl>()) {}

ItemContainer::~ItemContainer() = default;

void ItemContainer::setBehavior(Framework::ItemBehavior* behavior)
{
    if (Framework::ItemBehavior* current = d->behavior.data())
        disconnect(current, &Framework::ItemBehavior::matrixChanged, this, &TransformNode::localMatrixChanged);
    if (behavior)
        connect(behavior, &Framework::ItemBehavior::matrixChanged, this, &TransformNode::localMatrixChanged);
    d->behavior = behavior;
}

Framework::ItemBehavior* ItemContainer::behavior() const
{
    return d->behavior.data();
}

QMatrix4x4 ItemContainer::localMatrix() const
{
    // The behaviour's matrix already carries minus its depth as the z translation.
    const Framework::ItemBehavior* behavior = d->behavior.data();
    return behavior ? behavior->matrix() : QMatrix4x4();
}

} // namespace Vexalo::Orvena::Framework::Rendering

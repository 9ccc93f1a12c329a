#pragma once
// The node between an item's renderer and what the item follows: it carries the item
// behaviour's transform, so the item keeps that transform whether it hangs under the scene
// or under the model it is attached to.

#include <memory>

#include "framework/rendering/TransformNode.h"

namespace Vexalo::Orvena::Framework {
class ItemBehavior;
}

namespace Vexalo::Orvena::Framework::Rendering {

class ItemContainer : public TransformNode
{
    Q_OBJECT

public:
    explicit ItemContainer(QObject* parent = nullptr);
    ~ItemContainer() override;

    // Follows the behaviour's transform changes; null leaves the identity.
    void setBehavior(Framework::ItemBehavior* behavior);
    Framework::ItemBehavior* behavior() const;

    QMatrix4x4 localMatrix() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework::Rendering

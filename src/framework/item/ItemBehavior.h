#pragma once
#include <optional>

#include <QMatrix4x4>
#include <QObject>
#include <QVector2D>

#include "framework/item/AttachPoint.h"
#include "framework/item/ItemReference.h"
#include "framework/transform/Transform2D.h"

namespace Vexalo::Orvena::Framework {

class InterpolatedTransform2D;

// What makes a model or image an item: where it is attached to a host model's drawable, and
// the transform with which it follows that point of the deforming mesh every frame. A child
// of the item. Attaching and detaching re-express the item's own transform so that it stays
// where it is on screen.
class ItemBehavior : public QObject
{
    Q_OBJECT

public:
    explicit ItemBehavior(const ItemReference& item);
    ~ItemBehavior() override;

    const ItemReference& item() const { return m_item; }
    const std::optional<AttachPoint>& attachment() const { return m_attachment; }
    bool isAttached() const { return m_attachment.has_value(); }

    void attach(const AttachPoint& point);
    void detach();
    // Follows the mesh with the weight (1 follows exactly); nothing while not attached. An
    // attachment whose host or drawable is gone, or whose triangle the mesh no longer has,
    // is detached with a warning.
    void update(float weight);

    // The follow transform, with minus the host's depth as its z translation.
    QMatrix4x4 matrix() const;
    // -1 while not attached.
    qint64 hostModelId() const;
    // Identity while not attached.
    QMatrix4x4 hostMatrix() const;
    Transform2D followTransform() const { return m_follow; }
    // Back to no follow (identity, no depth, no previous pose), announced like a follow step;
    // for items that another source places each frame.
    void resetFollowTransform();

    // Whether the user may attach the item by dropping it on a model (no signal).
    bool isAttachable() const { return m_attachable; }
    void setAttachable(bool attachable) { m_attachable = attachable; }

signals:
    void matrixChanged();

private:
    InterpolatedTransform2D* itemTransform() const;
    // The host matrix without its depth.
    QMatrix4x4 flatHostMatrix() const;
    bool canFollow() const;
    void follow(float weight);
    void resetFollow();

    ItemReference m_item;
    std::optional<AttachPoint> m_attachment;
    Transform2D m_follow;
    float m_hostDepth = 0.0f;
    float m_previousAngle;
    QVector2D m_previousPosition;
    bool m_attachable = true;
};

} // namespace Vexalo::Orvena::Framework

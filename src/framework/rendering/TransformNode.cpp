#include "framework/rendering/TransformNode.h"

namespace Vexalo::Orvena::Framework::Rendering {

TransformNode::TransformNode(QObject* parent) : QObject(parent)
{
    // Every change of the node's own matrix changes its world matrix too.
    connect(this, &TransformNode::localMatrixChanged, this, &TransformNode::worldMatrixChanged);
}

TransformNode::~TransformNode() = default;

QMatrix4x4 TransformNode::projectionMatrix() const
{
    const TransformNode* parent = m_parent.data();
    return parent ? parent->projectionMatrix() : QMatrix4x4();
}

QMatrix4x4 TransformNode::viewMatrix() const
{
    const TransformNode* parent = m_parent.data();
    return parent ? parent->viewMatrix() : QMatrix4x4();
}

TransformNode* TransformNode::parentNode() const
{
    return m_parent.data();
}

void TransformNode::setParentNode(TransformNode* parent)
{
    if (TransformNode* current = m_parent.data())
        disconnect(current, &TransformNode::worldMatrixChanged, this, &TransformNode::worldMatrixChanged);
    if (parent)
        connect(parent, &TransformNode::worldMatrixChanged, this, &TransformNode::worldMatrixChanged);
    m_parent = parent;
}

QMatrix4x4 TransformNode::parentWorldMatrix() const
{
    const TransformNode* parent = m_parent.data();
    return parent ? parent->worldMatrix() : QMatrix4x4();
}

QMatrix4x4 TransformNode::worldMatrix() const
{
    return parentWorldMatrix() * localMatrix();
}

QMatrix4x4 TransformNode::mvpMatrix() const
{
    return projectionMatrix() * viewMatrix() * worldMatrix();
}

} // namespace Vexalo::Orvena::Framework::Rendering

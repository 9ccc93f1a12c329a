#pragma once
// The root of a one-off render tree: it holds its projection and local matrices itself (the
// view stays the identity). Setting them announces nothing.

#include "framework/rendering/TransformNode.h"

namespace Vexalo::Orvena::Framework::Rendering {

class SimpleTransformNode : public TransformNode
{
    Q_OBJECT

public:
    explicit SimpleTransformNode(QObject* parent = nullptr);
    ~SimpleTransformNode() override;

    QMatrix4x4 projectionMatrix() const override { return m_projection; }
    QMatrix4x4 viewMatrix() const override { return m_view; }
    QMatrix4x4 localMatrix() const override { return m_local; }
    void setProjectionMatrix(const QMatrix4x4& matrix) { m_projection = matrix; }
    void setLocalMatrix(const QMatrix4x4& matrix) { m_local = matrix; }

private:
    QMatrix4x4 m_projection;
    QMatrix4x4 m_view;
    QMatrix4x4 m_local;
};

} // namespace Vexalo::Orvena::Framework::Rendering

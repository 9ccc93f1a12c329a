#pragma once
// A node of the render tree: its own local matrix under a parent node whose transform it
// inherits. The node parent is independent of QObject ownership; when the parent is
// destroyed the node becomes a root. Projection and view come from the root.

#include <QMatrix4x4>
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Framework::Rendering {

class TransformNode : public QObject
{
    Q_OBJECT

public:
    explicit TransformNode(QObject* parent = nullptr);
    ~TransformNode() override;

    virtual QMatrix4x4 projectionMatrix() const;
    virtual QMatrix4x4 viewMatrix() const;
    virtual QMatrix4x4 localMatrix() const = 0;

    TransformNode* parentNode() const;
    // Null makes the node a root. Cycles are the caller's to avoid.
    void setParentNode(TransformNode* parent);
    QMatrix4x4 parentWorldMatrix() const;
    QMatrix4x4 worldMatrix() const;
    QMatrix4x4 mvpMatrix() const;

signals:
    void localMatrixChanged();
    void worldMatrixChanged();

private:
    QPointer<TransformNode> m_parent;
};

} // namespace Vexalo::Orvena::Framework::Rendering

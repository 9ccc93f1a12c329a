#pragma once
// How a framework model reaches its node in the render tree: the node's matrices, attaching
// the model under another model's node, and the node's visible flag. The model owns the
// delegate its renderer installs; while that renderer is gone the delegate answers identity
// matrices and false, and its setters do nothing.

#include <QMatrix4x4>
#include <QtGlobal>

namespace Vexalo::Orvena::Framework {

class ModelRendererDelegate
{
public:
    virtual ~ModelRendererDelegate() = default;

    virtual QMatrix4x4 projectionMatrix() const = 0;
    virtual QMatrix4x4 viewMatrix() const = 0;
    virtual QMatrix4x4 worldMatrix() const = 0;
    virtual QMatrix4x4 mvpMatrix() const = 0;
    // Makes the item follow the model with that scene object id.
    virtual void attachTo(quint64 modelId) = 0;
    // Puts the item back under the scene.
    virtual void detach() = 0;
    // The renderer skips drawing while this is false.
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
};

} // namespace Vexalo::Orvena::Framework

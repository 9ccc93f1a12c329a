#pragma once
// How a framework image reaches its node in the render tree: the same questions a model asks
// (matrices, attachment, visibility) and the frame an animated picture shows. The image owns
// the delegate its renderer installs; while that renderer is gone the delegate answers
// identity matrices, false and frame 0, and its setters do nothing.

#include <QMatrix4x4>
#include <QtGlobal>

namespace Vexalo::Orvena::Framework {

class ImageRendererDelegate
{
public:
    virtual ~ImageRendererDelegate() = default;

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
    // The index of the frame an animated picture shows.
    virtual int currentFrame() const = 0;
    virtual void setCurrentFrame(int frame) = 0;
};

} // namespace Vexalo::Orvena::Framework

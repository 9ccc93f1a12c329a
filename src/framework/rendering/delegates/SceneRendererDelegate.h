#pragma once
// How a framework scene reaches the renderer that draws it: point mapping, the render tree's
// matrices, the scene's view transform and its clear colour. The scene owns the delegate the
// renderer installs; while that renderer is gone the delegate answers neutrally (the point
// itself, identity matrices, an invalid colour) and its setters do nothing.

#include <QColor>
#include <QMatrix4x4>
#include <QVector2D>

namespace Vexalo::Orvena::Framework {

class SceneRendererDelegate
{
public:
    virtual ~SceneRendererDelegate() = default;

    // A view point back in scene space (through the inverse of the mvp matrix).
    virtual QVector2D mapFromView(const QVector2D& point) const = 0;
    virtual QVector2D mapToView(const QVector2D& point) const = 0;
    // A point through the scene's world matrix.
    virtual QVector2D mapToWorld(const QVector2D& point) const = 0;
    virtual QMatrix4x4 projectionMatrix() const = 0;
    virtual QMatrix4x4 viewMatrix() const = 0;
    virtual QMatrix4x4 worldMatrix() const = 0;
    virtual QMatrix4x4 mvpMatrix() const = 0;
    // The scene's view transform (pan, zoom, rotation) as a matrix.
    virtual QMatrix4x4 localMatrix() const = 0;
    virtual void setMatrix(const QMatrix4x4& matrix) = 0;
    virtual void translate(const QVector2D& offset) = 0;
    virtual void zoom(float factor, const QVector2D& centre) = 0;
    virtual void rotate(float degrees, const QVector2D& centre) = 0;
    virtual void setBackgroundColor(const QColor& color) = 0;
    virtual QColor backgroundColor() const = 0;
};

} // namespace Vexalo::Orvena::Framework

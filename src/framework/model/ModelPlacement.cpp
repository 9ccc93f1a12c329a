// The model's placement, matrices and hit tests.
#include <algorithm>
#include <cmath>
#include <limits>

#include <QtDebug>

#include "framework/model/Drawable.h"
#include "framework/model/Model.h"
#include "framework/model/ModelData.h"
#include "framework/rendering/delegates/ModelRendererDelegate.h"

namespace Vexalo::Orvena::Framework {

namespace {

bool isHitArea(const Drawable* drawable)
{
    return drawable->id().startsWith(QLatin1String("HitArea"), Qt::CaseSensitive);
}

QVector2D mapped(const QMatrix4x4& matrix, const QVector2D& point)
{
    return matrix.map(QVector3D(point.x(), point.y(), 0.0f)).toVector2D();
}

} // namespace

float Model::canvasFitScale() const
{
    return d->coreData ? d->coreData->canvasFitScale : 1.0f;
}

QMatrix4x4 Model::localMatrix() const
{
    QMatrix4x4 m = m_transform.matrix();
    const float fit = canvasFitScale();
    const float ax = static_cast<float>(m_anchorX);
    const float ay = static_cast<float>(m_anchorY);
    m.scale(fit, fit);
    m.translate(ax, ay);
    m.scale(m_scaleSignX, m_scaleSignY);
    m.translate(-ax, -ay);
    m.scale(1.0f + 0.5f * m_zoom);
    m.translate(m_offsetX, m_offsetY);
    return m;
}

QMatrix4x4 Model::worldMatrix() const
{
    return m_rendererDelegate ? m_rendererDelegate->worldMatrix() : QMatrix4x4();
}

QMatrix4x4 Model::mvpMatrix() const
{
    return m_rendererDelegate ? m_rendererDelegate->mvpMatrix() : QMatrix4x4();
}

QVector2D Model::mapToView(const QVector2D& point) const
{
    return m_rendererDelegate ? mapped(mvpMatrix(), point) : point;
}

QVector2D Model::mapFromView(const QVector2D& point) const
{
    return m_rendererDelegate ? mapped(mvpMatrix().inverted(), point) : point;
}

QVector2D Model::mapToLocal(const QVector2D& point) const
{
    return mapped(localMatrix(), point);
}

void Model::emitLocalMatrix()
{
    emit localMatrixChanged(localMatrix());
}

bool Model::setX(float x)
{
    return setOffsetsAndZoom(x, std::nullopt, std::nullopt);
}

bool Model::setY(float y)
{
    return setOffsetsAndZoom(std::nullopt, y, std::nullopt);
}

bool Model::setZoom(float zoom)
{
    return setOffsetsAndZoom(std::nullopt, std::nullopt, zoom);
}

bool Model::setOffsetsAndZoom(std::optional<float> x, std::optional<float> y, std::optional<float> zoom)
{
    if (!x && !y && !zoom)
        return true;
    const auto placeable = [](const std::optional<float>& value) { return !value || isPlaceable(*value); };
    if (!placeable(x) || !placeable(y) || !placeable(zoom))
        return false;
    if (x)
        m_offsetX = *x;
    if (y)
        m_offsetY = *y;
    if (zoom)
        m_zoom = *zoom;
    emitLocalMatrix();
    return true;
}

// Mirroring announces the matrix twice: once as the sign is stored, once after it.
void Model::setMirrorX(bool mirror)
{
    m_scaleSignX = mirror ? -1.0f : 1.0f;
    emitLocalMatrix();
    emitLocalMatrix();
}

void Model::setMirrorY(bool mirror)
{
    m_scaleSignY = mirror ? -1.0f : 1.0f;
    emitLocalMatrix();
    emitLocalMatrix();
}

QVector2D Model::anchor() const
{
    return {static_cast<float>(m_anchorX), static_cast<float>(m_anchorY)};
}

bool Model::setAnchor(const QVector2D& anchor)
{
    if (!isPlaceable(anchor))
        return false;
    m_anchorX = anchor.x();
    m_anchorY = anchor.y();
    emitLocalMatrix();
    return true;
}

QRectF Model::boundingRect() const
{
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();
    const auto take = [&](float x, float y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    if (const ModelCoreData* core = d->coreData.get()) {
        for (qint64 i = 0; i < core->drawableCount; ++i) {
            const int count = core->drawableVertexCounts[i];
            if (count == 0)
                take(0.0f, 0.0f);
            for (int v = 0; v < count; ++v)
                take(core->drawableVertexPositions[i][v].X, core->drawableVertexPositions[i][v].Y);
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

QList<QPolygonF> Model::hitAreaPolygons(bool includeHitAreas) const
{
    QList<QPolygonF> polygons;
    for (const Drawable* drawable : m_drawables) {
        if (!drawable->isVisible() || !drawable->visible())
            continue;
        if (!includeHitAreas && isHitArea(drawable))
            continue;
        polygons.append(drawable->outlinePolygons());
    }
    return polygons;
}

namespace {
bool hits(const Drawable* drawable, const QVector2D& point, bool excludeHitAreas, bool visibleOnly, bool shownOnly)
{
    if (excludeHitAreas && isHitArea(drawable))
        return false;
    if (visibleOnly && !drawable->isVisible())
        return false;
    if (shownOnly && !drawable->visible())
        return false;
    return drawable->boundingRect().contains(point.toPointF()) && drawable->contains(point);
}
} // namespace

QList<Drawable*> Model::hitAreasAt(const QVector2D& point, bool excludeHitAreas, bool visibleOnly, bool shownOnly) const
{
    QList<Drawable*> found;
    for (Drawable* drawable : m_drawables)
        if (hits(drawable, point, excludeHitAreas, visibleOnly, shownOnly))
            found.append(drawable);
    return found;
}

Drawable* Model::topmostDrawableAt(const QVector2D& point, bool excludeHitAreas, bool visibleOnly, bool shownOnly) const
{
    QList<Drawable*> ordered = m_drawables;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Drawable* a, const Drawable* b) { return a->renderOrder() > b->renderOrder(); });
    for (Drawable* drawable : ordered)
        if (hits(drawable, point, excludeHitAreas, visibleOnly, shownOnly))
            return drawable;
    return nullptr;
}

void Model::align(const Model* other)
{
    if (!other) {
        qWarning("Failed to align!!");
        return;
    }
    QMatrix4x4 m = other->transform().matrix();
    const float widths = static_cast<float>(other->boundingRect().width()) * other->canvasFitScale() +
                         static_cast<float>(boundingRect().width()) * canvasFitScale();
    m.translate(widths * 0.5f, 0.0f);
    const QMatrix4x4 view = other->mvpMatrix() * other->localMatrix().inverted();
    const TransformWithAspect placed = Transform2D::fromMatrixWithAspect(view * m);
    Transform2D t = placed.transform;
    const float a = placed.aspect;
    t.x = std::clamp(t.x, std::min(-a, a), std::max(-a, a));
    t.y = std::clamp(t.y, -1.0f, 1.0f);
    const QMatrix4x4 result = view.inverted() * Transform2D::toMatrixWithAspect(t, a);
    m_transform.setTransform(Transform2D::fromMatrix(result), 0.0f);
}

bool Model::rendererFlag() const
{
    return m_rendererDelegate && m_rendererDelegate->isVisible();
}

void Model::setRendererFlag(bool visible)
{
    if (m_rendererDelegate)
        m_rendererDelegate->setVisible(visible);
}

void Model::setRenderParent(qint64 sceneObjectId)
{
    if (m_rendererDelegate)
        m_rendererDelegate->attachTo(static_cast<quint64>(sceneObjectId));
}

void Model::resetRenderParent()
{
    if (m_rendererDelegate)
        m_rendererDelegate->detach();
}

} // namespace Vexalo::Orvena::Framework

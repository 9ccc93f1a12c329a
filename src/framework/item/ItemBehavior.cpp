#include "framework/item/ItemBehavior.h"

#include <cmath>
#include <limits>

#include <QtDebug>

#include "framework/image/Image.h"
#include "framework/transform/InterpolatedTransform2D.h"

namespace Vexalo::Orvena::Framework {

namespace {
constexpr float kNoAngle = std::numeric_limits<float>::quiet_NaN();
} // namespace

ItemBehavior::ItemBehavior(const ItemReference& item)
    : QObject(item.qobject()), m_item(item), m_previousAngle(kNoAngle)
{
}

ItemBehavior::~ItemBehavior() = default;

InterpolatedTransform2D* ItemBehavior::itemTransform() const
{
    if (Model* model = m_item.model())
        return &model->transform();
    if (Image* image = m_item.image())
        return image->transform();
    return nullptr;
}

qint64 ItemBehavior::hostModelId() const
{
    if (!m_attachment || !m_attachment->host)
        return -1;
    return static_cast<qint64>(m_attachment->host->id());
}

QMatrix4x4 ItemBehavior::hostMatrix() const
{
    if (!m_attachment || !m_attachment->host)
        return {};
    return m_attachment->host->localMatrix();
}

QMatrix4x4 ItemBehavior::flatHostMatrix() const
{
    QMatrix4x4 h = hostMatrix();
    h(2, 3) = 0.0f;
    return h;
}

QMatrix4x4 ItemBehavior::matrix() const
{
    QMatrix4x4 m = m_follow.toMatrix();
    m(2, 3) = -m_hostDepth;
    return m;
}

void ItemBehavior::attach(const AttachPoint& point)
{
    m_attachment = point;
    if (InterpolatedTransform2D* transform = itemTransform())
        transform->setTransform(Transform2D::fromMatrix(flatHostMatrix().inverted() * transform->matrix()), 0.0f,
                                QEasingCurve::Linear);
    if (canFollow())
        follow(1.0f);
    m_hostDepth = hostMatrix()(2, 3);
    if (Model* model = m_item.model())
        model->setRenderParent(hostModelId());
    else if (Image* image = m_item.image())
        image->setRenderParent(static_cast<quint64>(hostModelId()));
    emit matrixChanged();
}

void ItemBehavior::detach()
{
    if (InterpolatedTransform2D* transform = itemTransform())
        transform->setTransform(
            Transform2D::fromMatrix(flatHostMatrix() * m_follow.toMatrix() * transform->matrix()), 0.0f,
            QEasingCurve::Linear);
    resetFollow();
    if (Model* model = m_item.model())
        model->resetRenderParent();
    else if (Image* image = m_item.image())
        image->resetRenderParent();
    m_attachment.reset();
    emit matrixChanged();
}

void ItemBehavior::resetFollow()
{
    m_follow = Transform2D{};
    m_hostDepth = 0.0f;
    m_previousAngle = kNoAngle;
    m_previousPosition = QVector2D(0.0f, 0.0f);
}

void ItemBehavior::resetFollowTransform()
{
    resetFollow();
    emit matrixChanged();
}

bool ItemBehavior::canFollow() const
{
    if (!m_attachment || !m_attachment->host || !m_attachment->drawable)
        return false;
    const int vertices = m_attachment->drawable->vertexCount();
    const Drawable::Triangle& t = m_attachment->triangle;
    for (const qint32 i : {t.first, t.second, t.third})
        if (i < 0 || i >= vertices)
            return false;
    return true;
}

void ItemBehavior::update(float weight)
{
    if (!m_attachment)
        return;
    if (!canFollow()) {
        qWarning("[ItemBehavior::update] The attached drawable is gone; the item is detached.");
        detach();
        return;
    }
    follow(weight);
    m_hostDepth = hostMatrix()(2, 3);
    emit matrixChanged();
}

void ItemBehavior::follow(float weight)
{
    const AttachPoint& a = *m_attachment;
    const QVector2D p = a.drawable->pointFromBarycentric(a.triangle, a.pointWeights);
    const QVector2D q = a.drawable->pointFromBarycentric(a.triangle, a.directionWeights);
    float angle = std::atan2(q.y() - p.y(), q.x() - p.x()) - std::atan2(0.0f, 0.1f);
    QVector2D position = p;
    if (!std::isnan(m_previousAngle)) {
        angle = lerpAngle(m_previousAngle, angle, weight);
        position = m_previousPosition + (p - m_previousPosition) * weight;
    }
    m_previousPosition = position;
    m_previousAngle = angle;
    m_follow = Transform2D{}.rotated(angle, a.anchor).translated(position - a.anchor);
}

} // namespace Vexalo::Orvena::Framework

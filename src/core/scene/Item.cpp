#include "core/scene/Item.h"

#include <cmath>
#include <stdexcept>

#include <QDebug>

#include "actions/ModelActions.h"
#include "core/model/Model.h"
#include "core/scene/SceneModelLoad.h"
#include "core/settings/SceneIniLayout.h"
#include "framework/image/Image.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Drawable.h"
#include "framework/model/Offscreen.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/transform/Transform2D.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza {

Item::Item(Model* model)
    : QObject(model)
    , m_model(model)
{
}

Item::Item(Framework::Image* image)
    : QObject(image)
    , m_image(image)
{
    if (image && !image->findChild<Framework::ItemBehavior*>())
        new Framework::ItemBehavior(Framework::ItemReference(image));
}

Item::~Item() = default;

Model* Item::model() const
{
    return m_model;
}

Framework::Image* Item::image() const
{
    return m_image;
}

QObject* Item::object() const
{
    if (m_model)
        return m_model.data();
    return m_image.data();
}

SceneObjectId Item::sceneObjectId() const
{
    if (m_model)
        return {Framework::SceneObject::ModelKind, static_cast<quint64>(m_model->id())};
    if (m_image)
        return {Framework::SceneObject::ImageKind, m_image->id()};
    throw std::logic_error("Invalid item!!");
}

Framework::ItemBehavior* Item::behavior() const
{
    QObject* wrapped = object();
    return wrapped ? wrapped->findChild<Framework::ItemBehavior*>() : nullptr;
}

bool Item::isAttached() const
{
    Framework::ItemBehavior* b = behavior();
    return b && b->isAttached();
}

Model* Item::attachedModel() const
{
    Framework::ItemBehavior* b = behavior();
    if (!b || !b->attachment())
        return nullptr;
    return qobject_cast<Model*>(b->attachment()->host.data());
}

bool Item::detach()
{
    Model* holder = attachedModel();
    if (!holder || !holder->isAttached(this))
        return false;
    holder->detach(this);
    return true;
}

void Item::setEffectorWeight(float weight)
{
    // The weight blends poses each frame; a weight that is not a number would make every
    // later pose of the item not a number either.
    m_effectorWeight = std::isfinite(weight) ? weight : 1.0f;
}

QMatrix4x4 Item::transformMatrix() const
{
    if (m_model)
        return m_model->transform().matrix();
    if (m_image && m_image->transform())
        return m_image->transform()->matrix();
    return {};
}

void Item::setTransformMatrix(const QMatrix4x4& matrix)
{
    const Framework::Transform2D t = Framework::Transform2D::fromMatrix(matrix);
    if (m_model)
        m_model->transform().setTransform(t, 0.0f, QEasingCurve::Linear);
    else if (m_image && m_image->transform())
        m_image->transform()->setTransform(t, 0.0f, QEasingCurve::Linear);
}

void Item::setInterlayerTargetModelId(ModelId id)
{
    if (m_model)
        m_model->setInterlayerTargetModelId(id);
    else if (m_image)
        m_image->setInterlayerTargetModelId(static_cast<quint64>(id));
}

void Item::setWrapTargetModelId(ModelId id)
{
    if (m_model)
        m_model->setWrapTargetModelId(id);
}

void Item::restoreSettings(const ItemGroupSetting& record)
{
    if (m_model) {
        m_model->setRendererFlag(record.visible);
        m_model->setLocked(record.locked);
    } else if (m_image) {
        m_image->setRendererFlag(record.visible);
    }
    setEffectorWeight(record.effectorWeight);
    if (m_model) {
        m_model->setMirrorY(record.reverseVertical);
        m_model->setMirrorX(record.reverseHorizontal);
        m_model->setAnchor(record.scalingCenter);
    } else if (m_image) {
        m_image->setMirrorY(record.reverseVertical);
        m_image->setMirrorX(record.reverseHorizontal);
    }
    setAttachable(record.attachable);

    if (m_image) {
        m_image->setInterlayerOrder(record.interlayerOrder);
        if (m_image->images().size() > 1)
            m_image->setFps(static_cast<float>(record.animationFps));
        if (record.imageMultiplyColor)
            m_image->setMultiplyColor(*record.imageMultiplyColor);
        if (record.imageScreenColor)
            m_image->setScreenColor(*record.imageScreenColor);
        return;
    }
    if (!m_model)
        return;
    m_model->setInterlayerOrder(record.interlayerOrder);
    for (const int index : record.actExpIndices) {
        if (ExpressionAction* action = m_model->expressionActionAt(index)) {
            qDebug() << "Exp" << index;
            action->setActive(true);
        }
    }
    for (const int index : record.actMtnIndices) {
        if (MotionAction* action = m_model->motionActionAt(index)) {
            qDebug() << "Mtn" << index;
            action->start();
        }
    }
    m_model->setWrapOrder(record.wrapOrder);
    const QString name = m_model->name();
    applyObjectSettings(*m_model, record.drawables, record.offscreens, &name);
}

void Item::update(qint64 nowNs)
{
    const qint64 previous = m_lastUpdateNs;
    m_lastUpdateNs = nowNs;
    if (m_model) {
        m_model->update(nowNs, Framework::TrackingClock::nowTicks());
    } else if (m_image) {
        const float ms = previous < 0 ? 0.0f : static_cast<float>(nowNs - previous) / 1.0e6f;
        m_image->advance(std::max(ms, 0.0f));
    }
    Framework::ItemBehavior* b = behavior();
    if (!b)
        return;
    Model* holder = attachedModel();
    b->update(m_effectorWeight);
    // A drawable that cannot carry the item any more lets it go; the holder must not keep
    // listing it as attached.
    if (holder && !b->isAttached() && holder->isAttached(this))
        holder->detach(this);
}

void Item::setCollaboration(int linkId, Model* owner)
{
    m_collaborationLinkId = linkId;
    m_collaborationOwner = owner;
}

Model* Item::collaborationOwner() const
{
    return m_collaborationOwner;
}

} // namespace Vexalo::Orvena::Viza

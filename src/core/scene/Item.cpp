#include "core/scene/Item.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <QDebug>
#include <QPointer>

#include "actions/ModelActions.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneModelLoad.h"
#include "core/scene/TimedFrameQueue.h"
#include "core/settings/SceneIniLayout.h"
#include "framework/geometry/Polygons.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Drawable.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/model/Physics.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "framework/transform/Transform2D.h"
#include "framework/vizasettings/VizaSettings.h"
#include "script/ScriptItem.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza {

struct Item::Impl
{
    Kind kind = ModelKind;
    QPointer<Model> model;
    QPointer<Image> image;
    QPointer<Framework::ItemBehavior> itemBehavior;
    // The object's live settings, made with it and kept for its life; read every frame.
    QPointer<Framework::VizaSettings> vizaSettings;
    QByteArray archiveData;
    QPointer<Model> ownerModel;
    QMetaObject::Connection ownerMoves;
    std::optional<int> receivedRelativeOrder;
    std::optional<int> collaborationLinkId;
    TimedFrameQueue matrixSamples;
    TimedFrameQueue valueSamples;
    TimedFrameQueue partOpacitySamples;
    QPointer<Framework::ScriptItem> scriptItem;
};

namespace {

QList<QPolygonF> unitSquarePolygons()
{
    return {QPolygonF({QPointF(1, 1), QPointF(1, -1), QPointF(-1, -1), QPointF(-1, 1)})};
}

// The scene model of the object's scene with that id; null for an id outside the model range.
Model* sceneModel(QObject* object, qint64 id)
{
    if (!object || !isModelId(id))
        return nullptr;
    const auto* scene = qobject_cast<Scene*>(object->parent());
    return scene ? scene->findModel(id) : nullptr;
}

} // namespace

Item::Item(Model* model)
    : QObject(model)
    , d(std::make_unique<Impl>())
{
    d->kind = ModelKind;
    d->model = model;
    if (model) {
        d->itemBehavior = model->findChild<Framework::ItemBehavior*>(QString(), Qt::FindDirectChildrenOnly);
        d->vizaSettings = model->findChild<Framework::VizaSettings*>(QString(), Qt::FindDirectChildrenOnly);
        d->scriptItem = new Framework::ScriptItem(static_cast<Framework::Model*>(model), this);
    }
}

Item::Item(Image* image)
    : QObject(image)
    , d(std::make_unique<Impl>())
{
    d->kind = ImageKind;
    d->image = image;
    if (image) {
        d->itemBehavior = image->findChild<Framework::ItemBehavior*>(QString(), Qt::FindDirectChildrenOnly);
        d->vizaSettings = image->findChild<Framework::VizaSettings*>(QString(), Qt::FindDirectChildrenOnly);
        d->scriptItem = new Framework::ScriptItem(static_cast<Framework::Image*>(image), this);
    }
}

Item::~Item() = default;

QObject* Item::object() const
{
    if (d->kind == ModelKind)
        return d->model.data();
    return d->image.data();
}

Model* Item::model() const
{
    return d->model;
}

Image* Item::image() const
{
    return d->image;
}

bool Item::isModel() const
{
    return d->model != nullptr;
}

bool Item::isImage() const
{
    return d->image != nullptr;
}

Item::ObjectVariant Item::objectVariant() const
{
    if (d->kind == ImageKind)
        return ObjectVariant(std::in_place_index<1>, d->image.data());
    return ObjectVariant(std::in_place_index<0>, d->model.data());
}

SceneObjectId Item::sceneObjectIdOf(const ObjectVariant& object)
{
    if (const auto* model = std::get_if<Model*>(&object); model && *model)
        return modelObjectId(qint64((*model)->id()));
    if (const auto* image = std::get_if<Image*>(&object); image && *image)
        return imageObjectId(qint64((*image)->id()));
    throw std::logic_error("Invalid item!!");
}

SceneObjectId Item::sceneObjectId() const
{
    return sceneObjectIdOf(objectVariant());
}

QString Item::name() const
{
    if (Model* m = d->model)
        return m->name();
    if (Image* i = d->image)
        return i->name();
    return {};
}

QUrl Item::url() const
{
    if (Model* m = d->model)
        return m->modelUrl();
    if (Image* i = d->image)
        return QUrl::fromLocalFile(i->path());
    return {};
}

QUrl Item::iconUrl() const
{
    if (Model* m = d->model)
        return m->iconUrl();
    if (Image* i = d->image)
        return i->iconUrl();
    return {};
}

QString Item::missingParameterText() const
{
    Model* m = d->model;
    return m ? m->missingParameterText() : QString();
}

Framework::InterpolatedTransform2D* Item::transform() const
{
    if (Model* m = d->model)
        return &m->transform();
    if (Image* i = d->image)
        return i->transform();
    return nullptr;
}

QMatrix4x4 Item::transformMatrix() const
{
    const Framework::InterpolatedTransform2D* t = transform();
    return t ? t->matrix() : QMatrix4x4();
}

bool Item::setTransformMatrix(const QMatrix4x4& matrix)
{
    Framework::InterpolatedTransform2D* t = transform();
    return !t || t->setTransform(Framework::Transform2D::fromMatrix(matrix), 0.0f, QEasingCurve::Linear);
}

QMatrix4x4 Item::matrix() const
{
    if (Model* m = d->model)
        return m->localMatrix();
    if (Image* i = d->image)
        return i->localMatrix();
    return {};
}

QMatrix4x4 Item::mvpMatrix() const
{
    if (Model* m = d->model)
        return m->mvpMatrix();
    if (Image* i = d->image)
        return i->mvpMatrix();
    return {};
}

QMatrix4x4 Item::worldMatrix() const
{
    if (Model* m = d->model)
        return m->worldMatrix();
    if (Image* i = d->image)
        return i->worldMatrix();
    return {};
}

QVector2D Item::mapPoint(const QVector2D& viewPoint) const
{
    if (Model* m = d->model)
        return m->mapFromView(viewPoint);
    if (Image* i = d->image)
        return i->mapFromView(viewPoint);
    return viewPoint;
}

QVector2D Item::mapToLocal(const QVector2D& point) const
{
    if (Model* m = d->model)
        return m->mapToLocal(point);
    if (Image* i = d->image)
        return i->mapToLocal(point);
    return point;
}

QVector2D Item::mapToView(const QVector2D& point) const
{
    if (Model* m = d->model)
        return m->mapToView(point);
    if (Image* i = d->image)
        return i->mapToView(point);
    return point;
}

QRectF Item::boundingRect() const
{
    if (Model* m = d->model)
        return m->initialBoundingRect();
    return QRectF(-1, -1, 2, 2);
}

QRectF Item::contentRect() const
{
    if (Model* m = d->model)
        return m->boundingRect();
    return QRectF(-1, -1, 2, 2);
}

QList<QPolygonF> Item::hitPolygons() const
{
    if (Model* m = d->model)
        return m->hitAreaPolygons(false);
    return unitSquarePolygons();
}

QList<QPolygonF> Item::outlinePolygons() const
{
    if (Model* m = d->model)
        return Framework::unitePolygons(m->hitAreaPolygons(false));
    return unitSquarePolygons();
}

bool Item::isVisible() const
{
    if (Model* m = d->model)
        return m->rendererFlag();
    if (Image* i = d->image)
        return i->rendererFlag();
    return false;
}

void Item::setVisible(bool visible)
{
    if (Model* m = d->model)
        m->setRendererFlag(visible);
    else if (Image* i = d->image)
        i->setRendererFlag(visible);
}

bool Item::isLocked() const
{
    if (Model* m = d->model)
        return m->isLocked();
    if (Image* i = d->image)
        return i->isLocked();
    return false;
}

void Item::setLocked(bool locked)
{
    if (Model* m = d->model)
        m->setLocked(locked);
    else if (Image* i = d->image)
        i->setLocked(locked);
}

bool Item::isReverseHorizontal() const
{
    if (Model* m = d->model)
        return m->isMirrorX();
    if (Image* i = d->image)
        return i->isMirrorX();
    return false;
}

void Item::setReverseHorizontal(bool reverse)
{
    if (Model* m = d->model)
        m->setMirrorX(reverse);
    else if (Image* i = d->image)
        i->setMirrorX(reverse);
}

bool Item::isReverseVertical() const
{
    if (Model* m = d->model)
        return m->isMirrorY();
    if (Image* i = d->image)
        return i->isMirrorY();
    return false;
}

void Item::setReverseVertical(bool reverse)
{
    if (Model* m = d->model)
        m->setMirrorY(reverse);
    else if (Image* i = d->image)
        i->setMirrorY(reverse);
}

QVector2D Item::scalingCenter() const
{
    Model* m = d->model;
    return m ? m->anchor() : QVector2D(0.0f, 0.0f);
}

void Item::setScalingCenter(const QVector2D& centre)
{
    if (Model* m = d->model)
        m->setAnchor(centre);
}

int Item::drawOrder() const
{
    if (Model* m = d->model)
        return m->drawOrder();
    if (Image* i = d->image)
        return i->drawOrder();
    return 0;
}

void Item::setDrawOrder(int order)
{
    if (Model* m = d->model)
        m->setDrawOrder(order);
    else if (Image* i = d->image)
        i->setDrawOrder(order);
}

Framework::VizaSettings* Item::vizaSettings() const
{
    return d->vizaSettings;
}

Framework::ItemBehavior* Item::behavior() const
{
    return d->itemBehavior;
}

float Item::effectorWeight() const
{
    const Framework::VizaSettings* settings = vizaSettings();
    return settings ? settings->itemEffectorWeight() : 1.0f;
}

void Item::setEffectorWeight(float weight)
{
    // The weight blends poses each frame; one that is not a number would make every later pose
    // of the item not a number either, so the item follows exactly instead.
    if (Framework::VizaSettings* settings = vizaSettings())
        settings->setItemEffectorWeight(std::isfinite(weight) ? weight : 1.0f);
}

bool Item::isAttachable() const
{
    const Framework::ItemBehavior* b = d->itemBehavior;
    return b ? b->isAttachable() : true;
}

void Item::setAttachable(bool attachable)
{
    if (Framework::ItemBehavior* b = d->itemBehavior)
        b->setAttachable(attachable);
}

bool Item::isAttached() const
{
    const Framework::ItemBehavior* b = d->itemBehavior;
    return b && b->isAttached();
}

std::optional<Framework::AttachPoint> Item::attachTarget() const
{
    const Framework::ItemBehavior* b = d->itemBehavior;
    if (!b || !b->attachment())
        return std::nullopt;
    return b->attachment();
}

Model* Item::attachedModel() const
{
    if (Model* owner = d->ownerModel)
        return owner;
    const Framework::ItemBehavior* b = d->itemBehavior;
    if (!b || !b->attachment())
        return nullptr;
    return qobject_cast<Model*>(b->attachment()->host.data());
}

bool Item::detach()
{
    const Framework::ItemBehavior* b = d->itemBehavior;
    Model* holder = b && b->attachment() ? qobject_cast<Model*>(b->attachment()->host.data()) : nullptr;
    if (!holder || !holder->isAttached(this))
        return false;
    holder->detach(this);
    return true;
}

QMatrix4x4 Item::followMatrix() const
{
    const Framework::ItemBehavior* b = d->itemBehavior;
    return b ? b->matrix() : QMatrix4x4();
}

QMatrix4x4 Item::attachedMatrix() const
{
    Model* holder = attachedModel();
    return holder ? holder->localMatrix() : QMatrix4x4();
}

QMatrix4x4 Item::matrixInModel(const QMatrix4x4& modelMatrix) const
{
    return modelMatrix * followMatrix() * transformMatrix();
}

qint64 Item::interlayerTargetModelId() const
{
    if (Model* m = d->model)
        return m->interlayerTargetModelId();
    if (Image* i = d->image)
        return qint64(i->interlayerTargetModelId());
    return -1;
}

void Item::setInterlayerTargetModelId(qint64 id)
{
    if (Model* m = d->model)
        m->setInterlayerTargetModelId(id);
    else if (Image* i = d->image)
        i->setInterlayerTargetModelId(quint64(id));
}

int Item::interlayerOrder() const
{
    if (Model* m = d->model)
        return m->interlayerOrder();
    if (Image* i = d->image)
        return i->interlayerOrder();
    return 0;
}

void Item::setInterlayerOrder(int order)
{
    if (Model* m = d->model)
        m->setInterlayerOrder(order);
    else if (Image* i = d->image)
        i->setInterlayerOrder(order);
}

Model* Item::interlayerTargetModel() const
{
    return sceneModel(object(), interlayerTargetModelId());
}

qint64 Item::wrapTargetModelId() const
{
    Model* m = d->model;
    return m ? m->wrapTargetModelId() : -1;
}

void Item::setWrapTargetModelId(qint64 id)
{
    if (Model* m = d->model)
        m->setWrapTargetModelId(id);
}

int Item::wrapOrder() const
{
    Model* m = d->model;
    return m ? m->wrapOrder() : 0;
}

void Item::setWrapOrder(int order)
{
    if (Model* m = d->model)
        m->setWrapOrder(order);
}

Model* Item::wrapTargetModel() const
{
    Model* m = d->model;
    return m ? sceneModel(m, m->wrapTargetModelId()) : nullptr;
}

void Item::resetTransform()
{
    if (Model* m = d->model)
        m->resetPlacementToView();
    else if (Image* i = d->image)
        i->resetTransform();
}

void Item::resetTransformTo(const QMatrix4x4& viewMatrix)
{
    if (Model* m = d->model)
        m->setPlacementMatrix(viewMatrix);
    else if (Image* i = d->image)
        i->resetTransformTo(viewMatrix);
}

ItemGroupSetting Item::layoutRecord() const
{
    ItemGroupSetting record;
    record.path = url().toLocalFile();
    record.order = drawOrder();
    record.visible = isVisible();
    record.locked = isLocked();
    record.effectorWeight = effectorWeight();
    record.reverseVertical = isReverseVertical();
    record.reverseHorizontal = isReverseHorizontal();
    record.scalingCenter = scalingCenter();
    record.attachable = isAttachable();
    record.interlayerOrder = interlayerOrder();

    const auto* scene = qobject_cast<const Scene*>(object() ? object()->parent() : nullptr);
    if (Image* i = d->image) {
        if (i->images().size() > 1)
            record.animationFps = int(i->fps());
        record.imageMultiplyColor = i->multiplyColorOverride();
        record.imageScreenColor = i->screenColorOverride();
    } else if (Model* m = d->model) {
        for (ExpressionAction* action : m->expressionActions()) {
            if (action && action->isActive())
                record.actExpIndices.append(action->index());
        }
        for (MotionAction* action : m->motionActions()) {
            if (!action)
                continue;
            record.motions.append({action->index(), action->eventName(), action->isPlaying()});
            if (action->isPlaying())
                record.actMtnIndices.append(action->index());
        }
        record.wrapOrder = m->wrapOrder();
        if (isModelId(m->wrapTargetModelId())) {
            if (Model* target = wrapTargetModel(); target && scene)
                record.wrapTargetModelIndex = scene->modelIndex(target);
            else
                qWarning() << "Wrap model not found!" << m->wrapTargetModelId();
        }
        captureObjectSettings(*m, record.drawables, record.offscreens);
    }

    const std::optional<Framework::AttachPoint> target = attachTarget();
    Model* holder = target ? qobject_cast<Model*>(target->host.data()) : nullptr;
    if (holder && scene) {
        record.modelIndex = scene->modelIndex(holder);
        if (target->drawable)
            record.drawableId = target->drawable->id();
        record.index0 = target->triangle.first;
        record.index1 = target->triangle.second;
        record.index2 = target->triangle.third;
        record.weight = target->pointWeights;
        record.controlWeight = target->directionWeights;
        record.attachPosition = target->anchor;
        record.matrix = holder->localMatrix() * transformMatrix();
    } else {
        record.matrix = transformMatrix();
    }
    if (const qint64 id = interlayerTargetModelId(); isModelId(id)) {
        if (Model* targetModel = interlayerTargetModel(); targetModel && scene)
            record.interlayerTargetModelIndex = scene->modelIndex(targetModel);
        else
            qWarning() << "Interlayer model not found!" << id;
    }
    return record;
}

void Item::applyLayoutRecord(const ItemGroupSetting& record)
{
    setVisible(record.visible);
    setLocked(record.locked);
    setEffectorWeight(record.effectorWeight);
    setReverseVertical(record.reverseVertical);
    setReverseHorizontal(record.reverseHorizontal);
    setScalingCenter(record.scalingCenter);
    setAttachable(record.attachable);
    setInterlayerOrder(record.interlayerOrder);

    if (Image* i = d->image) {
        if (i->images().size() > 1)
            i->setFps(float(record.animationFps));
        if (record.imageMultiplyColor)
            i->setMultiplyColor(*record.imageMultiplyColor);
        if (record.imageScreenColor)
            i->setScreenColor(*record.imageScreenColor);
        return;
    }
    Model* m = d->model;
    if (!m)
        return;
    for (const int index : record.actExpIndices) {
        if (ExpressionAction* action = m->expressionActionAt(index)) {
            qDebug() << "Exp" << index;
            action->setActive(true);
        }
    }
    for (const int index : record.actMtnIndices) {
        if (MotionAction* action = m->motionActionAt(index)) {
            qDebug() << "Mtn" << index;
            action->start();
        }
    }
    m->setWrapOrder(record.wrapOrder);
    const QString itemName = name();
    applyObjectSettings(*m, record.drawables, record.offscreens, &itemName);
}

int Item::relativeDrawOrder() const
{
    if (d->receivedRelativeOrder)
        return *d->receivedRelativeOrder;
    Model* holder = attachedModel();
    return holder ? drawOrder() - holder->drawOrder() : 0;
}

int Item::order() const
{
    return std::clamp(relativeDrawOrder(), int(std::numeric_limits<qint16>::min()),
                      int(std::numeric_limits<qint16>::max()));
}

void Item::setReceivedRelativeOrder(int order)
{
    d->receivedRelativeOrder = order;
}

QList<std::tuple<float, float, float>> Item::parameterRanges() const
{
    QList<std::tuple<float, float, float>> ranges;
    if (Model* m = d->model) {
        for (const Framework::Parameter* p : m->parameters()) {
            if (p)
                ranges.append({p->hasBaseValue() ? p->baseValue() : p->value(), p->maximumValue(), p->minimumValue()});
        }
    } else if (Image* i = d->image) {
        ranges.append({float(i->currentFrame()), float(i->images().size()), 0.0f});
    }
    return ranges;
}

void Item::setCollaboration(int linkId, Model* ownerModel)
{
    qDebug() << "set collaboration" << linkId << (ownerModel ? qint64(ownerModel->id()) : qint64(-1));
    setVisible(false);
    d->collaborationLinkId = linkId;
    if (Model* m = d->model) {
        if (Framework::Physics* physics = m->physics())
            physics->setEnabled(false);
        m->setCollaborationMode(1);
        m->setIdleMotionEnabled(false);
    } else if (Image* i = d->image) {
        i->setFps(0.0f);
    }
    setOwnerModel(ownerModel);
}

void Item::setOwnerModel(Model* model)
{
    disconnect(d->ownerMoves);
    d->ownerModel = model;
    // The item moves with its owner model at once, not only at the next frame.
    if (model && d->collaborationLinkId)
        d->ownerMoves = connect(model, &Framework::Model::localMatrixChanged, this, [this] { applyOwnerMatrix(); });
}

std::optional<int> Item::collaborationLinkId() const
{
    return d->collaborationLinkId;
}

ModelId Item::ownerModelId() const
{
    Model* owner = d->ownerModel;
    return owner ? ModelId(owner->id()) : -1;
}

Model* Item::ownerModel() const
{
    return d->ownerModel;
}

bool Item::pushMatrixSample(const QMatrix4x4& matrix, qint64 time)
{
    return d->matrixSamples.push(QList<float>(matrix.constData(), matrix.constData() + 16), time);
}

bool Item::pushValueSample(const QList<float>& values, qint64 time)
{
    if (Image* i = d->image; i && !values.isEmpty()) {
        // A frame number the picture does not have would show nothing; it is refused here.
        const float frame = std::round(values.first());
        if (!(frame >= 0.0f && frame < float(i->images().size())))
            return false;
    }
    return d->valueSamples.push(values, time);
}

bool Item::pushPartOpacitySample(const QList<float>& values, qint64 time)
{
    return d->partOpacitySamples.push(values, time);
}

void Item::applyOwnerMatrix()
{
    if (!isModelId(ownerModelId()))
        return;
    const QList<float> values = d->matrixSamples.current(Framework::TrackingClock::nowTicks());
    Model* owner = attachedModel();
    if (values.size() != 16 || !owner)
        return;
    const QMatrix4x4 received(values.constData());
    const QMatrix4x4 r = received.transposed();
    QMatrix4x4 m = owner->localMatrix() * owner->collaborationMatrix().inverted() * r;
    m(2, 3) = transformMatrix()(2, 3);
    setMatrixFromOwner(m);
}

void Item::setMatrixFromOwner(const QMatrix4x4& matrix)
{
    if (Framework::ItemBehavior* b = d->itemBehavior)
        b->resetFollowTransform();
    setTransformMatrix(matrix);
}

void Item::playReceived()
{
    const qint64 now = Framework::TrackingClock::nowTicks();
    if (Model* m = d->model) {
        const QList<float> values = d->valueSamples.current(now);
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (Framework::Parameter* p = m->parameterAt(int(i)))
                p->setBaseValue(values[i]);
        }
        const QList<float> opacities = d->partOpacitySamples.current(now);
        const QList<Framework::Part*> parts = m->parts();
        if (!opacities.isEmpty() && opacities.size() == parts.size()) {
            for (qsizetype i = 0; i < parts.size(); ++i)
                parts[i]->setOpacity(opacities[i]);
        }
    } else if (Image* image = d->image) {
        const QList<float> v = d->valueSamples.nearest(now);
        if (!v.isEmpty())
            image->setCurrentFrame(int(std::lround(v.first())));
    }
}

void Item::update(qint64 timeNs)
{
    applyOwnerMatrix();
    // Only a received item holds samples; a local one skips the reads.
    if (d->collaborationLinkId)
        playReceived();
    if (Model* m = d->model)
        m->update(timeNs, Framework::TrackingClock::nowTicks());
    else if (Image* i = d->image)
        i->update(timeNs);

    Framework::ItemBehavior* b = d->itemBehavior;
    if (!b)
        return;
    Model* holder = b->attachment() ? qobject_cast<Model*>(b->attachment()->host.data()) : nullptr;
    b->update(effectorWeight());
    // A drawable that cannot carry the item any more lets it go; the holder must not keep
    // listing it as attached.
    if (holder && !b->isAttached() && holder->isAttached(this))
        holder->detach(this);
}

QByteArray Item::archiveData() const
{
    return d->archiveData;
}

void Item::setArchiveData(const QByteArray& bytes)
{
    d->archiveData = bytes;
}

} // namespace Vexalo::Orvena::Viza

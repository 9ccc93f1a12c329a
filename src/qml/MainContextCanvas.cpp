// The main window context's canvas: the scene's display item, hit tests and outlines, the mouse
// tracking values, moving, rotating and zooming, selection and attaching items by drop.
#include "qml/MainContextCanvas.h"
#include "qml/MainContextImpl.h"

#include <QDebug>
#include <QEasingCurve>
#include <QQuickItem>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "framework/geometry/Polygons.h"
#include "framework/image/Image.h"
#include "framework/model/Drawable.h"
#include "framework/rendering/RhiTextureItem.h"
#include "framework/rendering/SceneRenderer.h"
#include "framework/rendering/SceneTextureView.h"
#include "framework/transform/InterpolatedTransform2D.h"
#include "tracking/SourceParameters.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace Rendering = Framework::Rendering;

namespace {

constexpr QEasingCurve::Type moveEasing = QEasingCurve::OutQuad;

// Keeps the item at the container's size, from now on.
void fillContainer(QQuickItem* item, QQuickItem* container)
{
    QObject::connect(container, &QQuickItem::widthChanged, item,
                     [item, container] { item->setWidth(container->width()); });
    QObject::connect(container, &QQuickItem::heightChanged, item,
                     [item, container] { item->setHeight(container->height()); });
    item->setSize(container->size());
}

QVector2D vec(QPointF p)
{
    return QVector2D(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

// An id from QML: models 10000..19999, images 20000..29999; anything else names nothing.
std::optional<SceneObjectId> objectIdFromQml(int id)
{
    if (isModelId(id))
        return modelObjectId(id);
    if (isImageId(id))
        return imageObjectId(id);
    return std::nullopt;
}

bool isParticipantModel(const Model* model)
{
    return model && model->participantUserNo() >= 0;
}

// An item that a collaboration peer shares, or a hidden one, is never pointed at.
bool skipped(const Item* item)
{
    return item && (!item->isVisible() || item->collaborationLinkId().has_value());
}

// The object's outline polygons mapped to pixels of the scene picture of that size.
QString svgPath(const QList<QPolygonF>& polygons)
{
    QString path;
    const auto number = [](qreal v) { return QString::number(v, 'g', 6); };
    for (const QPolygonF& polygon : polygons) {
        if (polygon.isEmpty())
            continue;
        path += QLatin1Char('M') + number(polygon.last().x()) + QLatin1Char(' ') + number(polygon.last().y());
        for (const QPointF& p : polygon)
            path += QLatin1Char('L') + number(p.x()) + QLatin1Char(' ') + number(p.y());
    }
    return path;
}

template <typename Map>
QList<QPolygonF> toPixels(const QList<QPolygonF>& polygons, const QSize& size, Map map)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QList<QPolygonF> out;
    out.reserve(polygons.size());
    for (const QPolygonF& polygon : polygons) {
        QPolygonF mapped;
        mapped.reserve(polygon.size());
        for (const QPointF& p : polygon) {
            const QVector2D v = map(QVector2D(p));
            mapped.append(QPointF(w * (v.x() + 1.0) * 0.5, (1.0 - v.y()) * 0.5 * h));
        }
        out.append(mapped);
    }
    return out;
}

QList<QPolygonF> unitSquarePolygons()
{
    return {QPolygonF({QPointF(1, 1), QPointF(1, -1), QPointF(-1, -1), QPointF(-1, 1)})};
}

bool imageHit(const Framework::Image* image, const QVector2D& ndc)
{
    const QVector2D p = image->mapFromView(ndc);
    return p.x() >= -1.0f && p.x() <= 1.0f && p.y() >= -1.0f && p.y() <= 1.0f;
}

// The front-most drawable of the model under the view point, -1 when none.
int hitRenderOrder(const Framework::Model* model, const QVector2D& ndc)
{
    const Framework::Drawable* drawable = model->topmostDrawableAt(model->mapFromView(ndc), false, true, true);
    return drawable ? drawable->renderOrder() : -1;
}

} // namespace

void MainContext::setUpCanvas()
{
    canvas = std::make_unique<Canvas>();
}

// --- The display item ---

void MainContext::createRhiTextureItem(QQuickItem* container, QQuickItem* shownIn)
{
    Scene* scene = this->scene();
    if (!scene) {
        qWarning() << "Failed to setup RhiTextureItem! No scene!";
        return;
    }
    // The scene's own renderer, the one its effects, masks and pictures are set up on.
    Rendering::SceneRenderer* renderer = scene->renderer();
    if (!renderer) {
        qWarning() << "Failed to setup RhiTextureItem! No SceneRenderer found!";
        return;
    }
    if (!container)
        return;
    auto* item = new Rendering::RhiTextureItem();
    item->setParent(container);
    connect(this, &MainContext::renderSizeFixedChanged, item, &Rendering::RhiTextureItem::setRenderSizeFixed);
    connect(item, &QQuickItem::widthChanged, this,
            [this, item] { setViewportWidth(static_cast<int>(item->renderSize().width())); });
    connect(item, &QQuickItem::heightChanged, this,
            [this, item] { setViewportHeight(static_cast<int>(item->renderSize().height())); });
    connect(item, &Rendering::RhiTextureItem::renderSizeFixedChanged, this, [this, item] {
        setViewportWidth(static_cast<int>(item->renderSize().width()));
        setViewportHeight(static_cast<int>(item->renderSize().height()));
    });
    item->setParentItem(container);
    fillContainer(item, container);
    if (item->setSceneRenderer(renderer))
        connect(d->core, &VizaCore::updated, item, &QQuickItem::update);
    else
        qWarning() << "Failed to setup RhiTextureItem! SceneRenderer is not set!";
    d->sceneItem = item;
    if (!shownIn)
        return;
    // The picture shown where the effect stacks take it, without a copy of its own each frame.
    auto* view = new Rendering::SceneTextureView(shownIn);
    fillContainer(view, shownIn);
    view->setSource(item);
    d->sceneView = view;
}

void MainContext::setViewportWidth(int width)
{
    if (Scene* scene = this->scene())
        scene->setWidth(width);
}

void MainContext::setViewportHeight(int height)
{
    if (Scene* scene = this->scene())
        scene->setHeight(height);
}

void MainContext::setRenderSizeFixed(bool fixed)
{
    emit renderSizeFixedChanged(fixed);
}

// --- Hit tests ---

namespace {

// Pre-selects what a hit found: the whole selection when the hit object is part of it.
void preSelectModel(Scene* scene, Model* model)
{
    scene->clearPreSelection();
    const ModelId id = model->id();
    if (scene->isModelSelected(id))
        scene->setModelPreSelection(scene->selectedModelIds());
    else
        scene->preSelectModel(id);
}

void preSelectItem(Scene* scene, Item* item)
{
    scene->clearPreSelection();
    Model* holder = scene->attachedToModel(item->sceneObjectId());
    if (holder && item->isLocked()) {
        preSelectModel(scene, holder);
        return;
    }
    if (scene->isItemSelected(item->sceneObjectId()))
        scene->setItemPreSelection(scene->selectedItemIds());
    else
        scene->preSelectItem(item->sceneObjectId());
}

struct Layered
{
    int order;
    Framework::SceneObject object;
};

} // namespace

bool MainContext::hitTest(QPointF point)
{
    Scene* scene = this->scene();
    if (!scene)
        return false;
    const QVector2D ndc = vec(point);
    try {
        const QList<Framework::SceneObject> ordered =
            scene->orderedObjects(Framework::DrawOrderDescending, Framework::All);
        // Objects drawn among a model's drawables are tested only through that model.
        QHash<quint64, QList<Layered>> interlayers;
        QHash<quint64, QList<Layered>> wraps;
        QList<Framework::SceneObject> top;
        for (const Framework::SceneObject& object : ordered) {
            qint64 interlayerTarget = -1;
            int interlayerOrder = 0;
            qint64 wrapTarget = -1;
            int wrapOrder = 0;
            if (const Framework::Model* m = object.model()) {
                interlayerTarget = m->interlayerTargetModelId();
                interlayerOrder = m->interlayerOrder();
                wrapTarget = m->wrapTargetModelId();
                wrapOrder = m->wrapOrder();
            } else if (const Framework::Image* i = object.image()) {
                interlayerTarget = static_cast<qint64>(i->interlayerTargetModelId());
                interlayerOrder = i->interlayerOrder();
            }
            if (isModelId(interlayerTarget))
                interlayers[static_cast<quint64>(interlayerTarget)].append({interlayerOrder, object});
            else if (isModelId(wrapTarget))
                wraps[static_cast<quint64>(wrapTarget)].append({wrapOrder, object});
            else
                top.append(object);
        }
        const auto itemOf = [scene](const Framework::SceneObject& object) {
            return scene->findItem(Framework::SceneObjectId{object.kind(), object.id()});
        };
        const auto objectHit = [&](const Framework::SceneObject& object) {
            if (const Framework::Model* m = object.model())
                return hitRenderOrder(m, ndc) >= 0;
            const Framework::Image* i = object.image();
            return i && imageHit(i, ndc);
        };
        const auto preSelect = [&](const Framework::SceneObject& object) {
            if (Item* item = itemOf(object))
                preSelectItem(scene, item);
            else if (auto* m = qobject_cast<Model*>(object.model()))
                preSelectModel(scene, m);
        };

        for (const Framework::SceneObject& object : std::as_const(top)) {
            if (skipped(itemOf(object)))
                continue;
            Item* fallback = nullptr;
            for (const Layered& entry : wraps.value(object.id())) {
                Item* item = itemOf(entry.object);
                const Framework::Model* m = entry.object.model();
                if (!m || skipped(item))
                    continue;
                const int order = hitRenderOrder(m, ndc);
                if (order < 0)
                    continue;
                if (order >= entry.order && item) {
                    preSelectItem(scene, item);
                    return true;
                }
                fallback = item;
            }
            int hitOrder = -1;
            bool hit = false;
            if (const Framework::Model* m = object.model()) {
                hitOrder = hitRenderOrder(m, ndc);
                hit = hitOrder >= 0;
            } else if (const Framework::Image* i = object.image()) {
                if (imageHit(i, ndc)) {
                    preSelect(object);
                    return true;
                }
            }
            QList<Layered> layered = interlayers.value(object.id());
            std::stable_sort(layered.begin(), layered.end(),
                             [](const Layered& a, const Layered& b) { return a.order > b.order; });
            for (const Layered& entry : std::as_const(layered)) {
                if (entry.order <= hitOrder)
                    break;
                if (skipped(itemOf(entry.object)))
                    continue;
                if (objectHit(entry.object)) {
                    preSelect(entry.object);
                    return true;
                }
            }
            if (hit) {
                preSelect(object);
                return true;
            }
            if (fallback) {
                preSelectItem(scene, fallback);
                return true;
            }
        }
        scene->clearPreSelection();
        return false;
    } catch (const std::exception& e) {
        qCritical() << e.what();
        qCritical() << "Failed to hit test!!";
        return false;
    }
}

namespace {

// The model whose drawables the drawable editor points at: the current item's model, else the
// scene's current model.
Model* drawableTarget(Scene* scene)
{
    if (Item* item = scene->selectedItem(); item && item->model())
        return item->model();
    return scene->currentModel();
}

} // namespace

QString MainContext::hitTestDrawable(QPointF point)
{
    Scene* scene = this->scene();
    Model* model = scene ? drawableTarget(scene) : nullptr;
    if (!model)
        return {};
    try {
        const Framework::Drawable* drawable =
            model->topmostDrawableAt(model->mapFromView(vec(point)), true, true, false);
        return drawable ? drawable->id() : QString();
    } catch (const std::exception& e) {
        qCritical() << e.what();
        qCritical() << "Failed to hit test!!";
        return {};
    }
}

QStringList MainContext::hitTestDrawables(QPointF point)
{
    Scene* scene = this->scene();
    Model* model = scene ? drawableTarget(scene) : nullptr;
    if (!model)
        return {};
    try {
        QList<Framework::Drawable*> found = model->hitAreasAt(model->mapFromView(vec(point)), true, true, false);
        std::stable_sort(found.begin(), found.end(), [](const Framework::Drawable* a, const Framework::Drawable* b) {
            return a->renderOrder() > b->renderOrder();
        });
        QStringList ids;
        for (const Framework::Drawable* drawable : std::as_const(found))
            ids.append(drawable->id());
        return ids;
    } catch (const std::exception& e) {
        qCritical() << e.what();
        qCritical() << "Failed to hit test!!";
        return {};
    }
}

// --- Outlines ---

namespace {

enum class Outline
{
    Shown,
    ShownWithoutHitAreas,
    Listed,
    AllDrawables,
};

QList<QPolygonF> modelPolygons(const Framework::Model* model, Outline kind, const QStringList& ids)
{
    switch (kind) {
    case Outline::Shown:
        return model->hitAreaPolygons(true);
    case Outline::ShownWithoutHitAreas:
        return model->hitAreaPolygons(false);
    case Outline::Listed: {
        QList<QPolygonF> polygons;
        for (const QString& id : ids)
            if (const Framework::Drawable* drawable = model->drawable(id))
                polygons.append(drawable->outlinePolygons());
        return polygons;
    }
    case Outline::AllDrawables: {
        QList<QPolygonF> polygons;
        for (const Framework::Drawable* drawable : model->drawables())
            polygons.append(drawable->outlinePolygons());
        return polygons;
    }
    }
    return {};
}

QString objectOutline(Scene* scene, const std::optional<SceneObjectId>& id, Outline kind,
                      const QStringList& ids = {})
{
    if (!scene || !id)
        return {};
    const Framework::SceneObject object = scene->object(*id);
    const QSize size = scene->size();
    if (const Framework::Model* model = object.model()) {
        const QList<QPolygonF> united = Framework::unitePolygons(modelPolygons(model, kind, ids));
        return svgPath(toPixels(united, size, [model](const QVector2D& p) { return model->mapToView(p); }));
    }
    if (const Framework::Image* image = object.image()) {
        if (kind == Outline::Listed || kind == Outline::AllDrawables)
            return {};
        return svgPath(toPixels(unitSquarePolygons(), size, [image](const QVector2D& p) { return image->mapToView(p); }));
    }
    return {};
}

} // namespace

QString MainContext::polygonEdgesSvg(int sceneObjectId)
{
    return objectOutline(this->scene(), objectIdFromQml(sceneObjectId), Outline::Shown);
}

QString MainContext::allHitAreaEdgesSvg(int sceneObjectId)
{
    return objectOutline(this->scene(), objectIdFromQml(sceneObjectId),
                         Outline::ShownWithoutHitAreas);
}

QString MainContext::drawablesEdgesSvg(int sceneObjectId, const QStringList& ids)
{
    return objectOutline(this->scene(), objectIdFromQml(sceneObjectId), Outline::Listed, ids);
}

QString MainContext::allDrawablesEdgesSvg(int sceneObjectId)
{
    return objectOutline(this->scene(), objectIdFromQml(sceneObjectId),
                         Outline::AllDrawables);
}

QString MainContext::highlightPolygonEdgesSvg()
{
    Scene* scene = this->scene();
    if (!scene || !scene->highlightObjectId())
        return {};
    return objectOutline(scene, scene->highlightObjectId(), Outline::Shown);
}

QString MainContext::highlightDrawableSvg(const QString& id)
{
    Scene* scene = this->scene();
    Model* model = scene ? drawableTarget(scene) : nullptr;
    const Framework::Drawable* drawable = model ? model->drawable(id) : nullptr;
    if (!drawable)
        return {};
    return svgPath(toPixels(drawable->outlinePolygons(), scene->size(),
                            [model](const QVector2D& p) { return model->mapToView(p); }));
}

QString MainContext::highlightDrawablesSvg(const QStringList& ids)
{
    Scene* scene = this->scene();
    Model* model = scene ? drawableTarget(scene) : nullptr;
    if (!model)
        return {};
    return objectOutline(scene, modelObjectId(model->id()), Outline::Listed, ids);
}

QString MainContext::highlightObject() const
{
    Scene* scene = this->scene();
    const std::optional<SceneObjectId> id = scene ? scene->highlightObjectId() : std::nullopt;
    if (!id)
        return {};
    const auto n = static_cast<qint64>(id->id);
    if ((id->kind == Framework::SceneObject::ModelKind && isModelId(n)) ||
        (id->kind == Framework::SceneObject::ImageKind && isImageId(n)))
        return QString::number(n);
    return {};
}

void MainContext::resetHighlightObject()
{
    if (Scene* scene = this->scene())
        scene->clearHighlightObjectId();
}

namespace {

void sendMouseValue(Scene* scene, const QString& name, double value)
{
    if (!scene)
        return;
    Framework::SourceParameters values{{name, static_cast<float>(value)}};
    SampleStamp stamp;
    stamp.time = Framework::TrackingClock::nowTicks();
    stamp.weight = 1.0f;
    for (Model* model : scene->allModels())
        model->pushSourceValues(QStringLiteral("Mouse"), values, stamp);
}

} // namespace

void MainContext::setNormalizedMouseX(double x)
{
    sendMouseValue(this->scene(), QStringLiteral("MouseX"), x);
}

void MainContext::setNormalizedMouseY(double y)
{
    sendMouseValue(this->scene(), QStringLiteral("MouseY"), y);
}

// --- Moving, rotating, zooming ---

namespace {

// Each chosen object with its transform and the view point mapped into its space. Selected
// items when there are any (locked ones stay), else the selected models.
template <typename Change>
void changeSelected(Scene* scene, float delayMs, Change change)
{
    const QList<Item*> items = scene->selectedItems();
    if (!items.isEmpty()) {
        for (Item* item : items) {
            if (!item || item->isLocked() || !item->transform())
                continue;
            const auto local = [item](QVector2D p) { return item->mapToLocal(item->mapPoint(p)); };
            change(*item->transform(), local, delayMs);
        }
        return;
    }
    for (Model* model : scene->selectedModels()) {
        if (!model)
            continue;
        const auto local = [model](QVector2D p) { return model->mapToLocal(model->mapFromView(p)); };
        change(model->transform(), local, isParticipantModel(model) ? 0.0f : delayMs);
    }
}

QVector2D sceneLocal(const Scene* scene, QVector2D p)
{
    return scene->localMatrix().map(QVector3D(scene->mapFromView(p), 0.0f)).toVector2D();
}

} // namespace

void MainContext::move(QPointF current, QPointF last)
{
    Scene* scene = this->scene();
    if (!scene)
        return;
    const float delay = static_cast<float>(d->core->settings()->moveDelayMs());
    try {
        changeSelected(scene, delay, [&](Framework::InterpolatedTransform2D& t, auto local, float ms) {
            t.translate(local(vec(current)) - local(vec(last)), ms, moveEasing);
        });
    } catch (const std::exception& e) {
        qCritical() << e.what() << "Failed to move!!";
    }
}

void MainContext::moveScene(QPointF current, QPointF last)
{
    Scene* scene = this->scene();
    if (!scene)
        return;
    try {
        scene->translate(sceneLocal(scene, vec(current)) - sceneLocal(scene, vec(last)));
    } catch (const std::exception& e) {
        qCritical() << e.what() << "Failed to move!!";
    }
}

void MainContext::rotate(float degree, QPointF center)
{
    Scene* scene = this->scene();
    if (!scene)
        return;
    const float delay = static_cast<float>(d->core->settings()->moveDelayMs());
    const float radians = degree * 0.017453292f;
    try {
        changeSelected(scene, delay, [&](Framework::InterpolatedTransform2D& t, auto local, float ms) {
            t.rotate(radians, local(vec(center)), ms, moveEasing);
        });
    } catch (const std::exception& e) {
        qCritical() << e.what() << "Failed to rotate!!";
    }
}

void MainContext::zoom(float scale, QPointF center)
{
    Scene* scene = this->scene();
    if (!scene)
        return;
    const float delay = static_cast<float>(d->core->settings()->moveDelayMs());
    try {
        changeSelected(scene, delay, [&](Framework::InterpolatedTransform2D& t, auto local, float ms) {
            t.zoom(scale, local(vec(center)), ms, moveEasing);
        });
    } catch (const std::exception& e) {
        qCritical() << e.what() << "Failed to zoom!!";
    }
}

void MainContext::zoomScene(float scale, QPointF center)
{
    Scene* scene = this->scene();
    if (!scene)
        return;
    try {
        scene->zoom(scale, sceneLocal(scene, vec(center)));
    } catch (const std::exception& e) {
        qCritical() << e.what() << "Failed to zoom!!";
    }
}

void MainContext::reset()
{
    Scene* scene = this->scene();
    if (!scene)
        return;
    if (const QList<Item*> items = scene->selectedItems(); !items.isEmpty()) {
        for (Item* item : items)
            item->resetTransform();
        return;
    }
    for (Model* model : scene->selectedModels())
        model->resetTransform();
}

void MainContext::resetAll()
{
    Scene* scene = this->scene();
    if (!scene)
        return;
    scene->setTransform(QMatrix4x4());
    for (Model* model : scene->models())
        model->transform().setTransform(Framework::Transform2D());
    for (Item* item : scene->items()) {
        if (scene->attachedToModel(item->sceneObjectId()))
            continue;
        item->setTransformMatrix(QMatrix4x4());
        if (Framework::InterpolatedTransform2D* t = item->transform()) {
            Framework::Transform2D half = t->currentTransform();
            half.scale *= 0.5f;
            t->setTransform(half, 0.0f);
        }
    }
}

// --- Selection and attaching ---

void MainContext::updateSelection()
{
    if (Scene* scene = this->scene())
        scene->applyPreSelection();
}

void MainContext::selectCurrentModel()
{
    Scene* scene = this->scene();
    if (Model* model = scene ? scene->currentModel() : nullptr)
        scene->selectModel(model->id());
}

void MainContext::detachSelectedItems()
{
    Scene* scene = this->scene();
    if (!scene)
        return;
    scene->detachSelectedItems();
    emit itemAttachChanged();
}

void MainContext::clearItemSelection()
{
    if (Scene* scene = this->scene())
        scene->setItemSelection({});
}

void MainContext::updateItemAttach(QPointF point)
{
    Scene* scene = this->scene();
    Item* item = scene ? scene->selectedItem() : nullptr;
    if (!item || item->isLocked() || !item->isVisible() || !item->isAttachable())
        return;
    qDebug() << "updateItemAttach" << point;
    try {
        if (Model* holder = scene->attachedToModel(item->sceneObjectId())) {
            holder->detach(item);
            emit itemAttachChanged();
        }
        for (const Framework::SceneObject& object :
             scene->orderedObjects(Framework::DrawOrderDescending, Framework::NonItems)) {
            auto* model = qobject_cast<Model*>(object.model());
            if (!model)
                continue;
            const QString target = model->attachAt(item, vec(point));
            if (!target.isEmpty()) {
                qDebug() << "hit" << model->displayName() << target;
                emit itemAttachChanged();
                return;
            }
        }
    } catch (const std::exception& e) {
        qCritical() << e.what() << "Failed to attach item!!";
    }
}

void MainContext::updateItemScalingCenter(QPointF point)
{
    Scene* scene = this->scene();
    Item* item = scene ? scene->selectedItem() : nullptr;
    if (!item || !item->transform())
        return;
    const QMatrix4x4 before = item->matrix();
    item->setScalingCenter(item->mapPoint(vec(point)));
    const QMatrix4x4 after = item->matrix();
    item->transform()->translate(QVector2D(before(0, 3) - after(0, 3), before(1, 3) - after(1, 3)), 0.0f, moveEasing);
}

} // namespace Vexalo::Orvena::Viza::Qml

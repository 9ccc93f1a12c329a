#include "framework/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <QtDebug>

#include "framework/image/Image.h"
#include "framework/item/ItemBehavior.h"
#include "framework/model/Model.h"
#include "framework/rendering/delegates/SceneRendererDelegate.h"
#include "framework/transform/Transform2D.h"

namespace Vexalo::Orvena::Framework {

namespace {

// Scene ids come from one process-wide counter that only grows: 0 to 9999.
constexpr quint64 kSceneIdEnd = 10000;
quint64 g_nextSceneId = 0;

quint64 takeSceneId()
{
    if (g_nextSceneId >= kSceneIdEnd) {
        qCritical("ID overflow: every scene id of this run is used; no further scene can be made");
        throw std::runtime_error("ID overflow");
    }
    return g_nextSceneId++;
}

} // namespace

Scene::Scene(QObject* parent) : QObject(parent), m_id(takeSceneId()) {}

Scene::~Scene()
{
    // The children go after this; their destruction must not reach the list.
    for (QObject* child : children())
        disconnect(child, nullptr, this, nullptr);
    m_rendererDelegate.reset();
    m_objects.clear();
}

void Scene::add(const SceneObject& object)
{
    QObject* added = object.qobject();
    added->setParent(this);
    m_objects.append(object);
    connect(added, &QObject::destroyed, this, [this](QObject* gone) {
        for (qsizetype i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i].qobject() == gone) {
                m_objects.removeAt(i);
                return;
            }
        }
    });
    emit this->added(object);
    emit countChanged(static_cast<int>(m_objects.size()));
}

Model* Scene::addModel(Model* model)
{
    add(SceneObject(model));
    return model;
}

Image* Scene::addImage(Image* image)
{
    add(SceneObject(image));
    return image;
}

void Scene::remove(int kind, quint64 id)
{
    for (qsizetype i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].kind() == kind && m_objects[i].id() == id) {
            m_objects.removeAt(i);
            emit countChanged(static_cast<int>(m_objects.size()));
            return;
        }
    }
}

void Scene::removeModel(Model* model)
{
    if (model)
        remove(SceneObject::ModelKind, model->id());
}

void Scene::removeImage(Image* image)
{
    if (image)
        remove(SceneObject::ImageKind, image->id());
}

SceneObject Scene::object(const SceneObjectId& id) const
{
    for (const SceneObject& object : m_objects)
        if (object.id() == id.id)
            return object;
    return {};
}

QObject* Scene::findObjectById(const SceneObjectId& id) const
{
    return object(id).qobject();
}

QList<Model*> Scene::models() const
{
    QList<Model*> models;
    for (const SceneObject& object : m_objects)
        if (Model* model = object.model())
            models.append(model);
    return models;
}

QList<Image*> Scene::images() const
{
    QList<Image*> images;
    for (const SceneObject& object : m_objects)
        if (Image* image = object.image())
            images.append(image);
    return images;
}

bool Scene::keeps(const SceneObject& object, int filter) const
{
    if (filter != NonItems && filter != Items)
        return true;
    const bool item = object.qobject() && object.qobject()->findChild<ItemBehavior*>() != nullptr;
    return filter == Items ? item : !item;
}

QList<SceneObject> Scene::orderedObjects(int sort, int filter) const
{
    QList<SceneObject> result;
    for (const SceneObject& object : m_objects)
        if (keeps(object, filter))
            result.append(object);
    // Stable, so that objects of equal draw order always come out in list order.
    switch (sort) {
    case DrawOrderAscending:
        std::stable_sort(result.begin(), result.end(),
                         [](const SceneObject& a, const SceneObject& b) { return a.drawOrder() < b.drawOrder(); });
        break;
    case DrawOrderDescending:
        std::stable_sort(result.begin(), result.end(),
                         [](const SceneObject& a, const SceneObject& b) { return a.drawOrder() > b.drawOrder(); });
        break;
    case Reversed:
        std::reverse(result.begin(), result.end());
        break;
    default:
        break;
    }
    return result;
}

QList<Model*> Scene::models(int sort, int filter) const
{
    QList<Model*> models;
    for (const SceneObject& object : orderedObjects(sort, filter))
        if (Model* model = object.model())
            models.append(model);
    return models;
}

int Scene::modelCount(int filter) const
{
    int count = 0;
    for (const SceneObject& object : m_objects)
        count += object.kind() == SceneObject::ModelKind && keeps(object, filter);
    return count;
}

int Scene::imageCount(int filter) const
{
    int count = 0;
    for (const SceneObject& object : m_objects)
        count += object.kind() == SceneObject::ImageKind && keeps(object, filter);
    return count;
}

int Scene::maxDrawOrder() const
{
    int highest = -1;
    bool any = false;
    for (const SceneObject& object : m_objects) {
        highest = any ? std::max(highest, object.drawOrder()) : object.drawOrder();
        any = true;
    }
    return any ? highest : -1;
}

void Scene::moveDrawOrder(int from, int to)
{
    const QList<SceneObject> ordered = orderedObjects(DrawOrderAscending, All);
    for (const SceneObject& object : ordered) {
        const int order = object.drawOrder();
        if (order == from)
            object.setDrawOrder(to);
        else if (from < order && order <= to)
            object.setDrawOrder(order - 1);
        else if (to <= order && order < from)
            object.setDrawOrder(order + 1);
    }
    emit objectOrderChanged();
}

void Scene::moveDrawOrders(int from, int to, const std::set<int>& group)
{
    std::vector<std::pair<float, SceneObject>> keyed;
    keyed.reserve(static_cast<std::size_t>(m_objects.size()));
    for (const SceneObject& object : m_objects) {
        const int order = object.drawOrder();
        float key = static_cast<float>(order);
        if (order == from || group.contains(order))
            key = static_cast<float>(to) + 0.001f * static_cast<float>(order);
        else if (from < order && order <= to)
            key = static_cast<float>(order - 1);
        else if (to <= order && order < from)
            key = static_cast<float>(order + 1);
        keyed.emplace_back(key, object);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        keyed[i].second.setDrawOrder(static_cast<int>(i));
    emit objectOrderChanged();
}

void Scene::moveObject(const SceneObjectId& moving, const SceneObjectId& target)
{
    const SceneObject a = object(moving);
    const SceneObject b = object(target);
    // An id of no object of the scene moves nothing.
    if (!a.qobject() || !b.qobject())
        return;
    moveDrawOrder(a.drawOrder(), b.drawOrder());
}

void Scene::reorderObjects(const SceneObjectId& moving, const SceneObjectId& target,
                           const std::set<SceneObjectId>& group)
{
    const SceneObject a = object(moving);
    const SceneObject b = object(target);
    if (!a.qobject() || !b.qobject())
        return;
    std::set<int> orders;
    for (const SceneObjectId& member : group) {
        if (member.id == moving.id || member.id == target.id)
            continue;
        const SceneObject found = object(member);
        if (found.qobject())
            orders.insert(found.drawOrder());
    }
    moveDrawOrders(a.drawOrder(), b.drawOrder(), orders);
}

void Scene::setRendererDelegate(std::unique_ptr<SceneRendererDelegate> delegate)
{
    m_rendererDelegate = std::move(delegate);
}

QMatrix4x4 Scene::localMatrix() const
{
    return m_rendererDelegate ? m_rendererDelegate->localMatrix() : QMatrix4x4();
}

QMatrix4x4 Scene::mvpMatrix() const
{
    return m_rendererDelegate ? m_rendererDelegate->mvpMatrix() : QMatrix4x4();
}

QVector2D Scene::mapFromView(const QVector2D& point) const
{
    return m_rendererDelegate ? m_rendererDelegate->mapFromView(point) : QVector2D(0.0f, 0.0f);
}

QVector2D Scene::mapToWorld(const QVector2D& point) const
{
    return m_rendererDelegate ? m_rendererDelegate->mapToWorld(point) : QVector2D(0.0f, 0.0f);
}

template <class Change>
bool Scene::changeView(bool finiteInput, Change change)
{
    if (!m_rendererDelegate)
        return true;
    if (!finiteInput)
        return false;
    const QMatrix4x4 before = localMatrix();
    change(*m_rendererDelegate);
    // A step from finite values can still overflow, or go beyond what a placement takes.
    if (!isPlaceable(localMatrix())) {
        m_rendererDelegate->setMatrix(before);
        return false;
    }
    emit localMatrixChanged(localMatrix());
    return true;
}

bool Scene::translate(const QVector2D& delta)
{
    return changeView(isFinite(delta), [&](SceneRendererDelegate& view) { view.translate(delta); });
}

bool Scene::zoom(float factor, const QVector2D& centre)
{
    return changeView(std::isfinite(factor) && isFinite(centre),
                      [&](SceneRendererDelegate& view) { view.zoom(factor, centre); });
}

bool Scene::rotate(float degrees, const QVector2D& centre)
{
    return changeView(std::isfinite(degrees) && isFinite(centre),
                      [&](SceneRendererDelegate& view) { view.rotate(degrees, centre); });
}

bool Scene::setTransform(const QMatrix4x4& matrix)
{
    return changeView(isPlaceable(matrix), [&](SceneRendererDelegate& view) { view.setMatrix(matrix); });
}

} // namespace Vexalo::Orvena::Framework

#pragma once
#include <memory>
#include <set>

#include <QColor>
#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QVector2D>

#include "framework/scene/SceneObject.h"

namespace Vexalo::Orvena::Framework {

class SceneRendererDelegate;

// The models and images of one scene, under their ids, stacked by their own draw orders
// (higher on top), with the scene's transform held by the renderer attached to it. Objects
// added become the scene's children. GUI thread only.
class Scene : public QObject
{
    Q_OBJECT

public:
    // Throws std::runtime_error "ID overflow" once 10000 scenes have been made in the process.
    explicit Scene(QObject* parent = nullptr);
    ~Scene() override;

    SceneId id() const { return m_id; }

    Model* addModel(Model* model);
    Image* addImage(Image* image);
    // Takes the object out of the list; it stays the scene's child.
    void removeModel(Model* model);
    void removeImage(Image* image);

    QList<SceneObject> objects() const { return m_objects; }
    // The first object whose id is the number; a reference to nothing when none is.
    SceneObject object(const SceneObjectId& id) const;
    QObject* findObjectById(const SceneObjectId& id) const;
    QList<Model*> models() const;
    QList<Image*> images() const;
    // Filtered, then ordered; objects of equal draw order keep their list order.
    QList<Model*> models(int sort, int filter) const;
    QList<SceneObject> orderedObjects(int sort, int filter) const;
    int modelCount(int filter) const;
    int imageCount(int filter) const;
    // -1 for an empty scene.
    int maxDrawOrder() const;

    // Drags one object onto another's place; the others close the gap.
    void moveObject(const SceneObjectId& moving, const SceneObjectId& target);
    // Drags a selection together onto the target's place and numbers everything from 0.
    void reorderObjects(const SceneObjectId& moving, const SceneObjectId& target, const std::set<SceneObjectId>& group);
    void moveDrawOrder(int from, int to);
    void moveDrawOrders(int from, int to, const std::set<int>& group);

    SceneRendererDelegate* rendererDelegate() const { return m_rendererDelegate.get(); }
    // Takes over the delegate; the one held before is destroyed.
    void setRendererDelegate(std::unique_ptr<SceneRendererDelegate> delegate);

    // Through the renderer; without one the setters do nothing and the getters answer the
    // identity or (0, 0). A setter refuses a change that would leave the view's matrix holding
    // a value that is no finite number or lies beyond maxPlacement, keeps the view as it was and
    // answers false.
    QMatrix4x4 localMatrix() const;
    QMatrix4x4 mvpMatrix() const;
    QVector2D mapFromView(const QVector2D& point) const;
    QVector2D mapToWorld(const QVector2D& point) const;
    bool translate(const QVector2D& delta);
    bool zoom(float factor, const QVector2D& centre);
    bool rotate(float degrees, const QVector2D& centre);
    bool setTransform(const QMatrix4x4& matrix);

signals:
    void added(Vexalo::Orvena::Framework::SceneObject object);
    void countChanged(int count);
    void localMatrixChanged(QMatrix4x4 matrix);
    void backgroundColorChanged(QColor color);
    void objectOrderChanged();

private:
    void add(const SceneObject& object);
    void remove(int kind, quint64 id);
    bool keeps(const SceneObject& object, int filter) const;
    // Applies a change of the view when the input is finite and so is the result.
    template <class Change>
    bool changeView(bool finiteInput, Change change);

    const SceneId m_id;
    QList<SceneObject> m_objects;
    std::unique_ptr<SceneRendererDelegate> m_rendererDelegate;
};

// Ordered by number, as they compare, so ids can form a set.
inline bool operator<(const SceneObjectId& a, const SceneObjectId& b)
{
    return a.id < b.id;
}

} // namespace Vexalo::Orvena::Framework

#pragma once
#include <variant>

#include <QMetaType>
#include <QtGlobal>

namespace Vexalo::Orvena::Framework {

class Image;
class Model;

using SceneId = quint64;
using ModelId = quint64;

// One model (kind 0) or image (kind 1) of a scene; not owned. Equal when kind and object
// are. A default value is kind 0 without a model.
struct SceneObject
{
    enum Kind { ModelKind = 0, ImageKind = 1 };

    SceneObject() = default;
    SceneObject(Model* model) : object(model) {}
    SceneObject(Image* image) : object(image) {}

    int kind() const { return static_cast<int>(object.index()); }
    Model* model() const;
    Image* image() const;
    // The model or image; null for a reference to nothing.
    QObject* qobject() const;
    // The object's id; 0 for a reference to nothing.
    quint64 id() const;
    int drawOrder() const;
    void setDrawOrder(int order) const;

    friend bool operator==(const SceneObject&, const SceneObject&) = default;

    std::variant<Model*, Image*> object{static_cast<Model*>(nullptr)};
};

// The id of a scene object with its kind. Two ids are equal when their numbers are: the
// number ranges of the kinds do not overlap, so the kind adds nothing to a comparison.
struct SceneObjectId
{
    int kind = SceneObject::ModelKind;
    quint64 id = 0;

    friend bool operator==(const SceneObjectId& a, const SceneObjectId& b) { return a.id == b.id; }
};

// Which objects a query keeps: all, those that are not items, or items only (any other
// value: all).
enum SceneObjectFilter { All = 0, NonItems = 1, Items = 2 };

// The order of a query's result (3 and any other value: list order).
enum SceneObjectSort { ListOrder = 0, DrawOrderAscending = 1, DrawOrderDescending = 2, Reversed = 4 };

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::SceneObject)
Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::SceneObjectId)

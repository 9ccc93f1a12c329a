#pragma once
#include <variant>

#include <QObject>

namespace Vexalo::Orvena::Framework {

class Image;
class Model;

// A model (kind 0) or an image (kind 1) used as a scene item; not owned. Two references are
// equal when they name the same object, whatever their kinds.
struct ItemReference
{
    enum Kind { ModelKind = 0, ImageKind = 1 };

    ItemReference() = default;
    ItemReference(Model* model) : object(model) {}
    ItemReference(Image* image) : object(image) {}

    int kind() const { return static_cast<int>(object.index()); }
    Model* model() const;
    Image* image() const;
    // Throws std::bad_variant_access for a reference in no valid state.
    QObject* qobject() const;

    friend bool operator==(const ItemReference& a, const ItemReference& b) { return a.qobject() == b.qobject(); }

    std::variant<Model*, Image*> object{static_cast<Model*>(nullptr)};
};

} // namespace Vexalo::Orvena::Framework

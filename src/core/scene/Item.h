#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Framework {
class Image;
}

namespace Vexalo::Orvena::Viza {

class Model;

// A scene item: a model or an image placed in a scene, a descendant of the object it wraps.
class Item : public QObject
{
    Q_OBJECT
public:
    explicit Item(Model* model);
    explicit Item(Framework::Image* image);
    ~Item() override;

    // The wrapped model, null when the item holds an image.
    Model* model() const;
    // The wrapped image, null when the item holds a model.
    Framework::Image* image() const;

private:
    QPointer<Model> m_model;
    QPointer<Framework::Image> m_image;
};

} // namespace Vexalo::Orvena::Viza

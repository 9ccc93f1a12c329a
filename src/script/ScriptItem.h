#pragma once
#include <QObject>
#include <QPointer>

#include "framework/image/Image.h"
#include "framework/model/Model.h"

namespace Vexalo::Orvena::Framework {

// A scene item as its scripts see it: the item model or the picture it wraps.
class ScriptItem : public QObject
{
    Q_OBJECT
public:
    ScriptItem(Model* model, QObject* parent);
    ScriptItem(Image* image, QObject* parent);
    ~ScriptItem() override;

    // The wrapped object; null for the other kind and once it is gone.
    Model* model() const { return m_model; }
    Image* image() const { return m_image; }

private:
    QPointer<Model> m_model;
    QPointer<Image> m_image;
};

} // namespace Vexalo::Orvena::Framework

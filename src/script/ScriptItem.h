#pragma once
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/image/Image.h"
#include "framework/model/Model.h"
#include "script/ScriptImage.h"
#include "script/ScriptModel.h"

namespace Vexalo::Orvena::Framework {

// A scene item as its scripts see it: the item model or the picture it wraps.
class ScriptItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Framework::ScriptModel* model READ scriptModel CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Framework::ScriptImage* image READ scriptImage CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    ScriptItem(Model* model, QObject* parent);
    ScriptItem(Image* image, QObject* parent);
    ~ScriptItem() override;

    // The wrapped object; null for the other kind and once it is gone.
    Model* model() const { return m_model; }
    Image* image() const { return m_image; }

    // "Model_N" or "Image_N"; empty once the object is gone.
    QString id() const;
    // "Vexalo" for a model; "Still" or "Animated" for a picture by its frames.
    QString type() const;
    ScriptModel* scriptModel() const;
    ScriptImage* scriptImage() const;
    QString name() const;
    // The model the item is attached to; -1 while it is attached to none.
    qint64 attachedModelId() const;

    // As the image's or the model's own move.
    Q_INVOKABLE bool move(const QJSValue& json);

protected:
    bool event(QEvent* event) override;

private:
    QPointer<Model> m_model;
    QPointer<Image> m_image;
};

} // namespace Vexalo::Orvena::Framework

#pragma once
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/image/Image.h"

namespace Vexalo::Orvena::Framework {

// A scene picture as its scripts see it: its id, name and size, and an animated move.
class ScriptImage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int width READ width CONSTANT)
    Q_PROPERTY(int height READ height CONSTANT)

public:
    ScriptImage(Image* image, QObject* parent);
    ~ScriptImage() override;

    // Null once the picture is gone.
    Image* image() const { return m_image; }

    // "Image_N"; empty once the picture is gone.
    QString id() const;
    QString name() const;
    // The picture's size; 0 before it has one or once it is gone.
    int width() const;
    int height() const;

    // Keys: "X", "Y" ("PositionX", "PositionY" win), "Scale", "Rotation" in degrees, "Delay" in
    // seconds, "Absolute", "InterpolationType"; false without a delegate.
    Q_INVOKABLE bool move(const QJSValue& json);

protected:
    bool event(QEvent* event) override;

private:
    // The picture, or "Image is null" thrown.
    Image* guardedImage() const;

    QPointer<Image> m_image;
};

} // namespace Vexalo::Orvena::Framework

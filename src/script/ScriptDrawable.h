#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/model/Drawable.h"

namespace Vexalo::Orvena::Framework {

// One drawable of a model as its scripts see it: what the last update left of it, its colour
// overrides and the user-data text attached to it.
class ScriptDrawable : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(float opacity READ opacity)
    Q_PROPERTY(int drawOrder READ drawOrder)
    Q_PROPERTY(int renderOrder READ renderOrder)
    Q_PROPERTY(bool isCulling READ isCulling)
    Q_PROPERTY(bool isVisible READ isVisible)
    Q_PROPERTY(QColor multiplyColor READ multiplyColor WRITE writeMultiplyColor)
    Q_PROPERTY(QColor screenColor READ screenColor WRITE writeScreenColor)
    Q_PROPERTY(QColor mocMultiplyColor READ mocMultiplyColor CONSTANT)
    Q_PROPERTY(QColor mocScreenColor READ mocScreenColor CONSTANT)
    Q_PROPERTY(QObject* parentPart READ parentPart CONSTANT)
    Q_PROPERTY(QString userData READ userData CONSTANT)

public:
    ScriptDrawable(Drawable* drawable, QObject* parent);
    ~ScriptDrawable() override;

    Drawable* drawable() const { return m_drawable; }

    QString id() const;
    float opacity() const;
    int drawOrder() const;
    int renderOrder() const;
    bool isCulling() const;
    bool isVisible() const;
    // Invalid while the override is off.
    QColor multiplyColor() const;
    QColor screenColor() const;
    // An invalid colour switches the override off.
    void writeMultiplyColor(const QColor& color);
    void writeScreenColor(const QColor& color);
    QColor mocMultiplyColor() const;
    QColor mocScreenColor() const;
    QObject* parentPart() const;
    QString userData() const;

    QString parentPartId() const;

protected:
    bool event(QEvent* event) override;

private:
    Drawable* guarded() const;

    QPointer<Drawable> m_drawable;
};

} // namespace Vexalo::Orvena::Framework

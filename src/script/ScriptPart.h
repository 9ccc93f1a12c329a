#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/model/Part.h"

namespace Vexalo::Orvena::Framework {

class ScriptDrawable;

// One part of a model as its scripts see it. Parents and children are the wrappers of the same
// model wrapper, found by id at each read.
class ScriptPart : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(float opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(QObject* parentPart READ parentPart CONSTANT)
    Q_PROPERTY(QColor multiplyColor READ multiplyColor WRITE setMultiplyColor)
    Q_PROPERTY(QColor screenColor READ screenColor WRITE setScreenColor)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptDrawable*> drawables READ drawables CONSTANT)
    Q_PROPERTY(QList<Vexalo::Orvena::Framework::ScriptPart*> parts READ parts CONSTANT)

public:
    ScriptPart(Part* part, QObject* parent);
    ~ScriptPart() override;

    Part* part() const { return m_part; }

    QString id() const;
    QString name() const;
    float opacity() const;
    // Into the model's own opacity, unclamped, only on a change.
    void setOpacity(float opacity);
    QObject* parentPart() const;
    // Invalid while the override is off.
    QColor multiplyColor() const;
    QColor screenColor() const;
    // For the part and all under it; an invalid colour switches the override off.
    void setMultiplyColor(const QColor& color);
    void setScreenColor(const QColor& color);
    QList<ScriptDrawable*> drawables() const;
    QList<ScriptPart*> parts() const;

    // The parent part's id; empty for a root part.
    QString parentPartId() const;

protected:
    bool event(QEvent* event) override;

private:
    Part* guarded() const;

    QPointer<Part> m_part;
};

// The first wrapper of the class among the children of `owner` whose id is `id`; none for an
// empty id or without an owner.
template <class Wrapper>
Wrapper* siblingById(const QObject* owner, const QString& id)
{
    if (!owner || id.isEmpty())
        return nullptr;
    for (QObject* child : owner->children()) {
        auto* wrapper = qobject_cast<Wrapper*>(child);
        if (wrapper && wrapper->id() == id)
            return wrapper;
    }
    return nullptr;
}

} // namespace Vexalo::Orvena::Framework

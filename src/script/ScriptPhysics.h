#pragma once
#include <QObject>
#include <QPointer>
#include <QVector2D>

#include "framework/model/Physics.h"

namespace Vexalo::Orvena::Framework {

// A model's physics as its scripts see it: the gravity and wind its rig uses. The live model
// damps the wind every frame, so a script's wind fades unless written again.
class ScriptPhysics : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVector2D gravity READ gravity WRITE setGravity NOTIFY gravityEdited)
    Q_PROPERTY(QVector2D wind READ wind WRITE setWind NOTIFY windEdited)

public:
    ScriptPhysics(Physics* physics, QObject* parent);
    ~ScriptPhysics() override;

    Physics* physics() const { return m_physics; }

    QVector2D gravity() const;
    QVector2D wind() const;
    // Announced with the written vector, also when it did not change.
    void setGravity(const QVector2D& gravity);
    void setWind(const QVector2D& wind);

signals:
    void gravityEdited(QVector2D);
    void windEdited(QVector2D);

protected:
    bool event(QEvent* event) override;

private:
    Physics* guarded() const;

    QPointer<Physics> m_physics;
};

} // namespace Vexalo::Orvena::Framework

#include "script/ScriptPhysics.h"

#include <stdexcept>

#include "script/ScriptCalls.h"

namespace Vexalo::Orvena::Framework {

ScriptPhysics::ScriptPhysics(Physics* physics, QObject* parent)
    : QObject(parent),
      m_physics(physics)
{}

ScriptPhysics::~ScriptPhysics() = default;

Physics* ScriptPhysics::guarded() const
{
    Physics* physics = m_physics;
    if (!physics)
        throw std::runtime_error("Physics is null");
    return physics;
}

QVector2D ScriptPhysics::gravity() const
{
    return memberGuarded(QVector2D(), [this] { return guarded()->gravity(); });
}

QVector2D ScriptPhysics::wind() const
{
    return memberGuarded(QVector2D(), [this] { return guarded()->wind(); });
}

void ScriptPhysics::setGravity(const QVector2D& gravity)
{
    memberGuardedDo([&] {
        guarded()->setGravity(gravity);
        emit gravityEdited(gravity);
    });
}

void ScriptPhysics::setWind(const QVector2D& wind)
{
    memberGuardedDo([&] {
        guarded()->setWind(wind);
        emit windEdited(wind);
    });
}

bool ScriptPhysics::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework

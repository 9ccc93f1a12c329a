#include "script/ScriptDrawable.h"

#include <stdexcept>

#include "framework/model/Part.h"
#include "framework/model/UserData.h"
#include "script/ScriptCalls.h"
#include "script/ScriptPart.h"

namespace Vexalo::Orvena::Framework {

ScriptDrawable::ScriptDrawable(Drawable* drawable, QObject* parent)
    : QObject(parent),
      m_drawable(drawable)
{
    if (drawable)
        setObjectName(drawable->id());
}

ScriptDrawable::~ScriptDrawable() = default;

Drawable* ScriptDrawable::guarded() const
{
    Drawable* drawable = m_drawable;
    if (!drawable)
        throw std::runtime_error("Drawable is null");
    return drawable;
}

QString ScriptDrawable::id() const
{
    return memberGuarded(QString(), [this] { return guarded()->id(); });
}

float ScriptDrawable::opacity() const
{
    return memberGuarded(0.0f, [this] { return guarded()->opacity(); });
}

int ScriptDrawable::drawOrder() const
{
    return memberGuarded(0, [this] { return guarded()->drawOrder(); });
}

int ScriptDrawable::renderOrder() const
{
    return memberGuarded(0, [this] { return guarded()->renderOrder(); });
}

bool ScriptDrawable::isCulling() const
{
    return memberGuarded(false, [this] { return guarded()->isCulling(); });
}

bool ScriptDrawable::isVisible() const
{
    return memberGuarded(false, [this] { return guarded()->isVisible(); });
}

QColor ScriptDrawable::multiplyColor() const
{
    return memberGuarded(QColor(), [this] { return guarded()->multiplyColor().value_or(QColor()); });
}

QColor ScriptDrawable::screenColor() const
{
    return memberGuarded(QColor(), [this] { return guarded()->screenColor().value_or(QColor()); });
}

void ScriptDrawable::writeMultiplyColor(const QColor& color)
{
    memberGuardedDo([&] {
        if (!guarded()->setMultiplyColor(color))
            throwScriptTypeError(QStringLiteral("Drawable.multiplyColor: a colour channel is no finite number"));
    });
}

void ScriptDrawable::writeScreenColor(const QColor& color)
{
    memberGuardedDo([&] {
        if (!guarded()->setScreenColor(color))
            throwScriptTypeError(QStringLiteral("Drawable.screenColor: a colour channel is no finite number"));
    });
}

QColor ScriptDrawable::mocMultiplyColor() const
{
    return memberGuarded(QColor(), [this] { return guarded()->mocMultiplyColor(); });
}

QColor ScriptDrawable::mocScreenColor() const
{
    return memberGuarded(QColor(), [this] { return guarded()->mocScreenColor(); });
}

QString ScriptDrawable::parentPartId() const
{
    return memberGuarded(QString(), [this] {
        const Part* part = guarded()->parentPart();
        return part ? part->id() : QString();
    });
}

QObject* ScriptDrawable::parentPart() const
{
    return siblingById<ScriptPart>(parent(), parentPartId());
}

QString ScriptDrawable::userData() const
{
    return memberGuarded(QString(), [this] { return drawableUserData(*guarded()); });
}

bool ScriptDrawable::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework

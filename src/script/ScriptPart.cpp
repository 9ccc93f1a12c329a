#include "script/ScriptPart.h"

#include <stdexcept>

#include "script/ScriptCalls.h"
#include "script/ScriptDrawable.h"

namespace Vexalo::Orvena::Framework {

ScriptPart::ScriptPart(Part* part, QObject* parent)
    : QObject(parent),
      m_part(part)
{
    if (part)
        setObjectName(part->id());
}

ScriptPart::~ScriptPart() = default;

Part* ScriptPart::guarded() const
{
    Part* part = m_part;
    if (!part)
        throw std::runtime_error("Part is null");
    return part;
}

QString ScriptPart::id() const
{
    return memberGuarded(QString(), [this] { return guarded()->id(); });
}

QString ScriptPart::name() const
{
    return memberGuarded(QString(), [this] { return guarded()->name(); });
}

float ScriptPart::opacity() const
{
    return memberGuarded(0.0f, [this] { return guarded()->opacity(); });
}

void ScriptPart::setOpacity(float opacity)
{
    memberGuardedDo([&] { guarded()->setCoreOpacity(opacity); });
}

QString ScriptPart::parentPartId() const
{
    return memberGuarded(QString(), [this] {
        const Part* parent = guarded()->parentPart();
        return parent ? parent->id() : QString();
    });
}

QObject* ScriptPart::parentPart() const
{
    return siblingById<ScriptPart>(parent(), parentPartId());
}

QColor ScriptPart::multiplyColor() const
{
    return memberGuarded(QColor(), [this] { return guarded()->multiplyColor().value_or(QColor()); });
}

QColor ScriptPart::screenColor() const
{
    return memberGuarded(QColor(), [this] { return guarded()->screenColor().value_or(QColor()); });
}

void ScriptPart::setMultiplyColor(const QColor& color)
{
    memberGuardedDo([&] {
        if (!guarded()->setMultiplyColor(color))
            throwScriptTypeError(QStringLiteral("Part.multiplyColor: a colour channel is no finite number"));
    });
}

void ScriptPart::setScreenColor(const QColor& color)
{
    memberGuardedDo([&] {
        if (!guarded()->setScreenColor(color))
            throwScriptTypeError(QStringLiteral("Part.screenColor: a colour channel is no finite number"));
    });
}

namespace {

template <class Wrapper>
QList<Wrapper*> childrenUnder(const QObject* owner, const QString& partId)
{
    QList<Wrapper*> list;
    if (!owner || partId.isEmpty())
        return list;
    for (QObject* child : owner->children()) {
        auto* wrapper = qobject_cast<Wrapper*>(child);
        if (wrapper && wrapper->parentPartId() == partId)
            list.append(wrapper);
    }
    return list;
}

} // namespace

QList<ScriptDrawable*> ScriptPart::drawables() const
{
    return childrenUnder<ScriptDrawable>(parent(), id());
}

QList<ScriptPart*> ScriptPart::parts() const
{
    return childrenUnder<ScriptPart>(parent(), id());
}

bool ScriptPart::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework

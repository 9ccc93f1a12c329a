#include "script/ScriptExpression.h"

#include <QFileInfo>
#include <stdexcept>

#include "script/ScriptCalls.h"
#include "script/ScriptMotion.h"

namespace Vexalo::Orvena::Framework {

ScriptExpression::ScriptExpression(Expression* expression, QObject* parent)
    : QObject(parent),
      m_expression(expression)
{
    if (expression)
        setObjectName(QFileInfo(expression->path()).fileName());
}

ScriptExpression::~ScriptExpression() = default;

Expression* ScriptExpression::guarded() const
{
    Expression* expression = m_expression;
    if (!expression)
        throw std::runtime_error("Expression is null");
    return expression;
}

QString ScriptExpression::name() const
{
    return memberGuarded(QString(), [this] {
        const Expression* expression = guarded();
        return expression->name().isEmpty() ? expression->displayName() : expression->name();
    });
}

bool ScriptExpression::start()
{
    return memberGuarded(false, [this] {
        Expression* expression = guarded();
        if (ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance())
            return delegate->startExpression(ownerModelId(this), expression->path());
        return expression->start();
    });
}

void ScriptExpression::stop()
{
    memberGuardedDo([this] {
        Expression* expression = guarded();
        if (ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance())
            delegate->stopExpression(ownerModelId(this), expression->path());
        else
            expression->stop();
    });
}

bool ScriptExpression::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework

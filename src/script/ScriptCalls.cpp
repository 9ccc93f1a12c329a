#include "script/ScriptCalls.h"

#include <QJSEngine>

#include "script/ScriptContext.h"

namespace Vexalo::Orvena::Framework {

void throwScriptTypeError(const QString& message)
{
    qWarning().noquote() << message;
    ScriptContext* script = ScriptContext::current();
    if (QJSEngine* engine = script && script->isBusy() ? script->engine() : nullptr)
        engine->throwError(QJSValue::TypeError, message);
}

void tellPlacementRefusal(const char* method, bool taken)
{
    if (!taken)
        throwScriptTypeError(
            QStringLiteral("%1: the placement would hold a value that is no finite number").arg(QLatin1String(method)));
}

bool isScriptDeletion(const QEvent* event)
{
    return event->type() == QEvent::DeferredDelete;
}

} // namespace Vexalo::Orvena::Framework

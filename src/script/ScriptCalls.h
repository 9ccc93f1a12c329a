#pragma once
#include <exception>

#include <QEvent>
#include <QLoggingCategory>

#include "script/ScriptDelegateInterface.h"
#include "script/ScriptWatchdog.h"

// What every script object does at its boundary: no failure of the live side is thrown into a
// script. A failure is written as "Internal Script Error!!" with its text and the operation
// answers its neutral value. The time spent on the live side is the program's, not the script's
// own (the watchdog does not end the program for it).
namespace Vexalo::Orvena::Framework {

template <class T, class Work>
T scriptGuarded(T fallback, Work work)
{
    const ScriptWatchdog::Native native;
    try {
        return work();
    } catch (const std::exception& e) {
        qWarning() << "Internal Script Error!!" << e.what();
        return fallback;
    }
}

// The same for the wrappers of a model's members, whose log line names no cause.
template <class T, class Work>
T memberGuarded(T fallback, Work work)
{
    const ScriptWatchdog::Native native;
    try {
        return work();
    } catch (const std::exception&) {
        qWarning() << "Internal Script Error!!";
        return fallback;
    }
}

// The same for changes, which answer nothing.
template <class Work>
void scriptGuardedDo(Work work)
{
    scriptGuarded(false, [&] {
        work();
        return true;
    });
}

template <class Work>
void memberGuardedDo(Work work)
{
    memberGuarded(false, [&] {
        work();
        return true;
    });
}

// A query or change of the live application: the fallback without a delegate.
template <class T, class Ask>
T askDelegate(T fallback, Ask ask)
{
    ScriptDelegateInterface* delegate = ScriptDelegateInterface::instance();
    if (!delegate)
        return fallback;
    return scriptGuarded(fallback, [&] { return ask(*delegate); });
}

// Tells the running script that a value it handed over was refused (a placement or a colour
// holding NaN or an infinity): a TypeError with this message, thrown in the script's engine
// when the call returns. Outside every script entry only the warning is written.
void throwScriptTypeError(const QString& message);
// The TypeError of a placement the transform refused (taken false), naming the method.
void tellPlacementRefusal(const char* method, bool taken);

// Scripts reach QObject's deleteLater on every script object; none of them may take one away
// from under the others (their owners delete them directly).
bool isScriptDeletion(const QEvent* event);

} // namespace Vexalo::Orvena::Framework

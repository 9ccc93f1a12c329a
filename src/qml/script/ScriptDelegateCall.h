#pragma once
#include <exception>

#include <QLoggingCategory>

#include "script/ScriptContext.h"

namespace Vexalo::Orvena::Viza {

// A delegate operation's work: inside a script's call a failure goes on to the script object,
// whose handler reports it; called from anywhere else (the plug-in side, the program's own
// code) it never leaves the delegate and the operation answers its neutral value.
template <class T, class Work>
T delegateCall(T fallback, Work work)
{
    if (Framework::ScriptContext::current())
        return work();
    try {
        return work();
    } catch (const std::exception& e) {
        qWarning() << "Internal Script Error!!" << e.what();
        return fallback;
    }
}

template <class Work>
void delegateDo(Work work)
{
    delegateCall(false, [&] {
        work();
        return true;
    });
}

} // namespace Vexalo::Orvena::Viza

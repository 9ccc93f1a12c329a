#include "app/ExitCodes.h"

#include <exception>

#include <QtDebug>

namespace Vexalo::Orvena::Viza {

int exitCodeOfGuardedRun(const std::function<int()>& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        qCritical() << "Clash!";
        qCritical() << e.what();
        return ExitStandardException;
    } catch (...) {
        qCritical() << "Clash!";
        return ExitOtherException;
    }
}

bool endedByException(int code)
{
    return code == ExitStandardException || code == ExitOtherException;
}

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <functional>

namespace Vexalo::Orvena::Viza {

// The process exit codes of the main routine.
enum ExitCode : int {
    ExitNormal = 0,
    ExitStandardException = 2,
    ExitOtherException = 3,
    ExitAnotherInstance = 4,
    ExitNullMainContext = 5,
    // A quit signal ended the process without the orderly shutdown: it did not come in time
    // after the signal, or a second signal came during it.
    ExitForcedByQuitSignal = 6,
};

// Runs the guarded part of the main routine and gives its result, or 2 for a standard exception
// and 3 for any other that left it, each logged as a clash.
int exitCodeOfGuardedRun(const std::function<int()>& body);

// Whether the code tells of an exception, after which the stored settings are reset: they may
// be what made the run fail.
bool endedByException(int code);

} // namespace Vexalo::Orvena::Viza

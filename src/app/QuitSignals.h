#pragma once
#include <chrono>
#include <memory>

#include <QString>

class QSocketNotifier;

namespace Vexalo::Orvena::Viza {

// What a quit signal's forced end keeps of the run, when the orderly shutdown does not come.
struct QuitSignalOptions
{
    // How long the orderly shutdown has after the first signal before it is cut short: an
    // orderly end takes under a second, several on a loaded two-core machine, which must still
    // end in order and keep what the teardown saves.
    std::chrono::milliseconds grace{8000};
    // Removed at a forced end: the user asked the program to end, which is no crash, so the next
    // start must not ask to send a crash log. Empty: nothing is removed.
    QString runningLock;
    // Gets one line about the forced end, appended with a plain write. Empty: no line.
    QString logFile;
    // Writes out what the log still holds back. It may need a lock the stuck thread holds, so it
    // runs on a thread of its own and is waited for at most flushWait.
    void (*flushLog)() = nullptr;
    std::chrono::milliseconds flushWait{1000};
};

// SIGTERM and SIGINT end the event loop as a quit does, so the program shuts down in order; the
// returned notifier, on the calling (GUI) thread, does that. It is null when the signals cannot
// be watched. A watchdog thread of its own sees the same signals without the event loop: when the
// process has not ended `grace` after the first one, or at a second one, it removes the running
// lock, lets the log flush as far as it can, writes its line to the log and ends the process
// with ExitForcedByQuitSignal. Called once per process; the watchdog lasts until the process
// ends, so it also covers what runs after the event loop.
// A window that refuses its close does not keep a signalled program alive: its loops end once
// the windows were asked.
std::unique_ptr<QSocketNotifier> watchQuitSignals(const QuitSignalOptions& options);

// Called just before the application's event loop: a quit signal taken before it, in a local
// loop of the start-up, ends that loop as soon as it runs.
void quitIfSignalledBeforeLoop();

// Test only: with VIZA_TEST_BLOCK_GUI_MS=N in the environment the GUI thread sleeps N ms (at most
// ten minutes) once the event loop runs, as a thread stuck in a call would, so that a test can
// send a quit signal to a program that cannot take it through its loop. It logs a line
// "[blockGuiThreadIfAsked] ..." as it begins. Without the variable it does nothing.
void blockGuiThreadIfAsked();

} // namespace Vexalo::Orvena::Viza

#include "app/QuitSignals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QtDebug>

#include "app/ExitCodes.h"

namespace Vexalo::Orvena::Viza {

namespace {

using Clock = std::chrono::steady_clock;

// What the handler and the watchdog share. Made once and never destroyed: the watchdog may act
// while the process's statics go.
struct Watchdog
{
    // The handler writes each signal's number into both: one for the watchdog, one for the GUI
    // thread's notifier. Both write ends are non-blocking, so a burst of signals cannot stall
    // the thread the handler interrupted.
    int toWatchdog[2] = {-1, -1};
    int toLoop[2] = {-1, -1};
    std::chrono::milliseconds grace{};
    std::string runningLock;
    std::string logFile;
    void (*flushLog)() = nullptr;
    std::chrono::milliseconds flushWait{};
};

Watchdog* watchdog = nullptr;

void onQuitSignal(int signal)
{
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t toWatchdog = ::write(watchdog->toWatchdog[1], &byte, 1);
    [[maybe_unused]] const ssize_t toLoop = ::write(watchdog->toLoop[1], &byte, 1);
    errno = saved;
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    }
    return "a quit signal";
}

bool makePipe(int (&ends)[2])
{
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    return true;
}

// The log's flush is a call into the logging library, which takes its locks; a GUI thread stuck
// inside a log write holds them. It runs on a thread of its own, and the watchdog goes on
// without it after the wait.
void flushLogWithin(const Watchdog& w)
{
    if (!w.flushLog)
        return;
    struct Done
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };
    const auto done = std::make_shared<Done>();
    try {
        std::thread([flush = w.flushLog, done] {
            try {
                flush();
            } catch (...) {
            }
            const std::lock_guard lock(done->mutex);
            done->done = true;
            done->changed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return;
    }
    std::unique_lock lock(done->mutex);
    done->changed.wait_for(lock, w.flushWait, [&] { return done->done; });
}

// One line in the log's own form, written without the logging library, and the same on stderr.
void writeLine(const Watchdog& w, const char* message)
{
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%m-%d %H:%M:%S", &local);
    char line[512];
    const int length = std::snprintf(line, sizeof line, "[%s] [warning] [watchQuitSignals] %s\r\n", stamp, message);
    if (length <= 0)
        return;
    const std::size_t size = std::min(static_cast<std::size_t>(length), sizeof line - 1);
    if (!w.logFile.empty()) {
        const int file = ::open(w.logFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (file >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(file, line, size);
            ::close(file);
        }
    }
    // The terminal gets it without the carriage return.
    [[maybe_unused]] const ssize_t shown = ::write(STDERR_FILENO, line, size - 2);
    [[maybe_unused]] const ssize_t end = ::write(STDERR_FILENO, "\n", 1);
}

// The first signal came at `signalled`; the line tells the time the process was given, as the
// watchdog measured it, not the grace it was meant to have.
[[noreturn]] void forceEnd(const Watchdog& w, int signal, bool second, Clock::time_point signalled)
{
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
    if (!w.runningLock.empty())
        ::unlink(w.runningLock.c_str());
    flushLogWithin(w);
    char message[256];
    if (second)
        std::snprintf(message, sizeof message,
                      "A second %s before the end: ended without the orderly shutdown (exit code %d)",
                      signalName(signal), int(ExitForcedByQuitSignal));
    else
        std::snprintf(message, sizeof message,
                      "Not ended %lld ms after %s: ended without the orderly shutdown (exit code %d)",
                      static_cast<long long>(waited.count()), signalName(signal), int(ExitForcedByQuitSignal));
    writeLine(w, message);
    ::_exit(ExitForcedByQuitSignal);
}

void watch(const Watchdog& w)
{
    int first = 0;
    Clock::time_point signalled;
    Clock::time_point deadline;
    for (;;) {
        int timeout = -1;
        if (first != 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                forceEnd(w, first, false, signalled);
            timeout = static_cast<int>(std::min<long long>(left, INT_MAX));
        }
        pollfd readable{w.toWatchdog[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, timeout);
        if (ready < 0) {
            if (errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (ready == 0)
            continue;
        char received[16];
        const ssize_t got = ::read(w.toWatchdog[0], received, sizeof received);
        for (ssize_t i = 0; i < got; ++i) {
            if (first != 0)
                forceEnd(w, received[i], true, signalled);
            first = received[i];
            signalled = Clock::now();
            deadline = signalled + w.grace;
        }
    }
}

// A signal taken before the application's event loop runs (in a local loop of the start-up):
// the loop's start takes it.
std::atomic<bool> quitSignalled{false};

// Sees whether the application took the quit: it sends itself the quit event only from its
// own event loop, and only there asks the windows to close.
class QuitSeen : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            seen = true;
        return false;
    }
};

// The windows are asked to close first, so that those that accept close in order. One may
// refuse (to ask about unsaved edits, to leave a room first), and the application then ignores
// the quit for good: a signalled program would stay until the watchdog cut it short. Its loops
// end all the same. Before the application's loop runs, a quit does nothing and an exit would
// be forgotten when that loop starts; quitIfSignalledBeforeLoop takes it then.
void quitNow()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QuitSeen quit;
    app->installEventFilter(&quit);
    QCoreApplication::quit();
    app->removeEventFilter(&quit);
    if (quit.seen)
        QCoreApplication::exit(0);
}

} // namespace

std::unique_ptr<QSocketNotifier> watchQuitSignals(const QuitSignalOptions& options)
{
    if (watchdog) {
        qWarning() << "[watchQuitSignals] The quit signals are watched already";
        return nullptr;
    }
    auto* w = new Watchdog;
    if (!makePipe(w->toWatchdog) || !makePipe(w->toLoop)) {
        qWarning() << "[watchQuitSignals] No pipe for the quit signals:" << qt_error_string(errno);
        delete w;
        return nullptr;
    }
    ::fcntl(w->toLoop[0], F_SETFL, ::fcntl(w->toLoop[0], F_GETFL) | O_NONBLOCK);
    w->grace = std::max(options.grace, std::chrono::milliseconds(0));
    w->runningLock = QFile::encodeName(options.runningLock).toStdString();
    w->logFile = QFile::encodeName(options.logFile).toStdString();
    w->flushLog = options.flushLog;
    w->flushWait = std::max(options.flushWait, std::chrono::milliseconds(0));
    try {
        std::thread([w] { watch(*w); }).detach();
    } catch (const std::system_error& e) {
        // The orderly path still works; only a stuck GUI thread is not cut short.
        qWarning() << "[watchQuitSignals] No watchdog thread:" << e.what();
    }
    watchdog = w;

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    const int loop = w->toLoop[0];
    auto notifier = std::make_unique<QSocketNotifier>(loop, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [loop] {
        char signal = 0;
        if (::read(loop, &signal, 1) != 1)
            return;
        qInfo().noquote() << QStringLiteral("[watchQuitSignals] Quit on %1").arg(QLatin1String(signalName(signal)));
        quitSignalled = true;
        quitNow();
    });
    return notifier;
}

void quitIfSignalledBeforeLoop()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (quitSignalled)
            quitNow();
    });
}

void blockGuiThreadIfAsked()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("VIZA_TEST_BLOCK_GUI_MS", &ok);
    if (!ok || asked <= 0)
        return;
    const int ms = std::min(asked, 600000);
    QTimer::singleShot(0, QCoreApplication::instance(), [ms] {
        qWarning().noquote() << QStringLiteral("[blockGuiThreadIfAsked] The GUI thread sleeps for %1 ms (test hook)").arg(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
}

} // namespace Vexalo::Orvena::Viza

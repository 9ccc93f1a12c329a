#include "script/ScriptWatchdog.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QJSEngine>
#include <QLoggingCategory>
#include <spdlog/spdlog.h>

namespace Vexalo::Orvena::Framework {

using Clock = std::chrono::steady_clock;

namespace {

// How deep the GUI thread is in the program's own code called from the innermost entry.
std::atomic<int> nativeDepth{0};

// The process's resident bytes from /proc/self/statm (its second field, in pages); 0 when it
// cannot be read, which turns the memory check off.
class ResidentSize
{
public:
    ResidentSize()
        : fd(::open("/proc/self/statm", O_RDONLY | O_CLOEXEC)),
          pageSize(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)))
    {}
    ~ResidentSize()
    {
        if (fd >= 0)
            ::close(fd);
    }
    ResidentSize(const ResidentSize&) = delete;
    ResidentSize& operator=(const ResidentSize&) = delete;

    std::size_t read() const
    {
        if (fd < 0)
            return 0;
        char text[128];
        const ssize_t got = ::pread(fd, text, sizeof(text) - 1, 0);
        if (got <= 0)
            return 0;
        text[got] = '\0';
        unsigned long long size = 0;
        unsigned long long resident = 0;
        if (std::sscanf(text, "%llu %llu", &size, &resident) != 2)
            return 0;
        return static_cast<std::size_t>(resident) * pageSize;
    }

private:
    int fd;
    std::size_t pageSize;
};

// The armed entries and the thread that watches them. The thread wakes at a fraction of the
// shortest limit instead of being woken at every entry, and starts an entry's time when it first
// sees it: arming runs twice per script and frame, and must cost no more than a lock. An entry
// is cut off between its limit and its limit plus one step.
class Watchdog
{
public:
    static Watchdog& instance()
    {
        static Watchdog watchdog;
        return watchdog;
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    ScriptTimeLimits limits() const
    {
        return {std::chrono::milliseconds(callLimit.load(std::memory_order_relaxed)),
                std::chrono::milliseconds(evaluationLimit.load(std::memory_order_relaxed)),
                std::chrono::milliseconds(escalationLimit.load(std::memory_order_relaxed)),
                memoryLimit.load(std::memory_order_relaxed)};
    }

    void setLimits(const ScriptTimeLimits& limits)
    {
        {
            const std::lock_guard lock(mutex);
            callLimit = limits.call.count();
            evaluationLimit = limits.evaluation.count();
            escalationLimit = limits.escalation.count();
            memoryLimit = limits.memoryGrowth;
        }
        wake.notify_all();
    }

    void arm(ScriptWatchdog::Record* record, std::chrono::milliseconds limit)
    {
        const std::lock_guard lock(mutex);
        if (!thread.joinable())
            thread = std::thread([this] { run(); });
        record->limit = limit;
        armed.push_back(record);
    }

    // Whether the entry had been interrupted.
    bool disarm(ScriptWatchdog::Record* record)
    {
        const std::lock_guard lock(mutex);
        armed.erase(std::remove(armed.begin(), armed.end(), record), armed.end());
        for (std::vector<ScriptWatchdog::Record*>& held : pauses)
            held.erase(std::remove(held.begin(), held.end(), record), held.end());
        // The engine refuses to run while interrupted; the entry that was cut short lifts it.
        if (record->fired && record->engine)
            record->engine->setInterrupted(false);
        return record->fired;
    }

    void pause()
    {
        const std::lock_guard lock(mutex);
        const Clock::time_point now = Clock::now();
        for (ScriptWatchdog::Record* record : armed) {
            if (record->paused++ == 0)
                record->left = record->stamped ? record->deadline - now : record->limit;
        }
        pauses.push_back(armed);
    }

    void resume()
    {
        const std::lock_guard lock(mutex);
        if (pauses.empty())
            return;
        const std::vector<ScriptWatchdog::Record*> held = std::move(pauses.back());
        pauses.pop_back();
        const Clock::time_point now = Clock::now();
        for (ScriptWatchdog::Record* record : held) {
            if (--record->paused == 0) {
                record->deadline = now + record->left;
                record->stamped = true;
                // What other entries made meanwhile is not this one's.
                record->sized = false;
            }
        }
    }

private:
    void run()
    {
        std::unique_lock lock(mutex);
        while (!stopping) {
            const ScriptTimeLimits current = limits();
            const auto shortest = std::min(current.call, current.evaluation);
            const auto step = std::clamp(shortest / 20, std::chrono::milliseconds(2), std::chrono::milliseconds(100));
            wake.wait_for(lock, step);
            if (armed.empty())
                continue;
            const Clock::time_point now = Clock::now();
            const std::size_t size = residentSize.read();
            std::vector<QString> warnings;
            for (ScriptWatchdog::Record* record : armed) {
                if (record->paused > 0 || !record->engine)
                    continue;
                if (record->fired) {
                    // Time in the program's code, which the innermost entry runs and every outer
                    // one waits for, does not count.
                    if (nativeDepth.load(std::memory_order_relaxed) == 0)
                        record->runAfterFiring += now - record->firedAt;
                    record->firedAt = now;
                    if (record->runAfterFiring >= current.escalation)
                        endProcess(*record);
                    continue;
                }
                if (!record->sized) {
                    record->sized = true;
                    record->startSize = size;
                }
                if (!record->stamped) {
                    record->stamped = true;
                    record->deadline = now + record->limit;
                    continue;
                }
                if (now >= record->deadline) {
                    fire(*record, now);
                } else if (size > record->startSize && size - record->startSize > current.memoryGrowth) {
                    warnings.push_back(QStringLiteral("[ScriptWatchdog] %1 grew the program by %2 MiB in one call; "
                                                      "interrupted")
                                           .arg(record->name)
                                           .arg((size - record->startSize) / (1024 * 1024)));
                    record->overMemory = true;
                    fire(*record, now);
                }
            }
            if (!warnings.empty()) {
                // The log's handler is no business of the entries' lock.
                lock.unlock();
                for (const QString& warning : warnings)
                    qWarning().noquote() << warning;
                lock.lock();
            }
        }
    }

    static void fire(ScriptWatchdog::Record& record, Clock::time_point now)
    {
        record.fired = true;
        record.firedAt = now;
        record.runAfterFiring = {};
        record.engine->setInterrupted(true);
    }

    // The GUI thread is still inside the engine, in a loop that does not look at the
    // interruption: nothing on it can be unwound or saved any more. The entry mark already names
    // the script, so the next start leaves it off; the log gets its line to disk first.
    [[noreturn]] static void endProcess(const ScriptWatchdog::Record& record)
    {
        const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(record.runAfterFiring).count();
        qCritical().noquote().nospace() << "[ScriptWatchdog] " << record.name << " did not stop " << late
                                        << " ms after it was interrupted; ending the program (status "
                                        << ScriptWatchdog::runawayExitCode << ")";
        spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
        std::fflush(nullptr);
        std::_Exit(ScriptWatchdog::runawayExitCode);
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    bool stopping = false;
    std::atomic<long long> callLimit{ScriptTimeLimits().call.count()};
    std::atomic<long long> evaluationLimit{ScriptTimeLimits().evaluation.count()};
    std::atomic<long long> escalationLimit{ScriptTimeLimits().escalation.count()};
    std::atomic<std::size_t> memoryLimit{ScriptTimeLimits().memoryGrowth};
    ResidentSize residentSize;
    std::vector<ScriptWatchdog::Record*> armed;
    // Per pause, the entries it holds, innermost last.
    std::vector<std::vector<ScriptWatchdog::Record*>> pauses;
};

} // namespace

ScriptTimeLimits ScriptWatchdog::limits()
{
    return Watchdog::instance().limits();
}

void ScriptWatchdog::setLimits(const ScriptTimeLimits& limits)
{
    Watchdog::instance().setLimits(limits);
}

ScriptWatchdog::Entry::Entry(QJSEngine* engine, std::chrono::milliseconds limit, const QString& name)
    : outerNative(nativeDepth.exchange(0, std::memory_order_relaxed))
{
    record.engine = engine;
    record.name = name;
    Watchdog::instance().arm(&record, limit);
}

ScriptWatchdog::Entry::~Entry()
{
    finish();
}

bool ScriptWatchdog::Entry::finish()
{
    if (!armed)
        return false;
    armed = false;
    const bool fired = Watchdog::instance().disarm(&record);
    nativeDepth.store(outerNative, std::memory_order_relaxed);
    return fired;
}

ScriptWatchdog::Native::Native()
{
    nativeDepth.fetch_add(1, std::memory_order_relaxed);
}

ScriptWatchdog::Native::~Native()
{
    nativeDepth.fetch_sub(1, std::memory_order_relaxed);
}

bool ScriptWatchdog::Entry::overMemory() const
{
    return !armed && record.overMemory;
}

ScriptWatchdog::Pause::Pause()
{
    Watchdog::instance().pause();
}

ScriptWatchdog::Pause::~Pause()
{
    Watchdog::instance().resume();
}

} // namespace Vexalo::Orvena::Framework

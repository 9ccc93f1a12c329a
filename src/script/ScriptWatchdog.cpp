#include "script/ScriptWatchdog.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <QJSEngine>

namespace Vexalo::Orvena::Framework {

using Clock = std::chrono::steady_clock;

namespace {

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
                std::chrono::milliseconds(evaluationLimit.load(std::memory_order_relaxed))};
    }

    void setLimits(const ScriptTimeLimits& limits)
    {
        {
            const std::lock_guard lock(mutex);
            callLimit = limits.call.count();
            evaluationLimit = limits.evaluation.count();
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
            const Clock::time_point now = Clock::now();
            for (ScriptWatchdog::Record* record : armed) {
                if (record->fired || record->paused > 0 || !record->engine)
                    continue;
                if (!record->stamped) {
                    record->stamped = true;
                    record->deadline = now + record->limit;
                    continue;
                }
                if (now < record->deadline)
                    continue;
                record->fired = true;
                record->engine->setInterrupted(true);
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    bool stopping = false;
    std::atomic<long long> callLimit{ScriptTimeLimits().call.count()};
    std::atomic<long long> evaluationLimit{ScriptTimeLimits().evaluation.count()};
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

ScriptWatchdog::Entry::Entry(QJSEngine* engine, std::chrono::milliseconds limit)
{
    record.engine = engine;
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
    return Watchdog::instance().disarm(&record);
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

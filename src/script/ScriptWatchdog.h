#pragma once
#include <chrono>

class QJSEngine;

namespace Vexalo::Orvena::Framework {

// How long one entry into a script engine may run before it is interrupted: a callback, a
// function lookup, or the evaluation of a whole file (which also defines everything).
struct ScriptTimeLimits
{
    std::chrono::milliseconds call{5000};
    std::chrono::milliseconds evaluation{10000};
};

// Interrupts a script engine whose entry ran past its limit, from a thread of its own, so an
// endless loop in a script cannot hold the GUI thread for good. Entries nest (a script's call
// can lead to another engine being entered); each keeps its own deadline.
class ScriptWatchdog
{
public:
    // Read at every entry: two numbers, no lock.
    static ScriptTimeLimits limits();
    // For tests, which shorten them; applies to entries armed afterwards.
    static void setLimits(const ScriptTimeLimits& limits);

    // What the watching thread reads of an entry, under its lock.
    struct Record
    {
        QJSEngine* engine = nullptr;
        std::chrono::steady_clock::duration limit{};
        // Set by the watching thread when it first sees the entry, so arming reads no clock.
        bool stamped = false;
        std::chrono::steady_clock::time_point deadline;
        std::chrono::steady_clock::duration left{};
        int paused = 0;
        bool fired = false;
    };

    // One entry into an engine, armed for its lifetime.
    class Entry
    {
    public:
        Entry(QJSEngine* engine, std::chrono::milliseconds limit);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        // Ends the entry early: whether the engine was interrupted for it. The engine is usable
        // again once the entry is over (the interruption is lifted then).
        bool finish();

    private:
        Record record;
        bool armed = true;
    };

    // While a script waits for the user (a modal dialog it opened runs its own event loop), its
    // time does not count: the entries armed when the pause begins keep the time they had left.
    // Entries armed during the pause (frames that go on meanwhile) run against their own limits.
    class Pause
    {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };
};

} // namespace Vexalo::Orvena::Framework

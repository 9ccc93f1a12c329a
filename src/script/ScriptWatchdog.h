#pragma once
#include <chrono>
#include <cstddef>

#include <QString>

class QJSEngine;

namespace Vexalo::Orvena::Framework {

// How long one entry into a script engine may run before it is interrupted: a callback, a
// function lookup, or the evaluation of a whole file (which also defines everything); how much
// the process may grow during one entry; and how long an interrupted entry may go on before
// the process is ended (some of the engine's built-in loops never look at the interruption).
struct ScriptTimeLimits
{
    std::chrono::milliseconds call{5000};
    std::chrono::milliseconds evaluation{10000};
    std::chrono::milliseconds escalation{3000};
    std::size_t memoryGrowth = std::size_t(1) << 30;
};

// Interrupts a script engine whose entry ran past its limit or grew the process past its limit
// (the resident size, sampled from /proc/self/statm), from a thread of its own, so an endless
// loop in a script cannot hold the GUI thread for good. An entry still running its limit of
// escalation after the interruption ends the process with runawayExitCode and a log line: the
// entry mark names the script for the next start. Entries nest (a script's call can lead to
// another engine being entered); each keeps its own deadline and its own starting size.
class ScriptWatchdog
{
public:
    // The status the process ends with when an interrupted entry did not stop in time.
    static constexpr int runawayExitCode = 70;

    // Read at every entry: two numbers, no lock.
    static ScriptTimeLimits limits();
    // For tests, which shorten them; applies to entries armed afterwards.
    static void setLimits(const ScriptTimeLimits& limits);

    // What the watching thread reads of an entry, under its lock.
    struct Record
    {
        QJSEngine* engine = nullptr;
        // The script's path, for the messages.
        QString name;
        std::chrono::steady_clock::duration limit{};
        // Set by the watching thread when it first sees the entry, so arming reads no clock.
        bool stamped = false;
        std::chrono::steady_clock::time_point deadline;
        std::chrono::steady_clock::duration left{};
        int paused = 0;
        bool fired = false;
        // Resident bytes when the watching thread first saw the entry (or it came back from a
        // pause).
        bool sized = false;
        std::size_t startSize = 0;
        bool overMemory = false;
        // When the watching thread last looked at the interrupted entry, and how long it has run
        // script code since the interruption.
        std::chrono::steady_clock::time_point firedAt;
        std::chrono::steady_clock::duration runAfterFiring{};
    };

    // One entry into an engine, armed for its lifetime.
    class Entry
    {
    public:
        Entry(QJSEngine* engine, std::chrono::milliseconds limit, const QString& name = QString());
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        // Ends the entry early: whether the engine was interrupted for it. The engine is usable
        // again once the entry is over (the interruption is lifted then).
        bool finish();
        // Whether the interruption was for the process's growth (known once finished).
        bool overMemory() const;

    private:
        Record record;
        bool armed = true;
        // The program's code the entry was made from, given back when it ends.
        int outerNative = 0;
    };

    // While a script's call runs the program's own code (a model loaded for it), the time after
    // an interruption does not count towards ending the program: the engine looks at the
    // interruption again once that code returns. An entry made meanwhile (a callback of a dialog
    // the code opened) runs script code again and counts.
    class Native
    {
    public:
        Native();
        ~Native();
        Native(const Native&) = delete;
        Native& operator=(const Native&) = delete;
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

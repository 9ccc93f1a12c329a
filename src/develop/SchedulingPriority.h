#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza {

class GpuSchedulingSystem;

// The developer window's view of the process's GPU scheduling priority class, over the
// system interface of app/GpuPriority.h: its name and one step up or down.
struct SchedulingPriority
{
    // "Idle", "BelowNormal", "Normal", "AboveNormal", "High", "Realtime" for 0 to 5, "Invalid"
    // for anything else and when the class cannot be read (with a warning).
    static QString name(GpuSchedulingSystem& system);
    static QString nameOf(int priorityClass);
    // One class up or down; false at "Realtime" or "Idle" (nothing is set then), and when the
    // class cannot be read or set (with a warning).
    static bool increase(GpuSchedulingSystem& system);
    static bool decrease(GpuSchedulingSystem& system);
};

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <memory>

#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

// The GPU scheduling priority class of the process: level 0 normal, 1 high, 2 realtime.
//
// The operating system's interface to the class and to the hardware scheduling state stands
// behind GpuSchedulingSystem. This system has neither, so the one in use sets no class (every
// set fails) and cannot tell the scheduling state (the probe answers false); the choice of the
// level from the settings is the same everywhere.
class GpuSchedulingSystem
{
public:
    // The status of an operation the system does not offer.
    static constexpr int statusNotSupported = static_cast<int>(0xC00000BBu);

    virtual ~GpuSchedulingSystem() = default;
    // Reads this process's class (0 idle .. 5 realtime) into priorityClass; 0 on success, else
    // the status the system answered (priorityClass then untouched).
    virtual int getProcessSchedulingPriorityClass(int& priorityClass)
    {
        Q_UNUSED(priorityClass);
        return statusNotSupported;
    }
    // Sets the class (2 normal, 4 high, 5 realtime) for this process; 0 on success, else the
    // status the system answered.
    virtual int setProcessSchedulingPriorityClass(int priorityClass) = 0;
    // Whether the GPU schedules in hardware; false when it cannot tell.
    virtual bool hardwareSchedulingEnabled() = 0;
};
// Replaces the system interface (null: back to the one of this system).
void setGpuSchedulingSystem(std::shared_ptr<GpuSchedulingSystem> system);
// The system interface in use (never null).
std::shared_ptr<GpuSchedulingSystem> gpuSchedulingSystem();

// The level the settings ask for. The probe runs only when the priority is enabled; a probe
// that cannot tell counts as software scheduling, which takes the realtime class.
template <typename Probe>
int gpuPriorityLevel(bool priorityEnabled, bool realtimeEnabled, Probe&& hardwareScheduling)
{
    if (!priorityEnabled)
        return 0;
    return !hardwareScheduling() || realtimeEnabled ? 2 : 1;
}

// Sets the class of the level; logs the class set, or why not, in "orvena.win_system".
bool setGpuSchedulingPriority(int level);
bool isHardwareGpuSchedulingEnabled();
// Chooses the level from the two settings ("gpuPriorityEnabled", "gpuPriorityRealtimeEnabled")
// and sets it; when it cannot be set, warns "Failed to set process scheduling priority class".
void applyGpuSchedulingPriority(bool priorityEnabled, bool realtimeEnabled);

} // namespace Vexalo::Orvena::Viza

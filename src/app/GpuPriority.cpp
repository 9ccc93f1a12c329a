#include "app/GpuPriority.h"

#include <mutex>

#include <QtDebug>

#include "app/logging/LoggingCategories.h"

namespace Vexalo::Orvena::Viza {

namespace {

class NoGpuScheduling : public GpuSchedulingSystem
{
public:
    int setProcessSchedulingPriorityClass(int) override { return statusNotSupported; }
    int getProcessSchedulingPriorityClass(int&) override { return statusNotSupported; }
    bool hardwareSchedulingEnabled() override { return false; }
};

std::mutex systemMutex;

std::shared_ptr<GpuSchedulingSystem>& systemSlot()
{
    static std::shared_ptr<GpuSchedulingSystem> system = std::make_shared<NoGpuScheduling>();
    return system;
}


struct PriorityClass
{
    int value;
    const char* name;
};

constexpr PriorityClass priorityClasses[] = {{2, "NORMAL"}, {4, "HIGH"}, {5, "REALTIME"}};

} // namespace

std::shared_ptr<GpuSchedulingSystem> gpuSchedulingSystem()
{
    const std::lock_guard lock(systemMutex);
    return systemSlot();
}

void setGpuSchedulingSystem(std::shared_ptr<GpuSchedulingSystem> system)
{
    const std::lock_guard lock(systemMutex);
    systemSlot() = system ? std::move(system) : std::make_shared<NoGpuScheduling>();
}

bool setGpuSchedulingPriority(int level)
{
    if (level < 0 || level >= static_cast<int>(std::size(priorityClasses))) {
        qCWarning(lcWinSystem) << "Unknown priority class:" << level;
        return false;
    }
    const PriorityClass& priorityClass = priorityClasses[level];
    if (const int status = gpuSchedulingSystem()->setProcessSchedulingPriorityClass(priorityClass.value)) {
        qCWarning(lcWinSystem) << "Failed to set process scheduling priority class:" << status;
        return false;
    }
    qCInfo(lcWinSystem) << "Process scheduling priority class set to" << priorityClass.name;
    return true;
}

bool isHardwareGpuSchedulingEnabled()
{
    return gpuSchedulingSystem()->hardwareSchedulingEnabled();
}

void applyGpuSchedulingPriority(bool priorityEnabled, bool realtimeEnabled)
{
    const int level = gpuPriorityLevel(priorityEnabled, realtimeEnabled, isHardwareGpuSchedulingEnabled);
    if (!setGpuSchedulingPriority(level))
        qWarning("Failed to set process scheduling priority class");
}

} // namespace Vexalo::Orvena::Viza

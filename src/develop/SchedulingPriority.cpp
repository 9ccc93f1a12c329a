#include "develop/SchedulingPriority.h"

#include <optional>

#include <QtDebug>

#include "app/GpuPriority.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr int idleClass = 0;
constexpr int realtimeClass = 5;

std::optional<int> readClass(GpuSchedulingSystem& system)
{
    int priorityClass = -1;
    if (const int status = system.getProcessSchedulingPriorityClass(priorityClass)) {
        qWarning() << "Failed to get process priority class" << status;
        return std::nullopt;
    }
    return priorityClass;
}

bool setClass(GpuSchedulingSystem& system, int priorityClass)
{
    if (const int status = system.setProcessSchedulingPriorityClass(priorityClass)) {
        qWarning() << "Failed to set process priority class" << status;
        return false;
    }
    return true;
}

} // namespace

QString SchedulingPriority::nameOf(int priorityClass)
{
    static const char* const names[] = {"Idle", "BelowNormal", "Normal", "AboveNormal", "High", "Realtime"};
    if (priorityClass < idleClass || priorityClass > realtimeClass)
        return QStringLiteral("Invalid");
    return QString::fromLatin1(names[priorityClass]);
}

QString SchedulingPriority::name(GpuSchedulingSystem& system)
{
    const std::optional<int> priorityClass = readClass(system);
    return priorityClass ? nameOf(*priorityClass) : QStringLiteral("Invalid");
}

bool SchedulingPriority::increase(GpuSchedulingSystem& system)
{
    const std::optional<int> priorityClass = readClass(system);
    if (!priorityClass || *priorityClass >= realtimeClass)
        return false;
    return setClass(system, *priorityClass + 1);
}

bool SchedulingPriority::decrease(GpuSchedulingSystem& system)
{
    const std::optional<int> priorityClass = readClass(system);
    if (!priorityClass || *priorityClass <= idleClass)
        return false;
    return setClass(system, *priorityClass - 1);
}

} // namespace Vexalo::Orvena::Viza

#include "core/profile/ProfileQueue.h"

#include <atomic>
#include <mutex>

#include <QLoggingCategory>

namespace Vexalo::Orvena::Framework {

namespace {
std::atomic<bool> profilingEnabled{false};

// The common origin of every sample's end time, started by the first measured section. The
// tracker workers measure on their own threads, so the start is guarded.
QElapsedTimer& profileEpoch()
{
    static QElapsedTimer epoch;
    static std::once_flag started;
    std::call_once(started, [] { epoch.start(); });
    return epoch;
}
} // namespace

ProfileQueue::ProfileQueue()
    : QObject(nullptr)
{
    qRegisterMetaType<Category>();
    qRegisterMetaType<PerformanceTime>();
    qDebug() << "Profile QElapsedTimer::clockType()" << static_cast<int>(QElapsedTimer::clockType());
}

ProfileQueue::~ProfileQueue() = default;

ProfileQueue* ProfileQueue::instance()
{
    static ProfileQueue queue;
    return &queue;
}

bool ProfileQueue::post(Category category, PerformanceTime time)
{
    return QMetaObject::invokeMethod(instance(), "pop", Qt::QueuedConnection,
                                     Q_ARG(Vexalo::Orvena::Framework::ProfileQueue::Category, category),
                                     Q_ARG(Vexalo::Orvena::Framework::PerformanceTime, time));
}

void setProfilingEnabled(bool on)
{
    profilingEnabled = on;
}

bool isProfilingEnabled()
{
    return profilingEnabled;
}

ProfileScope::ProfileScope(ProfileQueue::Category category)
    : category(category)
{
    if (!profilingEnabled)
        return;
    profileEpoch();
    timer.start();
}

ProfileScope::~ProfileScope()
{
    if (!timer.isValid())
        return;
    const qint64 end = profileEpoch().nsecsElapsed();
    const qint64 duration = timer.nsecsElapsed();
    ProfileQueue::post(category, {end, duration});
}

} // namespace Vexalo::Orvena::Framework

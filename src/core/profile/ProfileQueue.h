#pragma once
#include <QElapsedTimer>
#include <QMetaType>
#include <QObject>

namespace Vexalo::Orvena::Framework {

// The end of a measured section on the profiling clock and its duration, in nanoseconds.
struct PerformanceTime
{
    qint64 endNs = 0;
    qint64 durationNs = 0;
};

// The one observation point of section timings: every measurement arrives as a queued call and
// leaves as one pop() emission. Nothing is stored.
class ProfileQueue : public QObject
{
    Q_OBJECT
public:
    enum Category
    {
        Main = 1,
        Face = 2,
        Hands = 3,
        Test = 100,
    };
    Q_ENUM(Category)

    ~ProfileQueue() override;

    static ProfileQueue* instance();
    // Queues the sample on the queue's thread; false when the call could not be queued.
    static bool post(Category category, PerformanceTime time);

signals:
    void pop(Vexalo::Orvena::Framework::ProfileQueue::Category category,
             Vexalo::Orvena::Framework::PerformanceTime time);

private:
    ProfileQueue();
};

// Whether sections are measured; the start-up switches it on once the core exists.
void setProfilingEnabled(bool on);
bool isProfilingEnabled();

// Measures the section of its lifetime and posts it when it ends. A scope opened while profiling
// is off posts nothing.
class ProfileScope
{
public:
    explicit ProfileScope(ProfileQueue::Category category);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    ProfileQueue::Category category;
    QElapsedTimer timer;
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::PerformanceTime)

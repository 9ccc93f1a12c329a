#pragma once
#include <chrono>
#include <functional>

#include <QObject>

namespace Vexalo::Orvena::Viza {

// The clock of a collaboration session: one callback on every tick of a coarse Qt timer. The
// period is process-wide, set once by the core, and read at each start.
class NetworkUpdater : public QObject
{
    Q_OBJECT
public:
    static std::chrono::milliseconds frameInterval;

    explicit NetworkUpdater(std::function<void()> callback, QObject* parent = nullptr);
    ~NetworkUpdater() override;

    // A start while running warns and starts a further timer; only the newest one ticks.
    void start();
    void stop();
    // The running timer's id, 0 when stopped: a test's clock hands in its events.
    int activeTimerId() const { return timerId; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::function<void()> callback;
    int timerId = 0;
};

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <cstdint>
#include <functional>

#include <QObject>

class QTimer;

namespace Vexalo::Orvena::Viza {

// The application's heartbeat: a timer that reads a steady clock and asks for a frame only when
// more than one frame period has passed since the reference, which then advances by whole
// periods. Frames stay on a fixed time grid; frames missed while the thread was blocked are
// dropped, not replayed one by one. The timer wakes at the millisecond the next frame is due
// rather than every millisecond, which would wake the GUI thread a thousand times a second for
// sixty frames.
class FrameTimer : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<std::int64_t()>;
    using FrameRate = std::function<int()>;
    using Update = std::function<void(std::int64_t now)>;

    // The rate is read on every tick, so a change applies to the next one. The reference is the
    // clock's time at construction.
    FrameTimer(FrameRate fps, Update update, Clock clock = steadyNanoseconds, QObject* parent = nullptr);
    ~FrameTimer() override;

    // Starts the timer; it is armed again after every poll.
    void start();
    // One poll, as the timer makes it.
    void tick();
    // Milliseconds from now until the next frame is due, rounded up: 0 when it is due already.
    int untilNextFrame() const;

    std::int64_t reference() const { return frameReference; }

    // The frame period in nanoseconds; rates outside 1..1000 are taken as the nearest bound, so a
    // zero or negative setting neither divides by zero nor stops the frames.
    static std::int64_t period(int fps);
    static int clampedRate(int fps);
    static std::int64_t steadyNanoseconds();

private:
    FrameRate fps;
    Update update;
    Clock clock;
    std::int64_t frameReference = 0;
    QTimer* timer = nullptr;
};

} // namespace Vexalo::Orvena::Viza

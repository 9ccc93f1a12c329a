#include "app/FrameTimer.h"

#include <algorithm>
#include <chrono>

#include <QTimer>

namespace Vexalo::Orvena::Viza {

FrameTimer::FrameTimer(FrameRate fps, Update update, Clock clock, QObject* parent)
    : QObject(parent)
    , fps(std::move(fps))
    , update(std::move(update))
    , clock(std::move(clock))
    , frameReference(this->clock())
    , timer(new QTimer(this))
{
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this] {
        tick();
        timer->start(untilNextFrame());
    });
}

FrameTimer::~FrameTimer() = default;

void FrameTimer::start()
{
    timer->start(untilNextFrame());
}

void FrameTimer::tick()
{
    const std::int64_t now = clock();
    const std::int64_t framePeriod = period(fps ? fps() : 0);
    const std::int64_t elapsed = now - frameReference;
    if (elapsed <= framePeriod)
        return;
    if (update)
        update(now);
    frameReference += elapsed - elapsed % framePeriod;
}

int FrameTimer::untilNextFrame() const
{
    // Due once more than a period has passed since the reference.
    const std::int64_t due = frameReference + period(fps ? fps() : 0) + 1;
    const std::int64_t wait = due - clock();
    if (wait <= 0)
        return 0;
    return int(std::min<std::int64_t>((wait + 999'999) / 1'000'000, 1000));
}

int FrameTimer::clampedRate(int fps)
{
    return std::clamp(fps, 1, 1000);
}

std::int64_t FrameTimer::period(int fps)
{
    return std::int64_t{1'000'000'000} / clampedRate(fps);
}

std::int64_t FrameTimer::steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace Vexalo::Orvena::Viza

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
    timer->setInterval(1);
    connect(timer, &QTimer::timeout, this, &FrameTimer::tick);
}

FrameTimer::~FrameTimer() = default;

void FrameTimer::start()
{
    timer->start();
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

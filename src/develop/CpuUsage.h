#pragma once
#include <array>
#include <functional>
#include <optional>

#include <QString>
#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

// The process's age and the processor time it used, in milliseconds.
struct CpuTimes
{
    qint64 wallMs = 0;
    qint64 kernelMs = 0;
    qint64 userMs = 0;
};

// This process's times (getrusage, and the age from its start in /proc); empty when the
// system does not tell.
std::optional<CpuTimes> processCpuTimes();

// The developer window's CPU line, one sample a tick: the use over the last tick, over the
// last sixty ticks and over the whole life of the process, in percent of one core.
class CpuUsageSampler
{
public:
    using Source = std::function<std::optional<CpuTimes>()>;
    static constexpr int ringSize = 60;

    explicit CpuUsageSampler(Source source = processCpuTimes);

    // "CPU Usage(sec/min/total): A% / B% / C%", "---" for a span not yet sampled; empty when
    // the source has no times (nothing is sampled then).
    QString sample();

private:
    Source source;
    std::array<CpuTimes, ringSize> ring;
    int index = 0;
};

// The one sampler of the process, whose ring every developer object shares.
CpuUsageSampler& processCpuUsageSampler();

} // namespace Vexalo::Orvena::Viza

#include "develop/CpuUsage.h"

#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <QList>

namespace Vexalo::Orvena::Viza {

namespace {

qint64 milliseconds(const timeval& value)
{
    return qint64(value.tv_sec) * 1000 + value.tv_usec / 1000;
}

// The process's start in milliseconds since boot: field 22 of /proc/self/stat, counted after
// the command name's closing parenthesis (the name itself may hold blanks and parentheses).
std::optional<qint64> startSinceBootMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // Fields after the name start with field 3 (the state).
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    constexpr int startField = 22 - 3;
    if (fields.size() <= startField)
        return std::nullopt;
    bool ok = false;
    const qint64 ticks = fields.at(startField).toLongLong(&ok);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!ok || perSecond <= 0)
        return std::nullopt;
    return ticks * 1000 / perSecond;
}

QString percent(const CpuTimes& now, const CpuTimes& then)
{
    if (then.wallMs == -1 || then.wallMs == now.wallMs)
        return QStringLiteral("---");
    const qint64 used = (now.kernelMs + now.userMs) - (then.kernelMs + then.userMs);
    return QString::number(used * 100 / (now.wallMs - then.wallMs));
}

} // namespace

std::optional<CpuTimes> processCpuTimes()
{
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return std::nullopt;
    timespec boot{};
    const std::optional<qint64> start = startSinceBootMs();
    if (!start || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
        return std::nullopt;
    const qint64 nowMs = qint64(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
    return CpuTimes{nowMs - *start, milliseconds(usage.ru_stime), milliseconds(usage.ru_utime)};
}

CpuUsageSampler::CpuUsageSampler(Source timeSource)
    : source(std::move(timeSource))
{
    ring.fill(CpuTimes{-1, 0, 0});
}

QString CpuUsageSampler::sample()
{
    const std::optional<CpuTimes> times = source ? source() : std::nullopt;
    if (!times)
        return {};
    const CpuTimes& now = *times;
    const QString second = percent(now, ring[(index + ringSize - 1) % ringSize]);
    const QString minute = percent(now, ring[index]);
    const QString total = now.wallMs > 0 ? QString::number((now.kernelMs + now.userMs) * 100 / now.wallMs)
                                         : QStringLiteral("---");
    ring[index] = now;
    index = (index + 1) % ringSize;
    return QStringLiteral("CPU Usage(sec/min/total): ") + second + QStringLiteral("% / ") + minute +
           QStringLiteral("% / ") + total + QStringLiteral("%");
}

CpuUsageSampler& processCpuUsageSampler()
{
    static CpuUsageSampler sampler;
    return sampler;
}

} // namespace Vexalo::Orvena::Viza

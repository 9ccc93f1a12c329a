// The developer window's CPU line from a source of times the test hands in.
#include <chrono>
#include <deque>

#include <QStringList>
#include <gtest/gtest.h>

#include "develop/CpuUsage.h"

using Vexalo::Orvena::Viza::CpuTimes;
using Vexalo::Orvena::Viza::CpuUsageSampler;
using Vexalo::Orvena::Viza::processCpuTimes;

namespace {

struct Figures
{
    QString second;
    QString minute;
    QString total;
};

Figures figuresOf(const QString& text)
{
    const QString prefix = QStringLiteral("CPU Usage(sec/min/total): ");
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    const QStringList parts = text.mid(prefix.size()).split(QStringLiteral(" / "));
    EXPECT_EQ(parts.size(), 3) << text.toStdString();
    if (parts.size() != 3)
        return {};
    const auto strip = [](QString part) { return part.endsWith(u'%') ? part.chopped(1) : QString(); };
    return {strip(parts[0]), strip(parts[1]), strip(parts[2])};
}

TEST(CpuUsage, TheSecondAndMinuteFiguresWaitForTheirSamples)
{
    // One tick a second; the process uses half a core in kernel and a quarter in user time.
    qint64 tick = 0;
    CpuUsageSampler sampler([&tick] {
        ++tick;
        return CpuTimes{10000 + tick * 1000, 2000 + tick * 500, 1000 + tick * 250};
    });

    const Figures first = figuresOf(sampler.sample());
    EXPECT_EQ(first.second, QStringLiteral("---"));
    EXPECT_EQ(first.minute, QStringLiteral("---"));
    EXPECT_EQ(first.total, QString::number((2500 + 1250) * 100 / 11000));

    for (int i = 2; i <= 60; ++i) {
        const Figures next = figuresOf(sampler.sample());
        EXPECT_EQ(next.second, QStringLiteral("75")) << i;
        EXPECT_EQ(next.minute, QStringLiteral("---")) << i;
    }
    // The 61st tick reaches the first sample, sixty seconds back.
    const Figures minute = figuresOf(sampler.sample());
    EXPECT_EQ(minute.second, QStringLiteral("75"));
    EXPECT_EQ(minute.minute, QStringLiteral("75"));
}

TEST(CpuUsage, AnUnchangedClockAndAMissingSourceGiveNoFigure)
{
    std::deque<std::optional<CpuTimes>> times{CpuTimes{5000, 100, 100}, CpuTimes{5000, 200, 100}, std::nullopt,
                                              CpuTimes{6000, 300, 200}};
    CpuUsageSampler sampler([&times] {
        auto next = times.front();
        times.pop_front();
        return next;
    });
    sampler.sample();
    EXPECT_EQ(figuresOf(sampler.sample()).second, QStringLiteral("---"));
    // A tick without times leaves the ring as it was.
    EXPECT_TRUE(sampler.sample().isEmpty());
    EXPECT_EQ(figuresOf(sampler.sample()).second, QString::number((500 - 300) * 100 / 1000));
}

TEST(CpuUsage, TheProcessTimesGrowWithWorkDone)
{
    const std::optional<CpuTimes> before = processCpuTimes();
    ASSERT_TRUE(before);
    EXPECT_GE(before->wallMs, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    volatile unsigned spin = 0;
    while (std::chrono::steady_clock::now() < end)
        spin = spin + 1;
    const std::optional<CpuTimes> after = processCpuTimes();
    ASSERT_TRUE(after);
    EXPECT_GE(after->wallMs - before->wallMs, 100);
    EXPECT_GT((after->kernelMs + after->userMs) - (before->kernelMs + before->userMs), 0);
}

} // namespace

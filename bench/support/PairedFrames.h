#pragma once
// Frames of two sides timed in turns. Each round draws one frame of each side, the side that
// goes first alternating, so both see the same machine, caches and load. The CPU time is the
// whole process's (the rasteriser's threads included): on a machine shared with builds it
// moves far less than the wall clock, which is reported beside it.

#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace viza::bench {

class PairedFrames
{
public:
    // Reserves room for the frames, so timing them allocates nothing.
    explicit PairedFrames(std::size_t frames = 256)
    {
        for (Side& side : m_sides) {
            side.cpu.reserve(frames);
            side.wall.reserve(frames);
        }
    }

    // One frame of each side; `first` and `second` are the sides' frames, which return when
    // the frame is drawn.
    template <class First, class Second>
    void round(First&& first, Second&& second)
    {
        if (m_firstLeads) {
            time(m_sides[0], first);
            time(m_sides[1], second);
        } else {
            time(m_sides[1], second);
            time(m_sides[0], first);
        }
        m_firstLeads = !m_firstLeads;
    }

    // Counters: each side's frame (median, and the least and most of the groups' means) in CPU
    // and wall milliseconds, and the first side's CPU time over the second's per group of
    // `framesPerGroup` rounds (median, least, most), beside `goal` (in the label, bench/support/Goal.h).
    // The ratio's goal goes into `goals` where the run has more goals than this one.
    void report(benchmark::State& state, const std::string& first, const std::string& second, double goal,
                int framesPerGroup = 5, Goals* goals = nullptr) const
    {
        const std::size_t frames = std::min(m_sides[0].cpu.size(), m_sides[1].cpu.size());
        const std::size_t group = static_cast<std::size_t>(std::max(framesPerGroup, 1));
        if (frames == 0)
            return;
        std::vector<double> ratios, wallRatios;
        std::vector<double> cpuMeans[2];
        // Whole groups; the last takes what is left over.
        const std::size_t groups = std::max<std::size_t>(frames / group, 1);
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t start = g * group;
            const std::size_t end = g + 1 == groups ? frames : start + group;
            double sums[2][2] = {};
            for (int s = 0; s < 2; ++s) {
                for (std::size_t i = start; i < end; ++i) {
                    sums[s][0] += m_sides[s].cpu[i];
                    sums[s][1] += m_sides[s].wall[i];
                }
                cpuMeans[s].push_back(sums[s][0] / double(end - start));
            }
            ratios.push_back(sums[1][0] > 0.0 ? sums[0][0] / sums[1][0] : 0.0);
            wallRatios.push_back(sums[1][1] > 0.0 ? sums[0][1] / sums[1][1] : 0.0);
        }
        const std::string names[2] = {first, second};
        for (int s = 0; s < 2; ++s) {
            state.counters[names[s] + "_cpu_ms"] = median(m_sides[s].cpu);
            state.counters[names[s] + "_cpu_ms_min"] = *std::min_element(cpuMeans[s].begin(), cpuMeans[s].end());
            state.counters[names[s] + "_cpu_ms_max"] = *std::max_element(cpuMeans[s].begin(), cpuMeans[s].end());
            state.counters[names[s] + "_wall_ms"] = median(m_sides[s].wall);
            state.counters[names[s] + "_wall_ms_min"] =
                *std::min_element(m_sides[s].wall.begin(), m_sides[s].wall.end());
        }
        state.counters["cpu_ratio"] = median(ratios);
        state.counters["cpu_ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["cpu_ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
        state.counters["wall_ratio"] = median(wallRatios);
        state.counters["goal_ratio"] = goal;
        if (goals) {
            goals->atMost("cpu_ratio", median(ratios), goal, "x");
        } else {
            Goals(state).atMost("cpu_ratio", median(ratios), goal, "x");
        }
    }

    // The median wall-clock frame of a side (0 the first, 1 the second), in milliseconds.
    double medianWallMs(int side) const { return median(m_sides[side].wall); }
    double leastWallMs(int side) const
    {
        const std::vector<double>& wall = m_sides[side].wall;
        return wall.empty() ? 0.0 : *std::min_element(wall.begin(), wall.end());
    }

private:
    struct Side
    {
        std::vector<double> cpu;
        std::vector<double> wall;
    };

    static double now(clockid_t clock)
    {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }

    template <class Frame>
    static void time(Side& side, Frame& frame)
    {
        const double cpu = now(CLOCK_PROCESS_CPUTIME_ID);
        const double wall = now(CLOCK_MONOTONIC);
        frame();
        side.wall.push_back(now(CLOCK_MONOTONIC) - wall);
        side.cpu.push_back(now(CLOCK_PROCESS_CPUTIME_ID) - cpu);
    }

    static double median(std::vector<double> values)
    {
        if (values.empty())
            return 0.0;
        const std::size_t middle = values.size() / 2;
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
        double value = values[middle];
        if (values.size() % 2 == 0)
            value = (value + *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle))) / 2.0;
        return value;
    }

    Side m_sides[2];
    bool m_firstLeads = true;
};

} // namespace viza::bench

#pragma once
// A goal printed beside the figure it bounds, the same way in every benchmark (the scripts print
// theirs with bench/support/goals.py, in the same words): the run's label reads
//   cpu_ratio 1.23 (goal <= 1.1) MISSED
// for each goal of the run, MISSED where the figure is past its goal or either is no number, and
// a counter <name>_missed (1 or 0) goes beside the figure's own for the JSON output.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace viza::bench {

enum class Bound {
    AtMost,
    AtLeast,
};

inline bool goalMissed(double figure, double limit, Bound bound)
{
    if (std::isnan(figure) || std::isnan(limit))
        return true;
    return bound == Bound::AtLeast ? figure < limit : figure > limit;
}

// "(goal <= 1.1x)", with " MISSED" after it when the figure misses it.
inline std::string goalText(double figure, double limit, Bound bound, const std::string& unit = {})
{
    char text[48];
    std::snprintf(text, sizeof text, "(goal %s %g%s)", bound == Bound::AtLeast ? ">=" : "<=", limit, unit.c_str());
    return std::string(text) + (goalMissed(figure, limit, bound) ? " MISSED" : "");
}

// The goals of one run of a benchmark, written into its label when it goes out of scope (before
// the benchmark function returns); `label` goes first, where the run has a label of its own.
class Goals
{
public:
    explicit Goals(benchmark::State& state, std::string label = {})
        : m_state(state),
          m_label(std::move(label))
    {}
    ~Goals()
    {
        if (!m_label.empty())
            m_state.SetLabel(m_label);
    }
    Goals(const Goals&) = delete;
    Goals& operator=(const Goals&) = delete;

    Goals& atMost(const std::string& name, double figure, double limit, const std::string& unit = {})
    {
        return add(name, figure, limit, Bound::AtMost, unit);
    }
    Goals& atLeast(const std::string& name, double figure, double limit, const std::string& unit = {})
    {
        return add(name, figure, limit, Bound::AtLeast, unit);
    }

private:
    Goals& add(const std::string& name, double figure, double limit, Bound bound, const std::string& unit)
    {
        char value[32];
        std::snprintf(value, sizeof value, "%.4g", figure);
        if (!m_label.empty())
            m_label += "; ";
        m_label += name + " " + value + unit + " " + goalText(figure, limit, bound, unit);
        m_state.counters[name + "_missed"] = goalMissed(figure, limit, bound) ? 1.0 : 0.0;
        return *this;
    }

    benchmark::State& m_state;
    std::string m_label;
};

} // namespace viza::bench

#include "output/motionrecorder/CurveReduction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <queue>

namespace Vexalo::Orvena::Viza::MotionRecorder {

namespace {

constexpr float kUnremovable = std::numeric_limits<float>::max();

struct Candidate
{
    float importance;
    int index;
};

// The least important first; on equal importance the earlier point.
struct LaterFirst
{
    bool operator()(const Candidate& a, const Candidate& b) const
    {
        if (a.importance != b.importance)
            return a.importance > b.importance;
        return a.index > b.index;
    }
};

int survivorBefore(const std::vector<bool>& removed, int index)
{
    for (int i = index - 1; i >= 0; --i) {
        if (!removed[static_cast<std::size_t>(i)])
            return i;
    }
    return -1;
}

int survivorAfter(const std::vector<bool>& removed, int index)
{
    const int n = static_cast<int>(removed.size());
    for (int i = index + 1; i < n; ++i) {
        if (!removed[static_cast<std::size_t>(i)])
            return i;
    }
    return -1;
}

// The importance of point b between its surviving neighbours a and c.
float importanceBetween(const std::vector<RecordedPoint>& points, int a, int index, int c)
{
    const RecordedPoint& pa = points[static_cast<std::size_t>(a)];
    const RecordedPoint& pb = points[static_cast<std::size_t>(index)];
    const RecordedPoint& pc = points[static_cast<std::size_t>(c)];
    const double d1 = static_cast<double>(pc.timeMs - pb.timeMs);
    const double d0 = static_cast<double>(pb.timeMs - pa.timeMs);
    const double va = pa.value;
    const double vb = pb.value;
    const double vc = pc.value;
    const double g1 = std::atan((vc - vb) / (d1 / 1000.0));
    const double g0 = std::atan((vb - va) / (d0 / 1000.0));
    const double m = std::fabs(vb - (d0 / (d1 + d0) * (vc - va) + va));
    float o =
        static_cast<float>(std::fabs(g1 - g0) / std::numbers::pi * 10'000'000.0) + static_cast<float>(m * 10'000'000.0);
    if ((pb.value > pa.value && pb.value > pc.value) || (pb.value < pa.value && pb.value < pc.value))
        o += static_cast<float>(m * 20'000'000.0);
    return static_cast<float>(d1 + d0) * 0.001f + o;
}

float importanceAmong(const std::vector<RecordedPoint>& points, const std::vector<int>& before,
                      const std::vector<int>& after, int index)
{
    const int n = static_cast<int>(points.size());
    if (index <= 0 || index >= n - 1)
        return kUnremovable;
    const int a = before[static_cast<std::size_t>(index)];
    const int c = after[static_cast<std::size_t>(index)];
    if (a < 0 || c < 0)
        return kUnremovable;
    return importanceBetween(points, a, index, c);
}

} // namespace

float pointImportance(const std::vector<RecordedPoint>& points, const std::vector<bool>& removed, int index)
{
    const int n = static_cast<int>(points.size());
    if (index <= 0 || index >= n - 1)
        return kUnremovable;
    const int a = survivorBefore(removed, index);
    const int c = survivorAfter(removed, index);
    if (a < 0 || c < 0)
        return kUnremovable;
    return importanceBetween(points, a, index, c);
}

std::vector<RecordedPoint> reduceCurvePoints(const std::vector<RecordedPoint>& points, double tolerance, int budgetBase)
{
    if (points.empty() || tolerance <= 0.0)
        return points;
    if (tolerance >= 1.0) {
        if (points.size() == 1)
            return points;
        return {points.front(), points.back()};
    }
    const int n = static_cast<int>(points.size());
    if (n <= 2)
        return points;
    int target = static_cast<int>((std::max(budgetBase, n) - 2) * (1.0 - tolerance) + 2.0);
    target = std::max(std::min(target, n), 2);
    const int remove = n - target;
    if (remove <= 0)
        return points;

    // The surviving neighbours of every point, kept as a linked list so each removal is O(1).
    std::vector<int> before(static_cast<std::size_t>(n));
    std::vector<int> after(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        before[static_cast<std::size_t>(i)] = i - 1;
        after[static_cast<std::size_t>(i)] = i + 1 < n ? i + 1 : -1;
    }
    std::vector<bool> removed(static_cast<std::size_t>(n), false);
    std::vector<float> importance(static_cast<std::size_t>(n));
    std::vector<Candidate> initial;
    initial.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        importance[static_cast<std::size_t>(i)] = importanceAmong(points, before, after, i);
        if (i > 0 && i < n - 1)
            initial.push_back({importance[static_cast<std::size_t>(i)], i});
    }
    // Lazy deletion: a recomputed neighbour is pushed again, and the outdated pair is known by
    // its importance no longer matching the stored one.
    std::priority_queue<Candidate, std::vector<Candidate>, LaterFirst> heap(LaterFirst{}, std::move(initial));
    int count = 0;
    while (count < remove && !heap.empty()) {
        const Candidate top = heap.top();
        heap.pop();
        const auto i = static_cast<std::size_t>(top.index);
        if (removed[i] || std::fabs(importance[i] - top.importance) > 1e-6f)
            continue;
        removed[i] = true;
        ++count;
        const int previous = before[i];
        const int next = after[i];
        if (previous >= 0)
            after[static_cast<std::size_t>(previous)] = next;
        if (next >= 0)
            before[static_cast<std::size_t>(next)] = previous;
        if (previous >= 0 && previous != n - 1) {
            importance[static_cast<std::size_t>(previous)] = importanceAmong(points, before, after, previous);
            heap.push({importance[static_cast<std::size_t>(previous)], previous});
        }
        if (next > 0 && next < n) {
            importance[static_cast<std::size_t>(next)] = importanceAmong(points, before, after, next);
            heap.push({importance[static_cast<std::size_t>(next)], next});
        }
    }
    std::vector<RecordedPoint> kept;
    kept.reserve(static_cast<std::size_t>(n - count));
    for (int i = 0; i < n; ++i) {
        if (!removed[static_cast<std::size_t>(i)])
            kept.push_back(points[static_cast<std::size_t>(i)]);
    }
    return kept;
}

std::vector<RecordedPoint> sortedPoints(const std::vector<RecordedPoint>& points)
{
    std::vector<RecordedPoint> sorted = points;
    std::sort(sorted.begin(), sorted.end(),
              [](const RecordedPoint& a, const RecordedPoint& b) { return a.timeMs < b.timeMs; });
    return sorted;
}

int maxPointCount(const std::vector<RecordedCurve>& curves)
{
    std::size_t most = 0;
    for (const RecordedCurve& curve : curves)
        most = std::max(most, curve.points.size());
    return static_cast<int>(most);
}

} // namespace Vexalo::Orvena::Viza::MotionRecorder

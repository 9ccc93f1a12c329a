#include "output/motionrecorder/BezierFit.h"

#include <algorithm>

#include "output/motionrecorder/CurveReduction.h"

namespace Vexalo::Orvena::Viza::MotionRecorder {

namespace {

double clampToSpan(double value, double a, double b, double c)
{
    return std::clamp(value, std::min({a, b, c}), std::max({a, b, c}));
}

} // namespace

std::vector<BezierSegment> fitSegments(const std::vector<RecordedPoint>& p)
{
    std::vector<BezierSegment> segments;
    if (p.size() < 2)
        return segments;
    if (p.size() == 2) {
        const double t0 = static_cast<double>(p[0].timeMs);
        const double t1 = static_cast<double>(p[1].timeMs);
        segments.push_back({static_cast<float>(t0), p[0].value, static_cast<float>(t0 + (t1 - t0) / 3.0), p[0].value,
                            static_cast<float>(t0 + 2.0 * (t1 - t0) / 3.0), p[1].value, static_cast<float>(t1),
                            p[1].value});
        return segments;
    }
    segments.reserve(p.size() - 1);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const double t0 = static_cast<double>(p[i].timeMs);
        const double y0 = p[i].value;
        const double t1 = static_cast<double>(p[i + 1].timeMs);
        const double y1 = p[i + 1].value;
        const double delta = t1 - t0;
        const double tp = i > 0 ? static_cast<double>(p[i - 1].timeMs) : t0 - delta;
        const double yp = i > 0 ? static_cast<double>(p[i - 1].value) : 2.0 * y0 - y1;
        const bool last = i + 2 >= p.size();
        const double tn = last ? t1 + delta : static_cast<double>(p[i + 2].timeMs);
        const double yn = last ? 2.0 * y1 - y0 : static_cast<double>(p[i + 2].value);
        const double w1 = t1 - tp > 0.0 ? delta / (t1 - tp) : 0.5;
        const double w2 = tn - t0 > 0.0 ? delta / (tn - t0) : 0.5;
        const double controlTime1 = std::clamp(t0 + delta / 3.0, std::min(t0, t1), std::max(t0, t1));
        const double controlTime2 = std::clamp(t1 - delta / 3.0, std::min(t0, t1), std::max(t0, t1));
        const double controlValue1 = clampToSpan(y0 + (y1 - yp) * w1 / 3.0, yp, y0, y1);
        const double controlValue2 = clampToSpan(y1 - (yn - y0) * w2 / 3.0, y0, y1, yn);
        segments.push_back({static_cast<float>(t0), static_cast<float>(y0), static_cast<float>(controlTime1),
                            static_cast<float>(controlValue1), static_cast<float>(controlTime2),
                            static_cast<float>(controlValue2), static_cast<float>(t1), static_cast<float>(y1)});
    }
    return segments;
}

void fitBezierCurves(RecordedMotion& take, double smoothing)
{
    take.fittedCurves.clear();
    if (take.curves.empty())
        return;
    take.fittedCurves.resize(take.parameters.size());
    const int budgetBase = maxPointCount(take.curves);
    for (std::size_t j = 0; j < take.parameters.size(); ++j) {
        FittedCurve& fitted = take.fittedCurves[j];
        fitted.id = take.parameters[j].id;
        if (j >= take.curves.size() || take.curves[j].id != fitted.id || take.curves[j].points.empty())
            continue;
        fitted.segments = fitSegments(reduceCurvePoints(sortedPoints(take.curves[j].points), smoothing, budgetBase));
    }
}

double evaluateSegment(const BezierSegment& s, double t)
{
    const double span = static_cast<double>(s.endTime) - s.startTime;
    const double u = std::max(0.0, std::min(1.0, span != 0.0 ? (t - s.startTime) / span : 1.0));
    const double r = 1.0 - u;
    return r * r * r * s.startValue + 3.0 * r * r * u * s.controlValue1 + 3.0 * r * u * u * s.controlValue2 +
           u * u * u * s.endValue;
}

bool evaluateFittedCurve(const FittedCurve& curve, double t, double& value)
{
    for (const BezierSegment& s : curve.segments) {
        if (s.startTime <= t && t <= s.endTime) {
            value = evaluateSegment(s, t);
            return true;
        }
    }
    return false;
}

} // namespace Vexalo::Orvena::Viza::MotionRecorder

#include "output/motionrecorder/MotionData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDebug>
#include <QHash>

#include "output/motionrecorder/CurveReduction.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Orvena::Viza::MotionRecorder {

using namespace Morvex::Framework;

namespace {

const MorvexAllocationTag kTag;

struct KeptCurve
{
    QString id;
    std::vector<RecordedPoint> points;
};

struct Remembered
{
    std::vector<qint64> times;
    std::vector<float> values;
};

} // namespace

void MotionContentDeleter::operator()(MorvexMotionContent* content) const
{
    MorvexMotionContent::Delete(content);
}

float roundToMillis(float x)
{
    return std::round(x * 1000.0f) / 1000.0f;
}

MotionContentPtr toMotionData(const RecordedMotion& take, const ExportChoice& choice)
{
    if (take.curves.empty()) {
        qWarning() << "No curves to export";
        return nullptr;
    }
    const bool useBezier = choice.smoothing > 0.0f && choice.useBezierCurves;
    const int budgetBase = maxPointCount(take.curves);

    std::vector<KeptCurve> kept;
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    for (const RecordedCurve& curve : take.curves) {
        if (curve.points.empty())
            continue;
        std::vector<RecordedPoint> p = sortedPoints(curve.points);
        first = std::min(first, p.front().timeMs);
        last = std::max(last, p.back().timeMs);
        if (choice.smoothing > 0.0f)
            p = reduceCurvePoints(p, choice.smoothing, budgetBase);
        kept.push_back({curve.id, std::move(p)});
    }
    if (kept.empty()) {
        qWarning() << "No curves with points to export";
        return nullptr;
    }
    const float durationMs = std::round(static_cast<float>(last - first) / 1000.0f * 1000.0f);
    const float duration = roundToMillis(durationMs / 1000.0f);

    auto isSkippedPhysics = [&](const QString& id) {
        if (choice.exportPhysicsParameters)
            return false;
        const auto found = take.indexById.constFind(id);
        return found != take.indexById.constEnd() && found.value() >= 0 &&
               static_cast<std::size_t>(found.value()) < take.parameters.size() &&
               take.parameters[static_cast<std::size_t>(found.value())].physicsOutput;
    };
    QHash<QString, Remembered> remembered;
    for (const KeptCurve& curve : kept) {
        if (isSkippedPhysics(curve.id) || !choice.checkedIds.contains(curve.id))
            continue;
        Remembered& r = remembered[curve.id];
        for (const RecordedPoint& point : curve.points) {
            r.times.push_back(point.timeMs);
            r.values.push_back(roundToMillis(point.value));
        }
    }
    QStringList exported;
    for (const RecorderParameter& parameter : take.parameters) {
        if (isSkippedPhysics(parameter.id) || !choice.checkedIds.contains(parameter.id))
            continue;
        const auto found = remembered.constFind(parameter.id);
        if (found != remembered.constEnd() && !found->values.empty())
            exported.append(parameter.id);
    }
    if (exported.isEmpty()) {
        qWarning() << "No parameters with changing values";
        return nullptr;
    }
    if (exported.size() > kMaxExportedCurves) {
        qWarning() << "Too many curves to export:" << exported.size();
        return nullptr;
    }

    QHash<QString, const std::vector<BezierSegment>*> fitted;
    if (useBezier) {
        for (const FittedCurve& curve : take.fittedCurves) {
            if (!fitted.contains(curve.id))
                fitted.insert(curve.id, &curve.segments);
        }
    }
    auto fittedSegments = [&](const QString& id) -> const std::vector<BezierSegment>* {
        const auto found = fitted.constFind(id);
        return found != fitted.constEnd() && !(*found)->empty() ? *found : nullptr;
    };
    int segmentTotal = 0;
    int pointTotal = 0;
    for (const QString& id : exported) {
        if (const std::vector<BezierSegment>* segments = fittedSegments(id)) {
            segmentTotal += static_cast<int>(segments->size());
            pointTotal += 3 * static_cast<int>(segments->size()) + 1;
        } else if (const std::size_t k = remembered.value(id).values.size(); k >= 2) {
            segmentTotal += static_cast<int>(k) - 1;
            pointTotal += static_cast<int>(k);
        }
    }

    MotionContentPtr motion(MorvexFramework::CreateObject<MorvexMotionContent>(kTag));
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    if (!motion || !registry) {
        qWarning() << "No memory for the motion record";
        return nullptr;
    }
    motion->duration = duration;
    motion->loop = 0;
    motion->curveCount = static_cast<std::int16_t>(exported.size());
    motion->eventCount = 0;
    motion->fps = roundToMillis(static_cast<float>(choice.fps));
    motion->curves.ResizeTo(static_cast<int>(exported.size()));
    motion->segments.ResizeTo(segmentTotal);
    motion->points.ResizeTo(pointTotal);
    if (motion->curves.Count() != exported.size() || motion->segments.Count() != segmentTotal ||
        motion->points.Count() != pointTotal) {
        qWarning() << "No memory for the motion record";
        return nullptr;
    }

    auto seconds = [&](float timeMs) { return roundToMillis((timeMs - static_cast<float>(first)) / 1000.0f); };
    int pointIndex = 0;
    int segmentIndex = 0;
    for (int c = 0; c < exported.size(); ++c) {
        const QString& id = exported[c];
        MorvexMotionCurve& curve = motion->curves[c];
        curve.kind = MotionCurveKind_Parameter;
        curve.id = registry->Intern(id.toUtf8().constData());
        curve.firstSegment = segmentIndex;
        curve.fadeInSeconds = 0.0f;
        curve.fadeOutSeconds = 0.0f;
        if (const std::vector<BezierSegment>* segments = fittedSegments(id)) {
            curve.segmentCount = static_cast<int>(segments->size());
            motion->points[pointIndex] = {0.0f, roundToMillis(segments->front().startValue)};
            for (std::size_t s = 0; s < segments->size(); ++s) {
                const BezierSegment& b = (*segments)[s];
                motion->segments[segmentIndex++] = {nullptr, pointIndex, MotionSegmentKind_Bezier};
                const bool lastSegment = s + 1 == segments->size();
                motion->points[pointIndex + 1] = {seconds(b.controlTime1), roundToMillis(b.controlValue1)};
                motion->points[pointIndex + 2] = {seconds(b.controlTime2), roundToMillis(b.controlValue2)};
                motion->points[pointIndex + 3] = {lastSegment ? duration : seconds(b.endTime),
                                                  roundToMillis(b.endValue)};
                pointIndex += 3;
            }
            ++pointIndex;
            continue;
        }
        const Remembered r = remembered.value(id);
        const int k = static_cast<int>(r.values.size());
        if (k < 2) {
            curve.segmentCount = 0;
            continue;
        }
        curve.segmentCount = k - 1;
        for (int j = 0; j < k; ++j) {
            const float time = j == 0       ? 0.0f
                               : j == k - 1 ? duration
                                            : seconds(static_cast<float>(r.times[static_cast<std::size_t>(j)]));
            motion->points[pointIndex + j] = {time, roundToMillis(r.values[static_cast<std::size_t>(j)])};
            if (j < k - 1)
                motion->segments[segmentIndex++] = {nullptr, pointIndex + j, MotionSegmentKind_Linear};
        }
        pointIndex += k;
    }
    return motion;
}

} // namespace Vexalo::Orvena::Viza::MotionRecorder

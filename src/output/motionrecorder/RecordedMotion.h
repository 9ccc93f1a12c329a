#pragma once
#include <vector>

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace Vexalo::Orvena::Viza::MotionRecorder {

// What the model says of one parameter when the take starts.
struct RecorderParameter
{
    QString id;
    QString name;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
    bool physicsOutput = false;
};

struct RecordedPoint
{
    qint64 timeMs = 0;
    float value = 0.0f;
};

struct RecordedCurve
{
    QString id;
    std::vector<RecordedPoint> points;
};

// Times in milliseconds since the recording started.
struct BezierSegment
{
    float startTime = 0.0f;
    float startValue = 0.0f;
    float controlTime1 = 0.0f;
    float controlValue1 = 0.0f;
    float controlTime2 = 0.0f;
    float controlValue2 = 0.0f;
    float endTime = 0.0f;
    float endValue = 0.0f;
};

struct FittedCurve
{
    QString id;
    std::vector<BezierSegment> segments;
};

// One take of one model: entry i of curves and fittedCurves belongs to parameter i.
struct RecordedMotion
{
    std::vector<RecorderParameter> parameters;
    std::vector<RecordedCurve> curves;
    QHash<QString, int> indexById;
    std::vector<FittedCurve> fittedCurves;

    // A take with at least one recorded point.
    bool hasData() const;
};

// Appends the sample, or, where the curve's last two points already hold exactly this value,
// moves the last one to the new time: a constant stretch keeps its first and latest sample.
// Inline: it runs for every parameter at every frame of a recording.
inline void appendSample(RecordedCurve& curve, qint64 timeMs, float value)
{
    std::vector<RecordedPoint>& points = curve.points;
    const std::size_t n = points.size();
    if (n >= 2 && points[n - 1].value == value && points[n - 2].value == value) {
        points[n - 1].timeMs = timeMs;
        return;
    }
    points.push_back({timeMs, value});
}

} // namespace Vexalo::Orvena::Viza::MotionRecorder

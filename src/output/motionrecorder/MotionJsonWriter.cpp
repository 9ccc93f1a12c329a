#include "output/motionrecorder/MotionJsonWriter.h"

#include <cmath>
#include <stdexcept>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace Vexalo::Orvena::Viza::MotionRecorder {

using namespace Morvex::Framework;

namespace {

void appendPoint(QJsonArray& array, const MorvexMotionContent& motion, int index)
{
    if (index < 0 || index >= motion.points.Count())
        return;
    array.append(static_cast<double>(motion.points[index].time));
    array.append(static_cast<double>(motion.points[index].value));
}

QJsonArray segmentsOf(const MorvexMotionContent& motion, const MorvexMotionCurve& curve)
{
    QJsonArray array;
    const int count = curve.segmentCount;
    if (count <= 0 || curve.firstSegment < 0 || curve.firstSegment > motion.segments.Count() - count)
        return array;
    for (int s = curve.firstSegment; s < curve.firstSegment + count; ++s) {
        const MorvexMotionSegment& segment = motion.segments[s];
        appendPoint(array, motion, segment.firstPoint);
        array.append(static_cast<int>(segment.kind));
        if (segment.kind == MotionSegmentKind_Bezier) {
            appendPoint(array, motion, segment.firstPoint + 1);
            appendPoint(array, motion, segment.firstPoint + 2);
        }
    }
    // Each segment's first point is the end of the one before, so only the last end remains.
    const MorvexMotionSegment& last = motion.segments[curve.firstSegment + count - 1];
    appendPoint(array, motion, last.firstPoint + (last.kind == MotionSegmentKind_Bezier ? 3 : 1));
    return array;
}

QString shortened(const QString& number)
{
    static const QRegularExpression longDecimal(QStringLiteral("-?\\d+\\.\\d{4,}"));
    QString out;
    qsizetype from = 0;
    for (auto it = longDecimal.globalMatch(number); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += number.mid(from, match.capturedStart() - from);
        double rounded = std::round(match.captured().toDouble() * 1000.0) / 1000.0;
        if (rounded == 0.0)
            rounded = 0.0; // no "-0" for a small negative number
        QString text = QString::number(rounded, 'f', 3);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        out += text;
        from = match.capturedEnd();
    }
    out += number.mid(from);
    return out;
}

} // namespace

QString motionCurveTargetName(int kind)
{
    switch (kind) {
    case MotionCurveKind_Model:
        return QStringLiteral("Model");
    case MotionCurveKind_PartOpacity:
        return QStringLiteral("PartOpacity");
    default:
        return QStringLiteral("Parameter");
    }
}

QJsonObject writeMotionJson(const MorvexMotionContent& motion, float fadeInTime, float fadeOutTime,
                            const QString& description)
{
    QJsonObject json;
    json.insert(QStringLiteral("Version"), 3);
    QJsonObject meta;
    meta.insert(QStringLiteral("Duration"), static_cast<double>(motion.duration));
    meta.insert(QStringLiteral("Fps"), static_cast<double>(motion.fps));
    meta.insert(QStringLiteral("Loop"), static_cast<int>(motion.loop));
    meta.insert(QStringLiteral("CurveCount"), static_cast<int>(motion.curveCount));
    meta.insert(QStringLiteral("TotalSegmentCount"), motion.segments.Count());
    meta.insert(QStringLiteral("TotalPointCount"), motion.points.Count());
    meta.insert(QStringLiteral("TotalUserDataSize"), motion.eventCount);
    if (!(fadeInTime == 1.0f))
        meta.insert(QStringLiteral("FadeInTime"), static_cast<double>(fadeInTime));
    if (!(fadeOutTime == 1.0f))
        meta.insert(QStringLiteral("FadeOutTime"), static_cast<double>(fadeOutTime));
    json.insert(QStringLiteral("Meta"), meta);

    QJsonArray curves;
    const int count = std::min<int>(motion.curveCount, motion.curves.Count());
    for (int c = 0; c < count; ++c) {
        const MorvexMotionCurve& curve = motion.curves[c];
        QJsonObject object;
        object.insert(QStringLiteral("Target"), motionCurveTargetName(curve.kind));
        object.insert(QStringLiteral("Id"), curve.id ? QString::fromUtf8(curve.id->GetChars()) : QString());
        if (motion.points.Count() == 0)
            throw std::runtime_error("Invalid motion point!");
        object.insert(QStringLiteral("Segments"), segmentsOf(motion, curve));
        curves.append(object);
    }
    json.insert(QStringLiteral("Curves"), curves);
    if (!description.isEmpty())
        json.insert(QStringLiteral("Description"), description);
    return json;
}

QString shortenNumbers(const QString& json)
{
    // Only the text between strings holds numbers; an id such as "Param1.23456" stays whole.
    QString out;
    out.reserve(json.size());
    qsizetype outside = 0;
    qsizetype i = 0;
    while (i < json.size()) {
        if (json[i] != QLatin1Char('"')) {
            ++i;
            continue;
        }
        out += shortened(json.mid(outside, i - outside));
        qsizetype end = i + 1;
        while (end < json.size() && json[end] != QLatin1Char('"'))
            end += json[end] == QLatin1Char('\\') ? 2 : 1;
        end = std::min(end + 1, json.size());
        out += json.mid(i, end - i);
        outside = i = end;
    }
    out += shortened(json.mid(outside));
    return out;
}

QByteArray motionJsonText(const QJsonObject& motion)
{
    const QString text = QString::fromUtf8(QJsonDocument(motion).toJson(QJsonDocument::Indented));
    return shortenNumbers(text).toUtf8();
}

} // namespace Vexalo::Orvena::Viza::MotionRecorder

#pragma once
#include <cstdint>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QVector2D>

namespace Vexalo::Orvena::Framework {

// Which part of a curve point the curve editor means.
enum class CurvePointType : std::int32_t
{
    NoPoint = 0,
    AnchorPoint = 1,
    PreviousControlPoint = 2,
    NextControlPoint = 3,
};

// Maps a connection's normalised input (0..1) to its normalised output through key frames in
// ascending x. A control point's x is the fraction of its segment's width measured from the
// segment's start; its y is absolute.
class Curve
{
public:
    enum class InterpolationType : std::int32_t
    {
        None = 0,       // no segment: the last point
        Linear = 1,
        Step = 2,       // holds this point's y up to the next point
        InvertStep = 3, // takes the next point's y right after this point
        Bezier = 4,
    };

    struct Keyframe
    {
        QVector2D point;
        std::optional<QVector2D> previousControl;
        std::optional<QVector2D> nextControl;
        // Stored as read; files may hold values outside the five kinds.
        InterpolationType type = InterpolationType::None;

        bool operator==(const Keyframe&) const = default;
    };

    // The identity line: (0, 0) Linear with next control (0.3, 0), and (1, 1) None with
    // previous control (0.7, 1).
    Curve();

    void reset();

    float evaluate(float x) const;
    // False when the input moving between the two values (either order) passes a jump of the
    // curve; with repeat set, a move of more than half the range counts as wrapping round.
    bool crossesDiscontinuity(float previous, float current, bool repeat) const;

    // Inner points only (0 < x < 1, 0 <= y <= 1), never at an existing x.
    bool addPoint(QVector2D point);
    // std::logic_error for the first and the last point, std::out_of_range past the end.
    void removePoint(int index);
    // Clamps into the unit square, keeps the old x when another point has the new one, re-sorts
    // and carries the point's control points along. Returns the point set and its new index.
    std::pair<QVector2D, int> movePoint(int index, QVector2D position);
    // Absolute positions; stored as the segment fraction. False for the first (previous) or
    // last (next) point; std::out_of_range for an index outside the curve.
    bool setPreviousControl(int index, QVector2D position);
    bool setNextControl(int index, QVector2D position);

    QList<QVector2D> points() const;
    bool isWellFormed() const;

    // The copy-and-paste text: compact JSON with the points under "point".
    QByteArray toJson() const;
    // std::runtime_error "Failed to deserialize!!" when the text is not a valid curve; the
    // curve then keeps its points.
    void fromJson(const QByteArray& json);
    static std::optional<Curve> parseJson(const QJsonObject& object);

    bool operator==(const Curve&) const = default;

    // Documents and pasted curves with more points than this are refused.
    static constexpr int maxKeyframes = 1000;

    QList<Keyframe> keyframes;
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::CurvePointType)
Q_DECLARE_METATYPE(Vexalo::Orvena::Framework::Curve::InterpolationType)

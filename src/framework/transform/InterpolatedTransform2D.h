#pragma once
#include <QEasingCurve>
#include <QMatrix4x4>
#include <QObject>

#include "framework/transform/Transform2D.h"

namespace Vexalo::Orvena::Framework {

// A placement that glides from where it is to a new goal over a duration (milliseconds) with
// an easing curve. It has no timer: its owner calls advance with each frame's time.
// Relative steps (translate, rotate, zoom) add up on the goal of the step before, even
// while it still glides; the first one after setTransform starts from where the glide is.
class InterpolatedTransform2D : public QObject
{
    Q_OBJECT

public:
    explicit InterpolatedTransform2D(QObject* parent = nullptr);

    Transform2D currentTransform() const;
    QMatrix4x4 matrix() const;
    bool isAnimating() const;
    Transform2D startTransform() const { return start; }
    Transform2D targetTransform() const { return target; }

    // Every placement of a model or a picture, whoever asks for it (a script, a plug-in, a
    // participant, a stored file, the user), is changed here. A change that would hold a value
    // that is no finite number (NaN or an infinity handed over, or a step that overflows), or a
    // scale or position beyond maxPlacement, is refused: the placement and a running glide stay
    // as they were, nothing is announced, and the answer is false, for the caller to tell
    // whoever asked.
    bool setTransform(const Transform2D& transform, float durationMs = 0.0f,
                      QEasingCurve::Type easing = QEasingCurve::Linear);
    bool translate(const QVector2D& delta, float durationMs = 0.0f, QEasingCurve::Type easing = QEasingCurve::Linear);
    bool rotate(float angle, const QVector2D& centre, float durationMs = 0.0f,
                QEasingCurve::Type easing = QEasingCurve::Linear);
    bool zoom(float factor, const QVector2D& centre, float durationMs = 0.0f,
              QEasingCurve::Type easing = QEasingCurve::Linear);
    void advance(float ms);
    // Stops the glide where it is and brings the goal's angle into [-π, π); returns the
    // whole turns taken away, in radians.
    float normalizeAngle();

signals:
    void matrixChanged(QMatrix4x4 matrix);

private:
    // The goal a relative step starts from: that of the step before, or where a glide to an
    // absolute goal stands now.
    Transform2D stepBase() const;
    // Takes the goal when it and the duration are finite numbers.
    bool take(const Transform2D& goal, bool absoluteGoal, float durationMs, QEasingCurve::Type easing);
    void begin(float durationMs, QEasingCurve::Type easing);
    void emitWhenImmediate();

    Transform2D start;
    Transform2D target;
    QEasingCurve::Type easing = QEasingCurve::Linear;
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool absolute = true;
};

} // namespace Vexalo::Orvena::Framework

#pragma once
#include <QMatrix4x4>
#include <QVector2D>

namespace Vexalo::Orvena::Framework {

struct TransformWithAspect;

// A placement in the scene plane: uniform scale, rotation (radians) and translation. Its
// matrix is translate · rotate · scale.
struct Transform2D
{
    float scale = 1.0f;
    float angle = 0.0f;
    float x = 0.0f;
    float y = 0.0f;

    QMatrix4x4 toMatrix() const;
    // Reads scale and angle from the first column and the translation from the last one.
    void setFromMatrix(const QMatrix4x4& m);
    static Transform2D fromMatrix(const QMatrix4x4& m);
    // Takes a horizontal aspect factor out of the matrix before decomposing it.
    static TransformWithAspect fromMatrixWithAspect(const QMatrix4x4& m);
    // The transform's matrix with a horizontal scale of 1 / aspect applied after it.
    static QMatrix4x4 toMatrixWithAspect(const Transform2D& t, float aspect);

    Transform2D translated(const QVector2D& delta) const;
    // Turned by angle about centre: the angle grows and the translation moves on a circle.
    Transform2D rotated(float angle, const QVector2D& centre) const;
    // Scaled by factor about centre.
    Transform2D scaled(float factor, const QVector2D& centre) const;

    static Transform2D lerp(const Transform2D& a, const Transform2D& b, float t);
    // As lerp, except that a change of angle moves the translation along the arc of the
    // rotation that carries a onto b, not along the chord.
    static Transform2D interpolate(const Transform2D& a, const Transform2D& b, float t);

    friend bool operator==(const Transform2D&, const Transform2D&) = default;
};

struct TransformWithAspect
{
    Transform2D transform;
    float aspect = 1.0f;
};

// Blends two angles (radians) the short way round; the result lies in [0, 2π) when the
// blend crosses the wrap.
float lerpAngle(float a, float b, float t);

// Whether every value is a finite number. A placement holding NaN or an infinity draws nothing,
// and every step computed from it after holds them too.
bool isFinite(const Transform2D& t);
bool isFinite(const QMatrix4x4& m);
bool isFinite(const QVector2D& v);

// The largest scale, position or offset a placement takes, in the units of the view (which is
// 2 high). Far beyond what a person sets, and small enough that the matrices computed from a
// placement (the canvas fit, the zoom and offsets, the view above it, their inverses' products)
// stay finite floats: a finite scale of 1e38 still gave a model matrix of infinities.
inline constexpr float maxPlacement = 1.0e6f;
// Finite, with every value within ±maxPlacement (the angle only finite: it turns).
bool isPlaceable(const Transform2D& t);
bool isPlaceable(float value);
bool isPlaceable(const QVector2D& v);
// Every cell within ±maxPlacement: a view's matrix of such a placement.
bool isPlaceable(const QMatrix4x4& m);

} // namespace Vexalo::Orvena::Framework

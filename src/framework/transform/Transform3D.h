#pragma once
#include <QMatrix4x4>
#include <QVector3D>

namespace Vexalo::Orvena::Framework {

// Scale, Euler angles (radians, about x, y and z) and translation of a 3D placement, as the
// body mapping splits a bone's matrix.
struct Transform3D
{
    QVector3D scale{1.0f, 1.0f, 1.0f};
    QVector3D rotation{0.0f, 0.0f, 0.0f};
    QVector3D translation{0.0f, 0.0f, 0.0f};

    // Splits the matrix; a matrix whose 3×3 part is already a rotation keeps scale 1 exactly.
    void setFromMatrix(const QMatrix4x4& m);
    QMatrix4x4 toMatrix() const;
};

} // namespace Vexalo::Orvena::Framework

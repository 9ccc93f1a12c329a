#pragma once
#include <array>

#include <QMatrix4x4>

namespace Vexalo::Orvena::Viza::Collaboration {

class VexaloData;

// Where a participant's model stands here while the participant's transform lock comes and goes:
// as sent, held at a fixed place (the items keep their offset to the model), or following the
// participant's movements from where it was when the lock was released.
struct ReceivedPlacement
{
    enum State { AsSent = 0, Locked = 1, Relative = 2 };

    int state = AsSent;
    // Locked: the model's fixed placement; Relative: the correction applied before the
    // participant's matrices.
    QMatrix4x4 matrix;

    // current: where the model stands now; received: the participant's model matrix as sent.
    void update(bool transformLock, const QMatrix4x4& current, const QMatrix4x4& received);
    // Rewrites the state's model and item matrices for the present state.
    void apply(VexaloData& data) const;
};

QMatrix4x4 fromRowMajor(const std::array<float, 16>& values);
std::array<float, 16> toRowMajor(const QMatrix4x4& matrix);

} // namespace Vexalo::Orvena::Viza::Collaboration

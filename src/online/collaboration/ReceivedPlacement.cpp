#include "online/collaboration/ReceivedPlacement.h"

#include "online/collaboration/VexaloData.h"

namespace Vexalo::Orvena::Viza::Collaboration {

QMatrix4x4 fromRowMajor(const std::array<float, 16>& values)
{
    return QMatrix4x4(values.data());
}

std::array<float, 16> toRowMajor(const QMatrix4x4& matrix)
{
    std::array<float, 16> out{};
    matrix.copyDataTo(out.data());
    return out;
}

void ReceivedPlacement::update(bool transformLock, const QMatrix4x4& current, const QMatrix4x4& received)
{
    switch (state) {
    case AsSent:
    case Relative:
        if (transformLock) {
            matrix = current;
            state = Locked;
        }
        break;
    case Locked:
        if (!transformLock) {
            // inverted() gives the identity for a matrix without an inverse.
            matrix = current * received.inverted();
            state = Relative;
        }
        break;
    default:
        break;
    }
}

void ReceivedPlacement::apply(VexaloData& data) const
{
    if (state != Locked && state != Relative)
        return;
    const QMatrix4x4 received = fromRowMajor(data.matrix);
    // Locked items keep their offset to the model: P × inverse(M) × I.
    const QMatrix4x4 itemCorrection = state == Locked ? matrix * received.inverted() : matrix;
    data.matrix = toRowMajor(state == Locked ? matrix : matrix * received);
    for (VexaloData::ItemState& item : data.items)
        item.matrix = toRowMajor(itemCorrection * fromRowMajor(item.matrix));
}

} // namespace Vexalo::Orvena::Viza::Collaboration

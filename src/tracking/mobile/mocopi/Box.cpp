#include "tracking/mobile/mocopi/Box.h"

namespace Vexalo::Orvena::Mocopi {

Box readBox(QByteArrayView& view)
{
    constexpr qsizetype header = 8;
    if (view.size() < header)
        return {};
    const std::uint64_t length = *readField<quint32>(view);
    // Summed in 64 bits: a length near 2^32 must not wrap round to a small box.
    if (std::uint64_t(view.size()) < length + header)
        return {};
    Box box{view.sliced(4, 4), view.sliced(header, qsizetype(length))};
    view = view.sliced(header + qsizetype(length));
    return box;
}

} // namespace Vexalo::Orvena::Mocopi

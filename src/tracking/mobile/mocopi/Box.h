#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include <QByteArrayView>
#include <QString>
#include <QtEndian>

namespace Vexalo::Orvena::Mocopi {

// One box of a packet: its four tag bytes and its content, both views into the datagram. The
// tag stays bytes so that walking a frame turns nothing into a string; an empty tag means no
// readable box stood here.
struct Box
{
    QByteArrayView tag;
    QByteArrayView content;

    bool isValid() const { return !tag.isEmpty(); }
    // The tag as the log shows it.
    QString tagText() const { return QString::fromUtf8(tag); }
};

// Reads the box at the start of `view` and advances past it. A box that does not fit (or a view
// under the 8 header bytes) gives an empty box and leaves the view where it was, so every walk
// either advances or stops.
Box readBox(QByteArrayView& view);

// The eight raw bytes of an address field.
using Bytes8 = std::array<char, 8>;

// One little-endian value from the start of a field's content; nothing when the content is
// shorter than the value. Longer content is read from its start.
template<typename T>
std::optional<T> readField(QByteArrayView content)
{
    if (content.size() < qsizetype(sizeof(T)))
        return std::nullopt;
    if constexpr (std::is_same_v<T, Bytes8>) {
        Bytes8 bytes;
        std::memcpy(bytes.data(), content.data(), bytes.size());
        return bytes;
    } else {
        return qFromLittleEndian<T>(content.data());
    }
}

} // namespace Vexalo::Orvena::Mocopi

#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace Vexalo::Orvena::Mobile {

// The 16-byte header in front of every message to and from the USB multiplexer service, and of
// every phone message inside a tunnel: four little-endian words.
struct UsbmuxHeader
{
    static constexpr qsizetype size = 16;
    // Property-list messages of the service, and phone messages inside an open tunnel.
    static constexpr quint32 plistType = 8;
    static constexpr quint32 phoneType = 1;

    quint32 length = size;
    quint32 version = 1;
    quint32 type = 0;
    quint32 tag = 0;

    QByteArray toBytes() const;
    // Throws std::logic_error "invalid bytes: header" on fewer than 16 bytes.
    static UsbmuxHeader fromBytes(QByteArrayView bytes);
};

// One whole frame of that type: the header (version 1, tag 0) and the payload, ready for a
// single write. Throws std::logic_error "invalid argument" for a payload no header can count.
QByteArray usbmuxFrame(quint32 type, QByteArrayView payload);

} // namespace Vexalo::Orvena::Mobile

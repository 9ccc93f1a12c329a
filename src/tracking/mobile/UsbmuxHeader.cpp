#include "tracking/mobile/UsbmuxHeader.h"

#include <QtEndian>
#include <limits>
#include <stdexcept>

namespace Vexalo::Orvena::Mobile {

namespace {

void appendLittleEndian(char* out, quint32 value)
{
    qToLittleEndian(value, out);
}

quint32 readLittleEndian(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        throw std::logic_error("Invalid bytes: fromBytes");
    return qFromLittleEndian<quint32>(bytes.data());
}

} // namespace

QByteArray UsbmuxHeader::toBytes() const
{
    QByteArray bytes(size, Qt::Uninitialized);
    appendLittleEndian(bytes.data(), length);
    appendLittleEndian(bytes.data() + 4, version);
    appendLittleEndian(bytes.data() + 8, type);
    appendLittleEndian(bytes.data() + 12, tag);
    return bytes;
}

UsbmuxHeader UsbmuxHeader::fromBytes(QByteArrayView bytes)
{
    if (bytes.size() < size)
        throw std::logic_error("invalid bytes: header");
    UsbmuxHeader header;
    header.length = readLittleEndian(bytes.sliced(0, 4));
    header.version = readLittleEndian(bytes.sliced(4, 4));
    header.type = readLittleEndian(bytes.sliced(8, 4));
    header.tag = readLittleEndian(bytes.sliced(12, 4));
    return header;
}

QByteArray usbmuxFrame(quint32 type, QByteArrayView payload)
{
    if (quint64(payload.size()) > quint64(std::numeric_limits<quint32>::max()) - UsbmuxHeader::size)
        throw std::logic_error("invalid argument");
    UsbmuxHeader header;
    header.length = quint32(payload.size() + UsbmuxHeader::size);
    header.type = type;
    QByteArray frame;
    frame.reserve(header.length);
    frame.append(header.toBytes());
    frame.append(payload.data(), payload.size());
    return frame;
}

} // namespace Vexalo::Orvena::Mobile

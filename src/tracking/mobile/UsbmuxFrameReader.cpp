#include "tracking/mobile/UsbmuxFrameReader.h"

#include <QDebug>
#include <QIODevice>
#include <exception>

namespace Vexalo::Orvena::Mobile {

namespace {

constexpr qsizetype shownPayloadBytes = 64;

} // namespace

QString UsbmuxFrameReader::describePayload(const QByteArray& payload)
{
    QString text = QStringLiteral("%1 bytes: ").arg(payload.size());
    text += QString::fromLatin1(payload.first(qMin(payload.size(), shownPayloadBytes)).toHex(' '));
    if (payload.size() > shownPayloadBytes)
        text += QStringLiteral(" ...");
    return text;
}

bool UsbmuxFrameReader::read(QIODevice& device, const Handler& handler)
{
    qint64 available = device.bytesAvailable();
    while (available > 0) {
        if (!pending) {
            if (available < UsbmuxHeader::size)
                return true;
            char bytes[UsbmuxHeader::size];
            if (device.read(bytes, UsbmuxHeader::size) != UsbmuxHeader::size)
                return true;
            available -= UsbmuxHeader::size;
            header = UsbmuxHeader::fromBytes(QByteArrayView(bytes, UsbmuxHeader::size));
            if (header.length < UsbmuxHeader::size || header.length > maxFrameLength) {
                qWarning().noquote() << "[mobile usbmux] frame length out of range:" << header.length;
                return false;
            }
            pending = true;
        }
        const qint64 size = qint64(header.length) - UsbmuxHeader::size;
        if (available < size)
            return true;
        pending = false;
        payload.resize(size);
        if (size > 0 && device.read(payload.data(), size) != size)
            return false;
        try {
            handler(header, payload);
        } catch (const std::exception& e) {
            qWarning().noquote() << "[mobile usbmux]" << e.what() << describePayload(payload);
        }
        // The handler may have closed the device or let more bytes in.
        available = device.bytesAvailable();
    }
    return true;
}

void UsbmuxFrameReader::reset()
{
    pending = false;
}

} // namespace Vexalo::Orvena::Mobile

#pragma once
#include <functional>

#include <QByteArray>

#include "tracking/mobile/UsbmuxHeader.h"

class QIODevice;

namespace Vexalo::Orvena::Mobile {

// Cuts the byte stream of one socket to the multiplexer service into frames. A header is kept
// until its whole payload has arrived, so a frame may come in any number of pieces; one reader
// per socket, reset whenever a new socket takes its place.
class UsbmuxFrameReader
{
public:
    // Neither the service nor the phone app sends anything near this; a model travels only
    // from the program to the phone.
    static constexpr quint32 maxFrameLength = 16u * 1024u * 1024u;

    using Handler = std::function<void(const UsbmuxHeader& header, const QByteArray& payload)>;

    // Hands every whole frame the device holds to the handler, in order. A std::exception from
    // the handler is logged with the payload's size and first bytes, and that frame dropped.
    // False when a header's length lies outside 16..maxFrameLength: the stream cannot be
    // followed any further and the caller closes the socket.
    bool read(QIODevice& device, const Handler& handler);
    void reset();

    // The log line of a frame that could not be handled: its size and at most 64 bytes in hex.
    static QString describePayload(const QByteArray& payload);

private:
    // A header whose payload has not all arrived yet.
    bool pending = false;
    UsbmuxHeader header;
    QByteArray payload;
};

} // namespace Vexalo::Orvena::Mobile

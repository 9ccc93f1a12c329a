// Bytes from the multiplexer service and from a phone inside a tunnel: the frame reader cuts any
// stream into frames or gives up on a length it cannot follow, and every payload is either
// refused as a property list or read as one that writes and reads back to the same dictionary.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <QBuffer>
#include <QByteArray>

#include "tracking/mobile/UsbmuxFrameReader.h"
#include "tracking/mobile/UsbmuxPlist.h"

using namespace Vexalo::Orvena::Mobile;

namespace {

void checkPlist(const QByteArray& payload)
{
    QVariantHash dictionary;
    try {
        dictionary = plistFromBytes(payload);
    } catch (const std::logic_error&) {
        return;
    }
    QByteArray written;
    try {
        written = plistToBytes(dictionary);
    } catch (const std::logic_error&) {
        // What the reader makes holds only the kinds the writer takes.
        __builtin_trap();
    }
    if (plistFromBytes(written) != dictionary)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkPlist(bytes);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    UsbmuxFrameReader reader;
    qint64 consumed = 0;
    reader.read(buffer, [&](const UsbmuxHeader& header, const QByteArray& payload) {
        if (header.length < UsbmuxHeader::size || header.length > UsbmuxFrameReader::maxFrameLength
            || qint64(payload.size()) != qint64(header.length) - UsbmuxHeader::size)
            __builtin_trap();
        consumed += header.length;
        if (consumed > buffer.size())
            __builtin_trap();
        if (header.type == UsbmuxHeader::plistType)
            checkPlist(payload);
    });
    return 0;
}

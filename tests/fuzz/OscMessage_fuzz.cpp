// Phone messages come from any host on the network: any bytes are either refused with one of
// the codec's errors or give a message that encodes back to the same bytes, up to the tail the
// decoder ignores and the padding it does not check.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <QByteArray>

#include "tracking/mobile/OscMessage.h"

using Vexalo::Orvena::Mobile::OscMessage;

namespace {

// Whether every text of the message, as the input holds it, is exactly the UTF-8 of the decoded
// text: only then can its encoding give the same bytes. Walks the fields the decoder read.
bool textsAreExact(const QByteArray& bytes, const OscMessage& message)
{
    qsizetype pos = 0;
    const auto text = [&](const QString& decoded) {
        const qsizetype nul = bytes.indexOf('\0', pos);
        const bool same = bytes.mid(pos, nul - pos) == decoded.toUtf8();
        pos += (nul - pos + 1 + 3) / 4 * 4;
        return same;
    };
    if (!text(message.address))
        return false;
    QString tags = QStringLiteral(",");
    for (const QVariant& argument : message.arguments)
        tags += argument.typeId() == QMetaType::Int     ? u'i'
                : argument.typeId() == QMetaType::Float ? u'f'
                : argument.typeId() == QMetaType::QString ? u's'
                                                          : u'b';
    if (!text(tags))
        return false;
    for (const QVariant& argument : message.arguments) {
        if (argument.typeId() == QMetaType::QString) {
            if (!text(argument.toString()))
                return false;
        } else if (argument.typeId() == QMetaType::QByteArray) {
            pos += 4 + (argument.toByteArray().size() + 3) / 4 * 4;
        } else {
            pos += 4;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    OscMessage message;
    try {
        message = OscMessage::fromBytes(bytes);
    } catch (const std::logic_error&) {
        return 0;
    }
    QByteArray encoded;
    try {
        encoded = message.toBytes();
    } catch (const std::logic_error&) {
        // Whatever the decoder accepts, the encoder must take.
        __builtin_trap();
    }
    const OscMessage again = OscMessage::fromBytes(encoded);
    if (again.address != message.address || again.arguments.size() != message.arguments.size()
        || again.toBytes() != encoded)
        __builtin_trap();
    // Texts of valid UTF-8 come back byte for byte, so the encoding is the input with its
    // padding zeroed, cut before the ignored tail.
    if (textsAreExact(bytes, message)) {
        if (encoded.size() > bytes.size())
            __builtin_trap();
        for (qsizetype i = 0; i < encoded.size(); ++i)
            if (encoded[i] != bytes[i] && encoded[i] != '\0')
                __builtin_trap();
    }
    return 0;
}

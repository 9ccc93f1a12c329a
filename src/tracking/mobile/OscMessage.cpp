#include "tracking/mobile/OscMessage.h"

#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Vexalo::Orvena::Mobile {

namespace {

void padToFour(QByteArray& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.append('\0');
}

void appendBigEndian(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToBigEndian(value, raw);
    bytes.append(raw, 4);
}

// Reads from the front of the message, dropping what has been read.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : rest(bytes)
    {
    }

    QString text()
    {
        const qsizetype nul = rest.indexOf('\0');
        if (nul < 0)
            throw std::logic_error("invalid bytes: string");
        const qint64 field = roundUp(qint64(nul) + 1);
        if (field > rest.size())
            throw std::logic_error("invalid bytes: string");
        const QString value = QString::fromUtf8(rest.first(nul));
        rest = rest.sliced(field);
        return value;
    }

    quint32 word()
    {
        if (rest.size() < 4)
            throw std::logic_error("Invalid bytes: fromBytes");
        const quint32 value = qFromBigEndian<quint32>(rest.data());
        rest = rest.sliced(4);
        return value;
    }

    QByteArray blob()
    {
        const qint32 count = qint32(word());
        if (count < 0 || count > rest.size())
            throw std::logic_error("invalid bytes: blob");
        const qint64 field = roundUp(count);
        if (field > rest.size())
            throw std::logic_error("invalid bytes: blob");
        QByteArray value = rest.first(count).toByteArray();
        rest = rest.sliced(field);
        return value;
    }

private:
    static qint64 roundUp(qint64 n) { return (n + 3) / 4 * 4; }

    QByteArrayView rest;
};

} // namespace

bool OscMessage::isValidAddress(const QString& address)
{
    if (address.isEmpty() || address.front() != u'/')
        return false;
    for (const QChar c : address) {
        switch (c.unicode()) {
        case u' ':
        case u'#':
        case u'*':
        case u',':
        case u'?':
        case u'[':
        case u']':
        case u'{':
        case u'}':
            return false;
        default:
            break;
        }
    }
    return true;
}

QByteArray OscMessage::toBytes() const
{
    if (!isValidAddress(address))
        throw std::logic_error("invalid address pattern");
    QByteArray out = address.toUtf8();
    out.append('\0');
    padToFour(out);

    QByteArray tags(",");
    QByteArray data;
    for (const QVariant& argument : arguments) {
        switch (argument.typeId()) {
        case QMetaType::Int:
            tags.append('i');
            appendBigEndian(data, quint32(argument.toInt()));
            break;
        case QMetaType::QString:
            tags.append('s');
            data.append(argument.toString().toUtf8());
            data.append('\0');
            padToFour(data);
            break;
        case QMetaType::QByteArray: {
            const QByteArray blob = argument.toByteArray();
            // The count is signed 32-bit on the wire; a larger blob would wrap it.
            if (blob.size() > std::numeric_limits<qint32>::max())
                throw std::logic_error("invalid argument");
            tags.append('b');
            appendBigEndian(data, quint32(blob.size()));
            data.append(blob);
            padToFour(data);
            break;
        }
        case QMetaType::Float: {
            tags.append('f');
            const float value = argument.value<float>();
            quint32 bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            appendBigEndian(data, bits);
            break;
        }
        default:
            throw std::logic_error("invalid argument");
        }
    }
    tags.append('\0');
    padToFour(tags);
    out.append(tags);
    out.append(data);
    return out;
}

OscMessage OscMessage::fromBytes(QByteArrayView bytes)
{
    Reader reader(bytes);
    OscMessage message;
    message.address = reader.text();
    if (!isValidAddress(message.address))
        throw std::logic_error("invalid bytes: address pattern");
    const QString tags = reader.text();
    if (tags.isEmpty() || tags.front() != u',')
        throw std::logic_error("invalid bytes: type tag");
    for (qsizetype i = 1; i < tags.size(); ++i) {
        const QChar tag = tags.at(i);
        switch (tag.unicode()) {
        case u'b':
            message.arguments.append(QVariant(reader.blob()));
            break;
        case u'f': {
            const quint32 bits = reader.word();
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof value);
            message.arguments.append(QVariant(value));
            break;
        }
        case u'i':
            message.arguments.append(QVariant(int(qint32(reader.word()))));
            break;
        case u's':
            message.arguments.append(QVariant(reader.text()));
            break;
        default:
            throw std::logic_error(QStringLiteral("invalid type tag: %1").arg(tag).toStdString());
        }
    }
    return message;
}

} // namespace Vexalo::Orvena::Mobile

#include "tracking/mobile/UsbmuxPlist.h"

#include <QVariantList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace Vexalo::Orvena::Mobile {

namespace {

[[noreturn]] void invalid()
{
    throw std::logic_error("invalid plist");
}

QString elementText(QXmlStreamReader& reader)
{
    const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
    if (reader.hasError())
        invalid();
    return text;
}

QVariant readValue(QXmlStreamReader& reader, int depth);

QVariant readDictionary(QXmlStreamReader& reader, int depth)
{
    QVariantHash dictionary;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            continue;
        if (reader.isEndElement())
            return dictionary;
        if (!reader.isStartElement() || reader.name() != QLatin1String("key"))
            invalid();
        const QString key = elementText(reader);
        reader.readNextStartElement();
        // A repeated key keeps its last value.
        dictionary.insert(key, readValue(reader, depth));
        if (reader.hasError())
            break;
    }
    invalid();
}

QVariant readArray(QXmlStreamReader& reader, int depth)
{
    QVariantList list;
    while (!reader.hasError() && !reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            continue;
        if (reader.isEndElement())
            return list;
        list.append(readValue(reader, depth));
    }
    invalid();
}

QVariant readValue(QXmlStreamReader& reader, int depth)
{
    if (reader.hasError() || !reader.isStartElement())
        invalid();
    const QStringView name = reader.name();
    if (name == QLatin1String("dict") || name == QLatin1String("array")) {
        if (depth >= maxPlistDepth)
            invalid();
        return name == QLatin1String("dict") ? readDictionary(reader, depth + 1) : readArray(reader, depth + 1);
    }
    if (name == QLatin1String("string"))
        return elementText(reader);
    if (name == QLatin1String("integer")) {
        bool ok = false;
        const int value = elementText(reader).toInt(&ok, 10);
        return QVariant(ok ? value : 0);
    }
    invalid();
}

} // namespace

void writePlistValue(QXmlStreamWriter& writer, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        writer.writeTextElement(QStringLiteral("integer"), QString::number(value.toInt(), 10));
        return;
    case QMetaType::QString:
        writer.writeTextElement(QStringLiteral("string"), value.toString());
        return;
    case QMetaType::QVariantList: {
        writer.writeStartElement(QStringLiteral("array"));
        const QVariantList list = value.toList();
        for (const QVariant& member : list)
            writePlistValue(writer, member);
        writer.writeEndElement();
        return;
    }
    case QMetaType::QVariantHash: {
        writer.writeStartElement(QStringLiteral("dict"));
        const QVariantHash dictionary = value.toHash();
        for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
            writer.writeTextElement(QStringLiteral("key"), it.key());
            writePlistValue(writer, it.value());
        }
        writer.writeEndElement();
        return;
    }
    default:
        throw std::logic_error("invalid variant");
    }
}

QVariant readPlistValue(QXmlStreamReader& reader)
{
    return readValue(reader, 0);
}

QByteArray plistToBytes(const QVariantHash& dictionary)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(false);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("plist"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writePlistValue(writer, QVariant(dictionary));
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

QVariantHash plistFromBytes(QByteArrayView bytes)
{
    QXmlStreamReader reader(QByteArray::fromRawData(bytes.data(), bytes.size()));
    while (!reader.hasError() && !reader.atEnd() && reader.name() != QLatin1String("dict")) {
        if (!reader.readNextStartElement())
            break;
    }
    const QVariant value = readPlistValue(reader);
    if (value.typeId() != QMetaType::QVariantHash)
        invalid();
    return value.toHash();
}

} // namespace Vexalo::Orvena::Mobile

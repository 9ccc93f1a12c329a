#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>
#include <QVariantHash>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace Vexalo::Orvena::Mobile {

// The property-list dialect of the USB multiplexer service: dictionaries, arrays, texts and
// 32-bit integers, and nothing else. Failures throw std::logic_error with a fixed text.

// The UTF-8 document of a dictionary, with no whitespace between elements and no DOCTYPE.
QByteArray plistToBytes(const QVariantHash& dictionary);
// The top dictionary of a document; "invalid plist" for one outside the dialect.
QVariantHash plistFromBytes(QByteArrayView bytes);

// "invalid variant" for a value of another type.
void writePlistValue(QXmlStreamWriter& writer, const QVariant& value);
// Reads the value whose start tag is the current token. Containers nested deeper than
// maxPlistDepth are "invalid plist", so a hostile document cannot exhaust the stack.
QVariant readPlistValue(QXmlStreamReader& reader);

inline constexpr int maxPlistDepth = 16;

} // namespace Vexalo::Orvena::Mobile

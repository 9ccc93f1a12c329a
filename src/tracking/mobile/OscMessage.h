#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariantList>

namespace Vexalo::Orvena::Mobile {

// One phone message: an address and typed arguments (int, float, text or byte array), in the
// four-byte-aligned, big-endian layout the phone app speaks. No bundles, no pattern matching.
struct OscMessage
{
    QString address = QStringLiteral("/");
    QVariantList arguments;

    // Both throw std::logic_error with a fixed text on bytes or values they cannot take.
    static OscMessage fromBytes(QByteArrayView bytes);
    QByteArray toBytes() const;

    static bool isValidAddress(const QString& address);
};

} // namespace Vexalo::Orvena::Mobile

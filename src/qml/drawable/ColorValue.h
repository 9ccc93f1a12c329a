#pragma once
#include <QColor>
#include <QVariant>

namespace Vexalo::Orvena::Viza::Qml {

// A colour written from QML: a colour as it is, a text naming a colour, anything else (null,
// undefined, numbers, unknown names) the invalid colour, which switches an override off.
QColor colorFromVariant(const QVariant& value);

} // namespace Vexalo::Orvena::Viza::Qml

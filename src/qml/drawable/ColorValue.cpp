#include "qml/drawable/ColorValue.h"

#include <QString>

namespace Vexalo::Orvena::Viza::Qml {

QColor colorFromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>();
    if (value.metaType() == QMetaType::fromType<QString>()) {
        const QString text = value.toString();
        return QColor::isValidColor(text) ? QColor(text) : QColor();
    }
    return {};
}

} // namespace Vexalo::Orvena::Viza::Qml

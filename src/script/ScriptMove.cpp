#include "script/ScriptMove.h"

#include <QEasingCurve>
#include <QMetaEnum>

namespace Vexalo::Orvena::Framework {

ScriptMove ScriptMove::read(const QJSValue& json)
{
    auto number = [&json](const char* key, float fallback) {
        const QString name = QString::fromLatin1(key);
        return json.hasProperty(name) ? float(json.property(name).toNumber()) : fallback;
    };
    ScriptMove move;
    move.x = number("PositionX", number("X", 0.0f));
    move.y = number("PositionY", number("Y", 0.0f));
    move.scale = number("Scale", 1.0f);
    move.rotation = number("Rotation", 0.0f);
    move.delay = number("Delay", 1.0f);
    move.absolute = json.hasProperty(QStringLiteral("Absolute")) && json.property(QStringLiteral("Absolute")).toBool();
    const QString easing = json.hasProperty(QStringLiteral("InterpolationType"))
                               ? json.property(QStringLiteral("InterpolationType")).toString()
                               : QStringLiteral("Linear");
    bool known = false;
    const int type = QMetaEnum::fromType<QEasingCurve::Type>().keyToValue(easing.toLatin1().constData(), &known);
    move.interpolation = known ? type : int(QEasingCurve::Linear);
    return move;
}

} // namespace Vexalo::Orvena::Framework

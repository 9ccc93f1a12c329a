#pragma once
#include <QJsonObject>
#include <QString>

class QObject;

namespace Vexalo::Orvena::Viza::Qml {

class EffectLayer;

// A new layer of the shader id with the built-in parameters and defaults of that id, owned by
// the parent; the group switch becomes its subGroupEnabled. An id the built-in table does not
// know gives a layer that is not available and has no parameters.
EffectLayer* createEffectLayer(const QString& shaderId, bool groupEnabled, QObject* parent);

// The default of a blur parameter: {"id": "Blur", "value": {"deviation", "radius"}}.
QJsonObject blurParameterObject(float radius, float deviation);

} // namespace Vexalo::Orvena::Viza::Qml

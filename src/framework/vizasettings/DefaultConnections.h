#pragma once
#include <QString>

#include "framework/vizasettings/ParameterSettings.h"

namespace Vexalo::Orvena::Framework {

class Model;
class Parameter;

// The options a new tracking connection from the attribute to the control starts with.
TrackingConnection defaultTrackingConnection(const QString& sourceId, const QString& controlId);
// As above for a model parameter, with a curve that takes the attribute's rest value to the
// parameter's default value.
TrackingConnection trackingConnectionFor(const QString& sourceId, const Parameter& parameter);
// Appends the connections a model without stored live settings gets: face, body, eyes, mouth,
// breathing, position, hands, blend shapes and motion capture, as far as the model has the
// parameters.
void buildDefaultConnections(ParameterSettings& settings, const Model& model);
// The parameter of that id, or of its upper-case snake form (older models spell ids that way).
Parameter* findModelParameter(const Model& model, const QString& id);

QString toCamelCase(const QString& text);
QString toSnakeCase(const QString& text);
QString toUpperSnakeCase(const QString& text);

} // namespace Vexalo::Orvena::Framework

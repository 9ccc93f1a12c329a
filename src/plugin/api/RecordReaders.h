#pragma once
#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "plugin/api/Records.h"

// How the values of a request's Data are read. No reader fails: a missing or mistyped key
// reads as its default, and refusals come later from the plug-in manager. Nothing here sizes
// a buffer from a count the message gives.
namespace Vexalo::Orvena::PluginApi {

QString readText(const QJsonValue& value);
// Decimal digits only; anything else (a JSON number included) is noId.
qulonglong readId(const QJsonValue& value);
bool readFlag(const QJsonValue& value, bool fallback);
float readNumber(const QJsonValue& value);
// Array order, duplicates kept; an element that is not a string is empty text.
QStringList readTextList(const QJsonValue& value);
// Arrays of {"Id", "Value"}; a later element with the same Id replaces an earlier one.
QHash<QString, float> readFloatMap(const QJsonValue& value);
QHash<QString, QJsonValue> readJsonMap(const QJsonValue& value);

// RegisterPlugin: the token and origin are the connection's, the API version the envelope's.
PluginInfo readRegisterPluginInfo(const QJsonObject& data, const QString& token, const QString& apiVersion);
// EstablishConnection: only "Token", "Name" and "Version".
PluginInfo readEstablishConnectionInfo(const QJsonObject& data, const QString& apiVersion);
// Base64 of an image file in any format the image readers detect; null when it does not load,
// or when it claims more memory than the process allows for one picture.
QImage readIcon(const QString& base64);

QList<VizaParameterInfo> readVizaParameters(const QJsonValue& value);

// A colour object counts when its "Red", "Green" and "Blue" are all numbers.
bool isColorObject(const QJsonValue& value);
QColor readColor(const QJsonObject& object);
// "MultiplyColor" and "ScreenColor" of Data; a colour that is not given stays invalid.
DrawableColor readDrawableColor(const QJsonObject& data);

// The easing curve type of a name ("Linear" ... "OutInBounce"); any other name is Linear.
int easingFromName(const QString& name);
Transition readTransition(const QJsonObject& data);

} // namespace Vexalo::Orvena::PluginApi

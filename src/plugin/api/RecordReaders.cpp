#include "plugin/api/RecordReaders.h"

#include <algorithm>

#include <QBuffer>
#include <QEasingCurve>
#include <QImageReader>
#include <QJsonArray>
#include <QMetaEnum>

namespace Vexalo::Orvena::PluginApi {

namespace {

const QString idKey = QStringLiteral("Id");
const QString valueKey = QStringLiteral("Value");

template <class Value, class Read>
QHash<QString, Value> readMap(const QJsonValue& value, Read read)
{
    QHash<QString, Value> map;
    const QJsonArray array = value.toArray();
    // Sized once: a plug-in sends the same few dozen values every frame.
    map.reserve(array.size());
    for (const QJsonValue& element : array) {
        const QJsonObject entry = element.toObject();
        map.insert(readText(entry.value(idKey)), read(entry.value(valueKey)));
    }
    return map;
}

std::optional<float> presentNumber(const QJsonObject& data, const QString& key)
{
    if (!data.contains(key))
        return std::nullopt;
    return readNumber(data.value(key));
}

} // namespace

QString readText(const QJsonValue& value)
{
    return value.toString();
}

qulonglong readId(const QJsonValue& value)
{
    const QString text = value.toString();
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return noId;
    bool ok = false;
    const qulonglong id = text.toULongLong(&ok, 10);
    return ok ? id : noId;
}

bool readFlag(const QJsonValue& value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

float readNumber(const QJsonValue& value)
{
    return float(value.toDouble(0.0));
}

QStringList readTextList(const QJsonValue& value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array)
        list.append(element.toString());
    return list;
}

QHash<QString, float> readFloatMap(const QJsonValue& value)
{
    return readMap<float>(value, readNumber);
}

QHash<QString, QJsonValue> readJsonMap(const QJsonValue& value)
{
    // A missing "Value" reads as JSON null, not as undefined.
    return readMap<QJsonValue>(value, [](const QJsonValue& v) { return v.isUndefined() ? QJsonValue() : v; });
}

QImage readIcon(const QString& base64)
{
    if (base64.isEmpty())
        return {};
    QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}

PluginInfo readRegisterPluginInfo(const QJsonObject& data, const QString& token, const QString& apiVersion)
{
    PluginInfo info;
    info.token = token;
    info.name = readText(data.value(QLatin1String("Name")));
    info.developer = readText(data.value(QLatin1String("Developer")));
    info.version = readText(data.value(QLatin1String("Version")));
    info.apiVersion = apiVersion;
    info.icon = readIcon(readText(data.value(QLatin1String("Icon"))));
    info.isTrackingDevice = readFlag(data.value(QLatin1String("IsTrackingDevice")), false);
    return info;
}

PluginInfo readEstablishConnectionInfo(const QJsonObject& data, const QString& apiVersion)
{
    PluginInfo info;
    info.token = readText(data.value(QLatin1String("Token")));
    info.name = readText(data.value(QLatin1String("Name")));
    info.version = readText(data.value(QLatin1String("Version")));
    info.apiVersion = apiVersion;
    return info;
}

QList<VizaParameterInfo> readVizaParameters(const QJsonValue& value)
{
    QList<VizaParameterInfo> parameters;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        const QJsonObject object = element.toObject();
        VizaParameterInfo parameter;
        parameter.id = readText(object.value(QLatin1String("Id")));
        parameter.group = readText(object.value(QLatin1String("Group")));
        parameter.max = readNumber(object.value(QLatin1String("Max")));
        parameter.min = readNumber(object.value(QLatin1String("Min")));
        parameter.base = readNumber(object.value(QLatin1String("Base")));
        parameter.repeat = readFlag(object.value(QLatin1String("Repeat")), false);
        parameters.append(parameter);
    }
    return parameters;
}

bool isColorObject(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    return object.value(QLatin1String("Red")).isDouble() && object.value(QLatin1String("Green")).isDouble() &&
           object.value(QLatin1String("Blue")).isDouble();
}

QColor readColor(const QJsonObject& object)
{
    const auto channel = [&](const char* key, double fallback) {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isDouble() ? value.toDouble() : fallback;
    };
    QColor color;
    if (readFlag(object.value(QLatin1String("Float")), false)) {
        const auto fraction = [&](const char* key, double fallback) {
            return float(std::clamp(channel(key, fallback), 0.0, 1.0));
        };
        color.setRgbF(fraction("Red", 0.0), fraction("Green", 0.0), fraction("Blue", 0.0), fraction("Alpha", 1.0));
    } else {
        const auto level = [&](const char* key, double fallback) {
            return int(std::clamp(channel(key, fallback), 0.0, 255.0));
        };
        color.setRgb(level("Red", 0.0), level("Green", 0.0), level("Blue", 0.0), level("Alpha", 255.0));
    }
    return color;
}

DrawableColor readDrawableColor(const QJsonObject& data)
{
    DrawableColor color;
    const QJsonValue multiply = data.value(QLatin1String("MultiplyColor"));
    const QJsonValue screen = data.value(QLatin1String("ScreenColor"));
    if (isColorObject(multiply))
        color.multiplyColor = readColor(multiply.toObject());
    if (isColorObject(screen))
        color.screenColor = readColor(screen.toObject());
    return color;
}

int easingFromName(const QString& name)
{
    // The curve types past OutInBounce have no name on the API.
    const QMetaEnum meta = QMetaEnum::fromType<QEasingCurve::Type>();
    const QByteArray key = name.toLatin1();
    if (name.isEmpty() || QString::fromLatin1(key) != name)
        return QEasingCurve::Linear;
    bool ok = false;
    const int value = meta.keyToValue(key.constData(), &ok);
    if (!ok || value < QEasingCurve::Linear || value > QEasingCurve::OutInBounce || key != meta.valueToKey(value))
        return QEasingCurve::Linear;
    return value;
}

Transition readTransition(const QJsonObject& data)
{
    Transition transition;
    transition.absolute = readFlag(data.value(QLatin1String("Absolute")), false);
    transition.delay = readNumber(data.value(QLatin1String("Delay")));
    transition.easing = easingFromName(readText(data.value(QLatin1String("InterpolationType"))));
    transition.positionX = presentNumber(data, QStringLiteral("PositionX"));
    transition.positionY = presentNumber(data, QStringLiteral("PositionY"));
    transition.scale = presentNumber(data, QStringLiteral("Scale"));
    transition.rotation = presentNumber(data, QStringLiteral("Rotation"));
    return transition;
}

} // namespace Vexalo::Orvena::PluginApi

#include "framework/vizasettings/VizaJson.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "framework/model/Model.h"
#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Framework {

namespace {

using Type = Curve::InterpolationType;

// Documents claiming more than this many entries in one list are refused outright: no
// authoring tool comes near them, and each entry costs work on every frame.
constexpr qsizetype maxListEntries = 10000;

// A document beyond the size caps; unlike other read failures it keeps its own message.
class DocumentTooLarge : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void checkSize(qsizetype size, qsizetype limit, const char* what)
{
    if (size > limit)
        throw DocumentTooLarge(QStringLiteral("Failed to load viza.json! Too many %1: %2 (at most %3)")
                                   .arg(QLatin1String(what))
                                   .arg(size)
                                   .arg(limit)
                                   .toStdString());
}

// ---- writing ----

QJsonValue number(float value)
{
    return QJsonValue(double(value)); // NaN and infinities are written as null
}

QJsonObject vector(QVector2D v)
{
    return {{"x", number(v.x())}, {"y", number(v.y())}};
}

QJsonObject textMap(const QMap<QString, QString>& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

void writeModelPart(QJsonObject& object, const ModelProperty& model)
{
    object.insert("name", model.name);
    object.insert("description", model.description);
    object.insert("icon", model.icon);
    if (model.names)
        object.insert("names", textMap(*model.names));
    if (model.descriptions)
        object.insert("descriptions", textMap(*model.descriptions));
}

void writeHotkey(QJsonObject& object, const Hotkey& hotkey)
{
    object.insert("shortcut", hotkey.shortcut);
    object.insert("backgroundEnabled", hotkey.backgroundEnabled);
    object.insert("shortcutToggle", hotkey.shortcutToggle);
}

template <typename Property>
void writeCommonProperty(QJsonObject& object, const Property& property)
{
    object.insert("fileKey", property.fileKey);
    object.insert("name", property.name);
    if (property.fadeIn)
        object.insert("fadeIn", qint64(property.fadeIn->count()));
    if (property.fadeOut)
        object.insert("fadeOut", qint64(property.fadeOut->count()));
    writeHotkey(object, property.hotkey);
}

QJsonObject curveObject(const TrackingConnection& connection)
{
    QJsonArray keyframes;
    for (const Curve::Keyframe& keyframe : connection.curve.keyframes) {
        QJsonObject point{{"anchor", vector(keyframe.point)}, {"type", int(keyframe.type)}};
        if (keyframe.previousControl)
            point.insert("previousControl", vector(*keyframe.previousControl));
        if (keyframe.nextControl)
            point.insert("nextControl", vector(*keyframe.nextControl));
        keyframes.append(point);
    }
    QJsonObject curve{{"keyframes", keyframes}};
    // The input range the points were made for, so a later range change can re-map them.
    if (SourceAttributes::isRegistered(connection.sourceId)) {
        const SourceAttributes::Attribute attribute = SourceAttributes::attribute(connection.sourceId);
        curve.insert("min", number(attribute.min));
        curve.insert("max", number(attribute.max));
    }
    return curve;
}

QJsonObject parameterObject(const ParameterSettings& settings)
{
    QJsonArray tracking;
    for (const TrackingConnection& c : settings.trackingConnections)
        tracking.append(QJsonObject{{"sourceId", c.sourceId},
                                    {"controlId", c.controlId},
                                    {"invert", c.invert},
                                    {"scale", number(c.scale)},
                                    {"weight", number(c.weight)},
                                    {"curve", curveObject(c)},
                                    {"weightForceZero", c.weightForceZero},
                                    {"smoothLevel", c.smoothLevel}});
    QJsonArray automation;
    for (const AutomationConnection& c : settings.automationConnections)
        automation.append(QJsonObject{{"controlId", c.controlId},
                                      {"min", number(c.min)},
                                      {"max", number(c.max)},
                                      {"offset", number(c.offset)},
                                      {"peak", number(c.peak)},
                                      {"cycle", qint64(c.cycle)},
                                      {"wave", c.wave}});
    QJsonArray time;
    for (const TimeConnection& c : settings.timeConnections)
        time.append(QJsonObject{{"controlId", c.controlId}, {"mode", TimeConnection::modeToText(c.mode)}});
    return {{"trackingConnections", tracking}, {"automationConnections", automation}, {"timeConnections", time}};
}

// ---- reading ----

float toFloat(double value)
{
    if (value > double(FLT_MAX))
        return INFINITY;
    if (value < -double(FLT_MAX))
        return -INFINITY;
    return float(value);
}

QString textOf(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

bool boolOf(const QJsonValue& value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

float floatOf(const QJsonValue& value, float fallback)
{
    return value.isDouble() ? toFloat(value.toDouble()) : fallback;
}

// Integral numbers that fit 32 bits; anything else gives the fallback.
std::int32_t intOf(const QJsonValue& value, std::int32_t fallback)
{
    if (!value.isDouble())
        return fallback;
    const double d = value.toDouble();
    if (d != std::trunc(d) || d < double(INT32_MIN) || d > double(INT32_MAX))
        return fallback;
    return std::int32_t(d);
}

// Any number, truncated toward zero and held inside 32 bits.
std::int32_t truncatedIntOf(const QJsonValue& value, std::int32_t fallback)
{
    if (!value.isDouble())
        return fallback;
    const double d = std::trunc(value.toDouble());
    if (d <= double(INT32_MIN))
        return INT32_MIN;
    if (d >= double(INT32_MAX))
        return INT32_MAX;
    return std::int32_t(d);
}

QJsonArray arrayOf(const QJsonValue& value, const char* what)
{
    const QJsonArray array = value.toArray();
    checkSize(array.size(), maxListEntries, what);
    return array;
}

QMap<QString, QString> readTextMap(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    checkSize(object.size(), maxListEntries, "localised texts");
    QMap<QString, QString> map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map.insert(it.key(), textOf(it.value()));
    return map;
}

void readModelPart(const QJsonObject& object, ModelProperty& model)
{
    model.name = textOf(object.value("name"));
    model.description = textOf(object.value("description"));
    model.icon = textOf(object.value("icon"));
    if (object.contains("names"))
        model.names = readTextMap(object.value("names"));
    if (object.contains("descriptions"))
        model.descriptions = readTextMap(object.value("descriptions"));
}

template <typename Property>
void readCommonProperty(const QJsonObject& object, Property& property)
{
    property.fileKey = textOf(object.value("fileKey"));
    property.name = textOf(object.value("name"));
    if (object.contains("fadeIn"))
        property.fadeIn = std::chrono::milliseconds(intOf(object.value("fadeIn"), 0));
    if (object.contains("fadeOut"))
        property.fadeOut = std::chrono::milliseconds(intOf(object.value("fadeOut"), 0));
    property.hotkey.shortcut = textOf(object.value("shortcut"));
    property.hotkey.backgroundEnabled = boolOf(object.value("backgroundEnabled"), true);
    property.hotkey.shortcutToggle = boolOf(object.value("shortcutToggle"), true);
}

QVector2D readVector(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    return QVector2D(floatOf(object.value("x"), 0.0f), floatOf(object.value("y"), 0.0f));
}

// Re-maps a curve made for another input range onto the attribute's current range.
void remapCurve(TrackingConnection& connection, const QJsonObject& curveObject)
{
    const QString& source = connection.sourceId;
    if (source == QLatin1String("PositionX") || source == QLatin1String("PositionY")
        || source == QLatin1String("PositionZ"))
        return;
    if (!curveObject.value("min").isDouble() || !curveObject.value("max").isDouble())
        return;
    if (!SourceAttributes::isRegistered(source))
        return;
    float m = toFloat(curveObject.value("min").toDouble());
    float bigM = toFloat(curveObject.value("max").toDouble());
    const SourceAttributes::Attribute attribute = SourceAttributes::attribute(source);
    const float a = attribute.min;
    const float b = attribute.max;
    if (attribute.base == 0.0f) {
        if (m != 0.0f && a < 0.0f)
            m = a;
        if (bigM != 0.0f && b > 0.0f)
            bigM = b;
    }
    if ((m == a && bigM == b) || !(b > a))
        return;
    const float offset = (m - a) / (b - a);
    const float span = (bigM - a) / (b - a) - offset;
    QList<Curve::Keyframe>& points = connection.curve.keyframes;
    if (!(span > 0.0f) || points.size() < 2)
        return;

    for (Curve::Keyframe& point : points)
        point.point.setX(span * point.point.x() + offset);

    if (points.first().point.x() > 0.0f) {
        points.first().previousControl = QVector2D(0.7f, points.first().point.y());
        points.prepend({QVector2D(0, 0), std::nullopt, QVector2D(0.3f, 0), Type::Linear});
    }
    if (points.last().point.x() < 1.0f) {
        points.last().nextControl = QVector2D(0.3f, points.last().point.y());
        points.last().type = Type::Linear;
        points.append({QVector2D(1, 1), QVector2D(0.7f, 1), std::nullopt, Type::None});
    }
    if (points.first().point.x() < 0.0f) {
        qsizetype above = 0;
        while (above < points.size() && !(points[above].point.x() > 0.0f))
            ++above;
        const qsizetype first = above < points.size() ? above - 1 : points.size() - 1;
        points.remove(0, first);
        points.first().point.setX(0.0f);
        points.first().previousControl.reset();
    }
    if (points.last().point.x() > 1.0f) {
        qsizetype atEnd = 0;
        while (atEnd < points.size() && !(points[atEnd].point.x() >= 1.0f))
            ++atEnd;
        points.remove(atEnd + 1, points.size() - atEnd - 1);
        points.last().point.setX(1.0f);
        points.last().nextControl.reset();
        points.last().type = Type::None;
    }
}

TrackingConnection readTracking(const QJsonObject& object)
{
    TrackingConnection connection;
    connection.sourceId = textOf(object.value("sourceId"));
    connection.controlId = textOf(object.value("controlId"));
    connection.invert = boolOf(object.value("invert"), false);
    connection.scale = floatOf(object.value("scale"), 0.0f);
    connection.weight = floatOf(object.value("weight"), 0.0f);
    const QJsonObject curve = object.value("curve").toObject();
    connection.curve.keyframes.clear();
    const QJsonArray keyframes = curve.value("keyframes").toArray();
    checkSize(keyframes.size(), Curve::maxKeyframes, "curve points");
    for (const QJsonValue& element : keyframes) {
        const QJsonObject point = element.toObject();
        Curve::Keyframe keyframe;
        keyframe.point = readVector(point.value("anchor"));
        keyframe.type = Type(intOf(point.value("type"), 0));
        if (point.contains("previousControl"))
            keyframe.previousControl = readVector(point.value("previousControl"));
        if (point.contains("nextControl"))
            keyframe.nextControl = readVector(point.value("nextControl"));
        connection.curve.keyframes.append(keyframe);
    }
    connection.weightForceZero = boolOf(object.value("weightForceZero"), false);
    connection.smoothLevel = truncatedIntOf(object.value("smoothLevel"), 0);
    remapCurve(connection, curve);
    return connection;
}

AutomationConnection readAutomation(const QJsonObject& object)
{
    AutomationConnection connection;
    connection.controlId = textOf(object.value("controlId"));
    connection.min = floatOf(object.value("min"), 0.0f);
    connection.max = floatOf(object.value("max"), 0.0f);
    connection.offset = floatOf(object.value("offset"), 0.0f);
    connection.peak = floatOf(object.value("peak"), 0.0f);
    connection.cycle = intOf(object.value("cycle"), 0);
    connection.wave = boolOf(object.value("wave"), false);
    return connection;
}

TimeConnection readTime(const QJsonObject& object)
{
    TimeConnection connection;
    connection.controlId = textOf(object.value("controlId"));
    connection.mode = object.value("mode").toString() == QLatin1String("12h") ? TimeConnection::Mode::Time12h
                                                                               : TimeConnection::Mode::Time24h;
    return connection;
}

void readPhysicsWeight(const QJsonObject& object, PhysicsWeight& weight)
{
    for (const QJsonValue& value : arrayOf(object.value("values"), "physics weights"))
        weight.values.append(floatOf(value, 0.0f));
    if (object.contains("whole"))
        weight.whole = floatOf(object.value("whole"), 1.0f);
}

void readMembers(const QJsonObject& root, VizaSettingsDocument& document)
{
    if (root.value("model").isObject())
        readModelPart(root.value("model").toObject(), document.model);

    if (root.value("parameter").isObject()) {
        const QJsonObject parameter = root.value("parameter").toObject();
        ParameterSettings settings;
        for (const QJsonValue& value : arrayOf(parameter.value("trackingConnections"), "tracking connections"))
            settings.trackingConnections.append(readTracking(value.toObject()));
        for (const QJsonValue& value : arrayOf(parameter.value("automationConnections"), "automation connections"))
            settings.automationConnections.append(readAutomation(value.toObject()));
        for (const QJsonValue& value : arrayOf(parameter.value("timeConnections"), "time connections"))
            settings.timeConnections.append(readTime(value.toObject()));
        document.parameterSettings = std::move(settings);
    }

    if (root.value("motions").isArray()) {
        for (const QJsonValue& value : arrayOf(root.value("motions"), "motions")) {
            const QJsonObject object = value.toObject();
            MotionProperty motion;
            readCommonProperty(object, motion);
            motion.event = textOf(object.value("event"));
            motion.overridingPhysics = boolOf(object.value("overridingPhysics"), false);
            document.motions.append(motion);
        }
    }
    if (root.value("expressions").isArray()) {
        for (const QJsonValue& value : arrayOf(root.value("expressions"), "expressions")) {
            const QJsonObject object = value.toObject();
            ExpressionProperty expression;
            readCommonProperty(object, expression);
            expression.isExclusiveGroup = boolOf(object.value("isExclusiveGroup"), false);
            document.expressions.append(expression);
        }
    }

    if (root.value("physicsWeight").isObject())
        readPhysicsWeight(root.value("physicsWeight").toObject(), document.physicsWeight);
    else if (root.value("physics").isObject()) // the member's older name
        readPhysicsWeight(root.value("physics").toObject(), document.physicsWeight);

    if (root.value("item").isObject()) {
        const QJsonObject object = root.value("item").toObject();
        ItemProperty& item = document.item;
        readModelPart(object, item);
        item.fps = intOf(object.value("fps"), 0);
        item.moveWeight = floatOf(object.value("moveWeight"), 1.0f);
        if (!object.value("breathCycle").isNull())
            item.breathCycle = intOf(object.value("breathCycle"), 0);
        if (!object.value("physicsWeight").isNull())
            item.physicsWeight = floatOf(object.value("physicsWeight"), 0.0f);
    }

    if (root.value("rizadeZiza").isObject())
        document.rizadeZizaEnabled = boolOf(root.value("rizadeZiza").toObject().value("enabled"), false);
}

std::shared_ptr<ConverterInterface>& converterSlot()
{
    static std::shared_ptr<ConverterInterface> slot;
    return slot;
}

} // namespace

QByteArray writeVizaJson(const VizaSettingsDocument& document)
{
    QJsonObject root{{"major", 3}, {"minor", 0}};
    if (!document.model.isEmpty()) {
        QJsonObject model;
        writeModelPart(model, document.model);
        root.insert("model", model);
    }
    if (document.parameterSettings && !document.parameterSettings->isEmpty())
        root.insert("parameter", parameterObject(*document.parameterSettings));
    if (!document.motions.isEmpty()) {
        QJsonArray motions;
        for (const MotionProperty& motion : document.motions) {
            QJsonObject object;
            writeCommonProperty(object, motion);
            object.insert("event", motion.event);
            object.insert("overridingPhysics", motion.overridingPhysics);
            motions.append(object);
        }
        root.insert("motions", motions);
    }
    if (!document.expressions.isEmpty()) {
        QJsonArray expressions;
        for (const ExpressionProperty& expression : document.expressions) {
            QJsonObject object;
            writeCommonProperty(object, expression);
            object.insert("isExclusiveGroup", expression.isExclusiveGroup);
            expressions.append(object);
        }
        root.insert("expressions", expressions);
    }
    if (!document.physicsWeight.isDefault()) {
        QJsonArray values;
        for (const float value : document.physicsWeight.values)
            values.append(number(value));
        root.insert("physicsWeight", QJsonObject{{"whole", number(document.physicsWeight.whole)}, {"values", values}});
    }
    if (!document.item.isEmpty()) {
        QJsonObject item;
        writeModelPart(item, document.item);
        item.insert("fps", document.item.fps);
        item.insert("moveWeight", number(document.item.moveWeight));
        root.insert("item", item);
    }
    if (!document.rizadeZizaEnabled)
        root.insert("rizadeZiza", QJsonObject{{"enabled", false}});
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void readVizaJson(const QByteArray& text, VizaSettingsDocument& document)
{
    if (text.isEmpty())
        throw std::invalid_argument("Failed to load `.viza.json`! Empty JSON!");
    // The text ends at its first NUL byte.
    const qsizetype nul = text.indexOf('\0');
    const QJsonDocument json = QJsonDocument::fromJson(nul < 0 ? text : text.left(nul));
    if (!json.isObject())
        throw std::runtime_error("Failed to load `.viza.json`! Invalid JSON!");
    const QJsonObject root = json.object();

    const int major = root.value("major").isDouble() ? intOf(root.value("major"), 0) : -1;
    const int minor = root.value("minor").isDouble() ? intOf(root.value("minor"), 0) : -1;
    const std::string unsupported =
        QStringLiteral("Failed to load viza.json! No support version: %1.%2").arg(major).arg(minor).toStdString();
    if (major < 3) {
        qDebug("viza.json version is old!");
        throw std::runtime_error(unsupported);
    }

    // Read into a copy, so that a refused document leaves the caller's as it was.
    VizaSettingsDocument read = document;
    try {
        readMembers(root, read);
    } catch (const DocumentTooLarge&) {
        throw;
    } catch (const std::exception& e) {
        qDebug("%s", e.what());
        throw std::runtime_error(unsupported);
    }
    document = std::move(read);
}

void setVizaJsonConverter(std::shared_ptr<ConverterInterface> converter)
{
    converterSlot() = std::move(converter);
}

VizaSettingsDocument convertVizaJson(const QByteArray& text)
{
    QByteArray converted;
    if (const std::shared_ptr<ConverterInterface> converter = converterSlot()) {
        if (std::optional<QByteArray> result = converter->convert(text))
            converted = std::move(*result);
    }
    VizaSettingsDocument document;
    if (converted.isEmpty()) {
        readVizaJson(text, document);
    } else {
        qDebug("converted viza.json");
        readVizaJson(converted, document);
    }
    return document;
}

QString defaultVizaJsonPath(const QObject* settings)
{
    const auto* model = settings ? qobject_cast<const Model*>(settings->parent()) : nullptr;
    if (!model)
        return {};
    const QString name = vizaJsonFileStem(model->name());
    if (name == QLatin1String("default"))
        qWarning("default.viza.json!!");
    return QDir(model->homeDir()).filePath(QStringLiteral("%1.viza.json").arg(name));
}

QString vizaJsonFileStem(const QString& name)
{
    const bool usable = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
                        && std::none_of(name.begin(), name.end(), [](QChar c) {
                               return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
                           });
    return usable ? name : QStringLiteral("default");
}

} // namespace Vexalo::Orvena::Framework

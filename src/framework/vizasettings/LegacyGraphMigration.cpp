#include "framework/vizasettings/LegacyGraphMigration.h"

#include <stdexcept>

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Vexalo::Orvena::Framework {

namespace {

using Type = Curve::InterpolationType;

QVector2D vectorOf(const GraphPoint& point)
{
    return QVector2D(point.x, point.y);
}

QString textOf(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Where a graph's members end up; the start values differ from the record defaults where a
// graph without the matching node must still say something (no wave: cycle 0, peak 0).
struct GraphValues
{
    LegacyTrackingConnection tracking;
    AutomationConnection automation;

    GraphValues()
    {
        automation.min = 0.0f;
        automation.max = 1.0f;
        automation.offset = 0.0f;
        automation.peak = 0.0f;
        automation.cycle = 0;
        automation.wave = true;
    }
};

void visit(GraphValues& values, const Node* node)
{
    TrackingConnection& tracking = values.tracking.connection;
    AutomationConnection& automation = values.automation;
    if (const auto* source = dynamic_cast<const SourceNode*>(node)) {
        if (source->key != "Auto")
            tracking.sourceId = textOf(source->key);
    } else if (const auto* result = dynamic_cast<const ResultNode*>(node)) {
        tracking.controlId = textOf(result->key);
        automation.controlId = tracking.controlId;
    } else if (const auto* invert = dynamic_cast<const InvertEditableNode*>(node)) {
        tracking.invert = invert->invert != 0.0f; // a NaN inverts too
    } else if (const auto* scale = dynamic_cast<const ScaleNode*>(node)) {
        tracking.scale = scale->scale;
    } else if (const auto* weight = dynamic_cast<const WeightNode*>(node)) {
        tracking.weight = weight->weight;
        tracking.weightForceZero = weight->forceZero;
    } else if (const auto* curve = dynamic_cast<const CurveNode*>(node)) {
        QList<Curve::Keyframe>& keyframes = tracking.curve.keyframes;
        keyframes.clear();
        for (const CurveItem& item : curve->items) {
            Curve::Keyframe keyframe;
            keyframe.point = vectorOf(item.point);
            keyframe.type = Type(item.type);
            if (item.previousControl)
                keyframe.previousControl = vectorOf(*item.previousControl);
            if (item.nextControl)
                keyframe.nextControl = vectorOf(*item.nextControl);
            keyframes.append(keyframe);
        }
        values.tracking.curveMin = curve->min;
        values.tracking.curveMax = curve->max;
    } else if (const auto* smoothing = dynamic_cast<const SmoothingNode*>(node)) {
        tracking.smoothLevel = smoothing->max;
    } else if (const auto* wave = dynamic_cast<const WaveNode*>(node)) {
        automation.offset = wave->offset;
        automation.peak = wave->peak;
        automation.cycle = wave->cycle.count();
        automation.wave = wave->type != 0;
    } else if (const auto* range = dynamic_cast<const RangeNode*>(node)) {
        // Only the identity mapping has an equivalent among connections.
        if (range->lowerFrom != range->lowerTo || range->upperFrom != range->upperTo)
            qWarning() << "No impl!! RangeNode" << range->lowerFrom << range->upperFrom << range->lowerTo
                       << range->upperTo;
    } else {
        const std::string name = node ? nodeTypeName(node) : std::string("(empty)");
        qWarning() << "Unknown node!!" << name.c_str();
    }
}

QJsonValue number(float value)
{
    return QJsonValue(double(value));
}

QJsonObject pointObject(QVector2D point)
{
    return {{"x", number(point.x())}, {"y", number(point.y())}};
}

QJsonObject trackingObject(const LegacyTrackingConnection& legacy)
{
    const TrackingConnection& c = legacy.connection;
    QJsonArray keyframes;
    for (const Curve::Keyframe& keyframe : c.curve.keyframes) {
        QJsonObject point{{"anchor", pointObject(keyframe.point)}, {"type", int(keyframe.type)}};
        if (keyframe.previousControl)
            point.insert("previousControl", pointObject(*keyframe.previousControl));
        if (keyframe.nextControl)
            point.insert("nextControl", pointObject(*keyframe.nextControl));
        keyframes.append(point);
    }
    return {{"sourceId", c.sourceId},
            {"controlId", c.controlId},
            {"invert", c.invert},
            {"scale", number(c.scale)},
            {"weight", number(c.weight)},
            {"curve", QJsonObject{{"keyframes", keyframes},
                                  {"min", number(legacy.curveMin)},
                                  {"max", number(legacy.curveMax)}}},
            {"weightForceZero", c.weightForceZero},
            {"smoothLevel", c.smoothLevel}};
}

QJsonObject automationObject(const AutomationConnection& c)
{
    return {{"controlId", c.controlId},          {"min", number(c.min)},   {"max", number(c.max)},
            {"offset", number(c.offset)},        {"peak", number(c.peak)}, {"cycle", qint64(c.cycle)},
            {"wave", c.wave}};
}

QByteArray indented(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

LegacyConnections graphToConnections(const AnimationSettings& settings)
{
    LegacyConnections connections;
    for (const std::shared_ptr<AnimationGraph>& graph : settings.graphs) {
        if (!graph)
            throw std::runtime_error("Failed to convert viza.json! Empty animation graph");
        GraphValues values;
        for (const std::shared_ptr<Node>& node : graph->nodes)
            visit(values, node.get());
        if (values.tracking.connection.sourceId.isEmpty())
            connections.automationConnections.append(values.automation);
        else
            connections.trackingConnections.append(values.tracking);
    }
    return connections;
}

QByteArray legacyGraphMigration(const QByteArray& document, std::int32_t writeMajor, std::int32_t writeMinor)
{
    QJsonObject root = QJsonDocument::fromJson(document).object();
    const qint64 major = root.value("major").toInteger(-1);
    if (major < 1)
        throw std::runtime_error("Invalid version!!");
    if (writeMajor != 3)
        throw std::runtime_error("Invalid write version!!");
    if (major >= 3)
        return indented(root);

    root.insert("major", 3);
    root.insert("minor", writeMinor);
    if (!root.value("animation").isObject())
        return indented(root);

    const QJsonObject wrapped{{"data", root.value("animation")}};
    const std::shared_ptr<AnimationSettings> settings =
        loadAnimationSettings(QJsonDocument(wrapped).toJson(QJsonDocument::Compact));
    if (!settings)
        throw std::runtime_error("Failed to convert viza.json! Empty animation settings");
    LegacyConnections connections = graphToConnections(*settings);

    QJsonArray tracking;
    for (LegacyTrackingConnection& legacy : connections.trackingConnections) {
        TrackingConnection& c = legacy.connection;
        if (c.sourceId == QLatin1String("TongueOut"))
            c.sourceId = QStringLiteral("ARKitTongueOut");
        for (Curve::Keyframe& keyframe : c.curve.keyframes) {
            if (int(keyframe.type) < 0 || int(keyframe.type) > 4)
                keyframe.type = Type::Linear;
        }
        tracking.append(trackingObject(legacy));
    }
    QJsonArray automation;
    for (const AutomationConnection& c : connections.automationConnections)
        automation.append(automationObject(c));

    root.remove("animation");
    root.insert("parameter", QJsonObject{{"trackingConnections", tracking}, {"automationConnections", automation}});
    return indented(root);
}

} // namespace Vexalo::Orvena::Framework

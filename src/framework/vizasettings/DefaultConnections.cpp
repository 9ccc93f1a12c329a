#include "framework/vizasettings/DefaultConnections.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "framework/model/Model.h"
#include "framework/model/Parameter.h"
#include "tracking/HandsParameters.h"
#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Framework {

namespace {
const QSet<QString>& handAttributeNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> set;
        const QMetaEnum e = QMetaEnum::fromType<HandsParameters::Type>();
        for (int v = 0; v < HandsParameters::None; ++v)
            set.insert(QString::fromLatin1(e.valueToKey(v)));
        return set;
    }();
    return names;
}

QStringList handAttributeList()
{
    QStringList list;
    const QMetaEnum e = QMetaEnum::fromType<HandsParameters::Type>();
    for (int v = 0; v < HandsParameters::None; ++v)
        list.append(QString::fromLatin1(e.valueToKey(v)));
    return list;
}

bool isOneOf(const QString& id, std::initializer_list<const char*> ids)
{
    for (const char* candidate : ids) {
        if (id == QLatin1String(candidate))
            return true;
    }
    return false;
}

// Lower- and upper-casing of the C locale: ASCII letters only.
QString asciiLower(QString text)
{
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return text;
}

QString asciiUpper(QString text)
{
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return text;
}
} // namespace

TrackingConnection defaultTrackingConnection(const QString& sourceId, const QString& controlId)
{
    TrackingConnection c;
    c.sourceId = sourceId;
    c.controlId = controlId;
    const bool arm = isOneOf(controlId, {"ParamArmLA", "ParamArmLB", "ParamArmRA", "ParamArmRB"});
    const bool transform = isOneOf(controlId, {"<X>", "<Y>", "<Z>"});
    c.invert = arm;
    if (isOneOf(controlId, {"ParamEyeBallX", "ParamEyeBallY", "ParamMouthForm", "ParamEyeLSmile", "ParamEyeRSmile"}))
        c.scale = 1.5f;
    else if (arm)
        c.scale = 0.1f;
    else if (transform)
        c.scale = 0.0f;
    else
        c.scale = 1.0f;
    if (controlId == QLatin1String("ParamMouthOpenY"))
        c.weight = 1.0f;
    else if (isOneOf(controlId, {"ParamBodyAngleX", "ParamBodyAngleY", "ParamBodyAngleZ"}))
        c.weight = 0.8f;
    else if (arm || isOneOf(controlId, {"ParamBrowLForm", "ParamBrowRForm", "ParamEyeBallX", "ParamEyeBallY"}))
        c.weight = 0.75f;
    else if (isOneOf(controlId, {"<X>", "<Y>"}))
        c.weight = 0.2f;
    else if (controlId == QLatin1String("<Z>"))
        c.weight = 0.1f;
    else if (handAttributeNames().contains(sourceId))
        c.weight = 0.4f;
    else
        c.weight = 0.9f;
    c.weightForceZero = isOneOf(controlId, {"ParamEyeLOpen", "ParamEyeROpen", "ParamMouthOpenY"});
    c.smoothLevel = transform ? 5 : 0;
    return c;
}

TrackingConnection trackingConnectionFor(const QString& sourceId, const Parameter& parameter)
{
    TrackingConnection c = defaultTrackingConnection(sourceId, parameter.id());
    const SourceAttributes::Attribute a = SourceAttributes::attribute(sourceId);
    const float pMin = parameter.minimumValue();
    const float pMax = parameter.maximumValue();
    if (a.min < a.max && pMin < pMax) {
        const float x = (a.base - a.min) / (a.max - a.min);
        const float y = (parameter.defaultValue() - pMin) / (pMax - pMin);
        if (x != y)
            c.curve.addPoint(QVector2D(x, y));
    }
    return c;
}

Parameter* findModelParameter(const Model& model, const QString& id)
{
    if (Parameter* p = model.parameter(id))
        return p;
    return model.parameter(toUpperSnakeCase(id));
}

QString toCamelCase(const QString& text)
{
    QString s = text;
    if (!s.isEmpty())
        s[0] = asciiLower(s.left(1))[0];
    const QStringList parts = s.split(QLatin1Char('_'));
    if (parts.size() < 2)
        return s;
    QString joined;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = asciiLower(parts[i]);
        if (i > 0 && !part.isEmpty())
            part[0] = asciiUpper(part.left(1))[0];
        joined += part;
    }
    return joined;
}

QString toSnakeCase(const QString& text)
{
    static const QRegularExpression upper(QStringLiteral("([A-Z])"));
    QString s = toCamelCase(text);
    s.replace(upper, QStringLiteral("_\\1"));
    return asciiLower(s);
}

QString toUpperSnakeCase(const QString& text)
{
    return asciiUpper(toSnakeCase(text));
}

void buildDefaultConnections(ParameterSettings& settings, const Model& model)
{
    auto connect = [&](const QString& source, const QString& parameterId) {
        if (const Parameter* p = findModelParameter(model, parameterId))
            settings.trackingConnections.append(trackingConnectionFor(source, *p));
    };
    static const std::pair<const char*, const char*> face[] = {
        {"FaceFound", "FaceFound"},         {"Yaw", "ParamAngleX"},           {"Pitch", "ParamAngleY"},
        {"Roll", "ParamAngleZ"},            {"Yaw", "ParamBodyAngleX"},       {"Pitch", "ParamBodyAngleY"},
        {"Roll", "ParamBodyAngleZ"},        {"BrowYLeft", "ParamBrowLForm"},  {"BrowYRight", "ParamBrowRForm"},
        {"EyeOpenLeft", "ParamEyeLOpen"},   {"EyeOpenRight", "ParamEyeROpen"}, {"EyeLookX", "ParamEyeBallX"},
        {"EyeLookY", "ParamEyeBallY"},      {"MouthOpen", "ParamMouthOpenY"}, {"MouthSpread", "ParamMouthForm"},
    };
    for (const auto& [source, parameter] : face)
        connect(QString::fromLatin1(source), QString::fromLatin1(parameter));
    if (const Parameter* breath = findModelParameter(model, QStringLiteral("ParamBreath")))
        settings.automationConnections.append(
            defaultAutomationConnection(breath->id(), breath->minimumValue(), breath->maximumValue()));
    connect(QStringLiteral("MouthSpread"), QStringLiteral("ParamEyeLSmile"));
    connect(QStringLiteral("MouthSpread"), QStringLiteral("ParamEyeRSmile"));
    settings.trackingConnections.append(defaultTrackingConnection(QStringLiteral("PositionX"), QStringLiteral("<X>")));
    settings.trackingConnections.append(defaultTrackingConnection(QStringLiteral("PositionY"), QStringLiteral("<Y>")));
    settings.trackingConnections.append(defaultTrackingConnection(QStringLiteral("PositionZ"), QStringLiteral("<Z>")));
    for (const QString& hand : handAttributeList())
        connect(hand, hand);
    static const char* fingers[] = {"Thumb", "Index", "Middle", "Ring", "Pinky"};
    for (const char* side : {"Left", "Right"}) {
        for (int i = 0; i < 5; ++i) {
            const QString source = QStringLiteral("Hand%1Finger%2").arg(QLatin1String(side), QLatin1String(fingers[i]));
            connect(source, QStringLiteral("Hand%1Finger_%2_%3").arg(QLatin1String(side)).arg(i + 1).arg(QLatin1String(fingers[i])));
            connect(source, QStringLiteral("Hand%1Finger_%2").arg(QLatin1String(side), QLatin1String(fingers[i])));
        }
    }
    connect(QStringLiteral("HandBothFound"), QStringLiteral("BothHandsFound"));
    const QList<SourceAttributes::Attribute> attributes = SourceAttributes::attributes();
    const QList<Parameter*> parameters = model.parameters();
    for (const SourceAttributes::Attribute& a : attributes) {
        if (a.createdBy != QLatin1String("ARKit"))
            continue;
        const QString wanted = asciiLower(QStringLiteral("Param") + a.id.mid(5));
        for (const Parameter* p : parameters) {
            if (p && asciiLower(p->id()) == wanted) {
                settings.trackingConnections.append(trackingConnectionFor(a.id, *p));
                break;
            }
        }
    }
    connect(QStringLiteral("RollRelative"), QStringLiteral("ParamAngleZRelative"));
    for (const SourceAttributes::Attribute& a : attributes) {
        if (a.createdBy == QLatin1String("mocopi"))
            connect(a.id, a.id);
    }
}

} // namespace Vexalo::Orvena::Framework

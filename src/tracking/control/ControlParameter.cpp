#include "tracking/control/ControlParameter.h"

#include <stdexcept>

#include <QDebug>

#include "framework/vizasettings/VizaSettings.h"
#include "tracking/control/ControlHost.h"

namespace Vexalo::Orvena::Viza {

namespace {

using Framework::AutomationConnection;
using Framework::TrackingConnection;

ControlParameter::InterpolationType interpolationTypeOf(int stored)
{
    if (stored < 0 || stored > 4)
        throw std::runtime_error("Unknown interpolation type!!");
    return ControlParameter::InterpolationType(stored);
}

} // namespace

ControlParameter::ControlParameter(const QString& controlId, QObject* parent) : QObject(parent), m_controlId(controlId)
{
    setObjectName(controlId);
}

ControlParameter::~ControlParameter() = default;

ControlHost* ControlParameter::liveModel() const
{
    auto* model = qobject_cast<ControlHost*>(parent());
    if (!model)
        throw std::logic_error("Control parameter without its live model!!");
    return model;
}

Framework::VizaSettings* ControlParameter::liveSettings() const
{
    return liveModel()->vizaSettings();
}

void ControlParameter::warnNotSet(const QString& value) const
{
    if (value.isNull())
        qWarning().noquote() << "Failed to set parameter settings value!" << m_controlId;
    else
        qWarning().noquote() << "Failed to set parameter settings value!" << value << m_controlId;
}

bool ControlParameter::removeConnection()
{
    liveModel()->removeConnection(m_controlId);
    return true;
}

std::optional<float> ControlParameter::weight() const
{
    if (const auto c = liveSettings()->connectionFor(m_controlId))
        return c->scale;
    return std::nullopt;
}

void ControlParameter::setWeight(float weight)
{
    Framework::VizaSettings* settings = liveSettings();
    std::optional<TrackingConnection> c = settings->connectionFor(m_controlId);
    if (!c)
        return warnNotSet(QString::number(weight));
    c->scale = weight;
    settings->setConnection(*c);
}

std::optional<float> ControlParameter::delay() const
{
    if (const auto c = liveSettings()->connectionFor(m_controlId))
        return 1.0f - c->weight;
    return std::nullopt;
}

void ControlParameter::setDelay(float delay)
{
    Framework::VizaSettings* settings = liveSettings();
    std::optional<TrackingConnection> c = settings->connectionFor(m_controlId);
    if (!c)
        return warnNotSet(QString::number(delay));
    c->weight = 1.0f - delay;
    settings->setConnection(*c);
}

std::optional<std::chrono::milliseconds> ControlParameter::speed() const
{
    if (const auto c = liveSettings()->automationConnectionFor(m_controlId))
        return std::chrono::milliseconds(c->cycle);
    return std::nullopt;
}

void ControlParameter::setSpeed(std::chrono::milliseconds speed)
{
    Framework::VizaSettings* settings = liveSettings();
    std::optional<AutomationConnection> c = settings->automationConnectionFor(m_controlId);
    if (!c)
        return warnNotSet(QStringLiteral("%1ms").arg(speed.count()));
    c->cycle = speed.count();
    settings->setAutomationConnection(*c);
}

std::optional<bool> ControlParameter::invert() const
{
    if (const auto c = liveSettings()->connectionFor(m_controlId))
        return c->invert;
    return std::nullopt;
}

void ControlParameter::setInvert(bool invert)
{
    Framework::VizaSettings* settings = liveSettings();
    std::optional<TrackingConnection> c = settings->connectionFor(m_controlId);
    if (!c)
        return warnNotSet(invert ? QStringLiteral("true") : QStringLiteral("false"));
    c->invert = invert;
    settings->setConnection(*c);
}

bool ControlParameter::hasAutomationConnection() const
{
    return liveSettings()->automationConnectionFor(m_controlId).has_value();
}

bool ControlParameter::hasTimeConnection() const
{
    return liveSettings()->timeConnectionFor(m_controlId).has_value();
}

bool ControlParameter::isBreathMode() const
{
    return automationType() == 2;
}

bool ControlParameter::isRepeatMode() const
{
    return automationType() == 1;
}

bool ControlParameter::hasCurve() const
{
    return !hasAutomationConnection() && !hasTimeConnection();
}

void ControlParameter::setRepeatMode()
{
    setAutomationType(1);
    setOffset(0.0f);
    setPeak(1.0f);
}

void ControlParameter::setBreathMode()
{
    setAutomationType(2);
    setOffset(0.5f);
    setPeak(0.5f);
}

bool ControlParameter::hasConnection() const
{
    return liveModel()->hasConnection(m_controlId);
}

bool ControlParameter::isFree() const
{
    return !hasConnection();
}

bool ControlParameter::isConnectable() const
{
    return true;
}

int ControlParameter::automationType() const
{
    const auto c = liveSettings()->automationConnectionFor(m_controlId);
    if (!c)
        return 0;
    return c->wave ? 2 : 1;
}

void ControlParameter::setAutomationType(int type)
{
    Framework::VizaSettings* settings = liveSettings();
    std::optional<AutomationConnection> c = settings->automationConnectionFor(m_controlId);
    if (!c)
        return warnNotSet({});
    c->wave = type == 2;
    settings->setAutomationConnection(*c);
}

std::optional<float> ControlParameter::offset() const
{
    if (const auto c = liveSettings()->automationConnectionFor(m_controlId))
        return c->offset;
    return std::nullopt;
}

void ControlParameter::setOffset(float offset)
{
    Framework::VizaSettings* settings = liveSettings();
    std::optional<AutomationConnection> c = settings->automationConnectionFor(m_controlId);
    if (!c)
        return warnNotSet(QString::number(offset));
    c->offset = offset;
    settings->setAutomationConnection(*c);
}

std::optional<float> ControlParameter::peak() const
{
    if (const auto c = liveSettings()->automationConnectionFor(m_controlId))
        return c->peak;
    return std::nullopt;
}

void ControlParameter::setPeak(float peak)
{
    Framework::VizaSettings* settings = liveSettings();
    std::optional<AutomationConnection> c = settings->automationConnectionFor(m_controlId);
    if (!c)
        return warnNotSet(QString::number(peak));
    c->peak = peak;
    settings->setAutomationConnection(*c);
}

std::optional<float> ControlParameter::curveValue(float x) const
{
    if (const auto c = liveSettings()->connectionFor(m_controlId))
        return c->curve.evaluate(x);
    return std::nullopt;
}

std::optional<QList<QVector2D>> ControlParameter::curvePoints() const
{
    if (const auto c = liveSettings()->connectionFor(m_controlId))
        return c->curve.points();
    return std::nullopt;
}

std::optional<QVector2D> ControlParameter::selectedAnchor() const
{
    const auto selected = liveModel()->selectedCurvePoint(m_controlId);
    if (selected && selected->second == Framework::CurvePointType::AnchorPoint)
        return selected->first;
    return std::nullopt;
}

bool ControlParameter::isAnchorSelected() const
{
    return selectedAnchor().has_value();
}

std::optional<int> ControlParameter::selectedIndex() const
{
    return liveSettings()->selectedIndex(m_controlId);
}

void ControlParameter::setSelectedIndex(int index)
{
    liveSettings()->setSelectedIndex(m_controlId, index);
}

QVector2D ControlParameter::currentPoint() const
{
    return liveSettings()->currentCurveInput(m_controlId);
}

bool ControlParameter::addPoint(QVector2D point)
{
    // The live settings announce every attempt; the curve's refusal shows in its size.
    Framework::VizaSettings* settings = liveSettings();
    const std::optional<TrackingConnection> before = settings->connectionFor(m_controlId);
    settings->addCurvePoint(m_controlId, point);
    return before && settings->curve(m_controlId).keyframes.size() > before->curve.keyframes.size();
}

bool ControlParameter::removePoint(int index)
{
    if (index == 0 || index == lastPointIndex())
        return false;
    liveSettings()->removeCurvePoint(m_controlId, index);
    return true;
}

bool ControlParameter::movePoint(int index, QVector2D point)
{
    liveSettings()->moveCurvePoint(m_controlId, index, point);
    return true;
}

bool ControlParameter::trySelect(QVector2D point)
{
    return liveSettings()->trySelectCurvePoint(m_controlId, point);
}

bool ControlParameter::tryPreSelect(QVector2D point)
{
    return liveSettings()->tryPreSelectCurvePoint(m_controlId, point);
}

void ControlParameter::paintCurve(QPainter* painter, QTransform transform)
{
    liveSettings()->paintCurve(m_controlId, painter, transform);
}

ControlParameter::InterpolationType ControlParameter::interpolationType(int index) const
{
    const Framework::Curve& curve = liveSettings()->curve(m_controlId);
    if (index < 0 || index >= curve.keyframes.size())
        throw std::out_of_range("Curve point index out of range");
    return interpolationTypeOf(int(curve.keyframes[index].type));
}

void ControlParameter::setInterpolationType(int index, InterpolationType type)
{
    const auto stored = Framework::Curve::InterpolationType(interpolationTypeOf(int(type)));
    liveSettings()->setCurvePointType(m_controlId, index, stored);
}

QString ControlParameter::curveJson() const
{
    Framework::VizaSettings* settings = liveSettings();
    if (!settings->connectionFor(m_controlId))
        return {};
    try {
        return settings->curveJson(m_controlId);
    } catch (const std::exception& e) {
        qDebug() << "Failed to serialize curve!!" << e.what();
        return {};
    }
}

bool ControlParameter::setCurveJson(const QString& json)
{
    return liveSettings()->setCurveJson(m_controlId, json);
}

int ControlParameter::preSelectedIndex() const
{
    return liveSettings()->preSelectedIndex(m_controlId);
}

int ControlParameter::selectedIndexValue() const
{
    const std::optional<int> index = selectedIndex();
    if (!index)
        throw std::runtime_error("No curve point is selected!!");
    return *index;
}

int ControlParameter::lastPointIndex() const
{
    return int(liveSettings()->curve(m_controlId).keyframes.size()) - 1;
}

} // namespace Vexalo::Orvena::Viza

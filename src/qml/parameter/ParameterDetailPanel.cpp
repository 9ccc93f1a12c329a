#include "qml/parameter/ParameterDetailPanel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include <QDebug>

#include "qml/parameter/CurveEditor.h"
#include "qml/parameter/CurvePainter.h"
#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// Reads through the control parameter at the QML boundary: a failure reads as the fallback.
template <typename T, typename F>
T readOr(const char* what, T fallback, F&& read)
{
    try {
        return read();
    } catch (const std::exception& e) {
        qWarning() << "[ParameterDetailPanel::" << what << "]" << e.what();
        return fallback;
    }
}

template <typename F>
void writeThrough(const char* what, F&& write)
{
    try {
        write();
    } catch (const std::exception& e) {
        qWarning() << "[ParameterDetailPanel::" << what << "]" << e.what();
    }
}

} // namespace

ParameterDetailPanel::ParameterDetailPanel(ControlParameter* controlParameter, CurvePainter* curvePainter,
                                           QObject* parent)
    : QObject(parent)
    , m_controlParameter(controlParameter)
    , m_curveEditor(new CurveEditor(controlParameter, curvePainter, this))
{
}

ParameterDetailPanel::~ParameterDetailPanel() = default;

ControlParameter* ParameterDetailPanel::controlParameter() const
{
    return m_controlParameter;
}

QObject* ParameterDetailPanel::curveEditorObject() const
{
    return m_curveEditor;
}

QString ParameterDetailPanel::name() const
{
    return readOr("name", QString(), [&] {
        ControlParameter* control = m_controlParameter;
        return control ? control->name() : QString();
    });
}

QString ParameterDetailPanel::morvexId() const
{
    ControlParameter* control = m_controlParameter;
    return control ? control->controlId() : QString();
}

float ParameterDetailPanel::weight() const
{
    return readOr("weight", 0.0f, [&] {
        ControlParameter* control = m_controlParameter;
        return control ? control->weight().value_or(0.0f) : 0.0f;
    });
}

void ParameterDetailPanel::setWeight(float weight)
{
    writeThrough("setWeight", [&] {
        ControlParameter* control = m_controlParameter;
        if (!std::isfinite(weight))
            qWarning() << "[ParameterDetailPanel::setWeight] Refused a weight that is no number:" << weight;
        else if (control)
            control->setWeight(weight);
    });
    emit weightChanged();
}

float ParameterDetailPanel::delay() const
{
    return readOr("delay", 0.0f, [&] {
        ControlParameter* control = m_controlParameter;
        const float stored = control ? control->delay().value_or(0.0f) : 0.0f;
        // The slider's right end: stored as the largest delay, shown as the full 100 %. The
        // stored value went through 1 - (1 - delay) in single precision.
        return stored >= maximumDelay - 1e-5f ? 1.0f : stored;
    });
}

void ParameterDetailPanel::setDelay(float delay)
{
    writeThrough("setDelay", [&] {
        ControlParameter* control = m_controlParameter;
        if (!std::isfinite(delay))
            qWarning() << "[ParameterDetailPanel::setDelay] Refused a delay that is no number:" << delay;
        else if (control)
            // Below 0 a new sample would count more than fully and the smoothing would diverge.
            control->setDelay(std::clamp(delay, 0.0f, maximumDelay));
    });
    emit delayChanged();
}

int ParameterDetailPanel::speed() const
{
    return readOr("speed", 0, [&] {
        ControlParameter* control = m_controlParameter;
        const auto stored = control ? control->speed() : std::nullopt;
        return stored ? int(stored->count()) : 0;
    });
}

void ParameterDetailPanel::setSpeed(int milliseconds)
{
    writeThrough("setSpeed", [&] {
        // A wave needs a period; the pane offers nothing shorter than this.
        if (ControlParameter* control = m_controlParameter)
            control->setSpeed(std::chrono::milliseconds(std::max(milliseconds, minimumSpeed)));
    });
    emit speedChanged();
}

bool ParameterDetailPanel::invert() const
{
    return readOr("invert", false, [&] {
        ControlParameter* control = m_controlParameter;
        return control ? control->invert().value_or(false) : false;
    });
}

void ParameterDetailPanel::setInvert(bool invert)
{
    writeThrough("setInvert", [&] {
        if (ControlParameter* control = m_controlParameter)
            control->setInvert(invert);
    });
    emit invertChanged();
}

bool ParameterDetailPanel::breathMode() const
{
    return readOr("breathMode", false, [&] {
        ControlParameter* control = m_controlParameter;
        return control && control->isBreathMode();
    });
}

void ParameterDetailPanel::setBreathMode(bool on)
{
    // The two wave shapes act as radio buttons: only choosing one does anything.
    if (!on)
        return;
    writeThrough("setBreathMode", [&] {
        if (ControlParameter* control = m_controlParameter)
            control->setBreathMode();
    });
    emit breathModeChanged();
    emit hasCurveChanged(hasCurve());
}

bool ParameterDetailPanel::repeatMode() const
{
    return readOr("repeatMode", false, [&] {
        ControlParameter* control = m_controlParameter;
        return control && control->isRepeatMode();
    });
}

void ParameterDetailPanel::setRepeatMode(bool on)
{
    if (!on)
        return;
    writeThrough("setRepeatMode", [&] {
        if (ControlParameter* control = m_controlParameter)
            control->setRepeatMode();
    });
    emit repeatModeChanged();
    emit hasCurveChanged(hasCurve());
}

bool ParameterDetailPanel::hasMorvexId() const
{
    return readOr("hasMorvexId", false, [&] {
        ControlParameter* control = m_controlParameter;
        return control && control->hasMorvexId();
    });
}

bool ParameterDetailPanel::hasWeight() const
{
    return readOr("hasWeight", false, [&] {
        ControlParameter* control = m_controlParameter;
        return control && !control->hasAutomationConnection();
    });
}

bool ParameterDetailPanel::hasCurve() const
{
    return readOr("hasCurve", false, [&] {
        ControlParameter* control = m_controlParameter;
        return control && control->hasCurve();
    });
}

bool ParameterDetailPanel::hasDelay() const
{
    return readOr("hasDelay", false, [&] {
        ControlParameter* control = m_controlParameter;
        if (!control)
            return false;
        if (control->hasMorvexId())
            return control->hasCurve();
        return !control->hasAutomationConnection() && !control->hasTimeConnection();
    });
}

bool ParameterDetailPanel::hasAutoType() const
{
    return readOr("hasAutoType", false, [&] {
        ControlParameter* control = m_controlParameter;
        return control && control->hasAutomationConnection();
    });
}

bool ParameterDetailPanel::hasSpeed() const
{
    return hasAutoType();
}

void ParameterDetailPanel::announce()
{
    emit hasCurveChanged(hasCurve());
    emit weightChanged();
    emit delayChanged();
    emit speedChanged();
    emit invertChanged();
    emit breathModeChanged();
    emit repeatModeChanged();
}

} // namespace Vexalo::Orvena::Viza::Qml

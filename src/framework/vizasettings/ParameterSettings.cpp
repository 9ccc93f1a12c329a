#include "framework/vizasettings/ParameterSettings.h"

#include <algorithm>
#include <stdexcept>

namespace Vexalo::Orvena::Framework {

namespace {

template <typename List>
auto findIn(List& list, const QString& controlId)
{
    return std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.controlId == controlId; });
}

template <typename T>
void appendUnique(QList<T>& list, const T& connection)
{
    if (findIn(list, connection.controlId) != list.end())
        throw std::runtime_error("Failed to add connection! Already exist!!");
    list.append(connection);
}

template <typename T>
T* pointerTo(QList<T>& list, const QString& controlId)
{
    const auto found = findIn(list, controlId);
    return found == list.end() ? nullptr : &*found;
}

template <typename T>
const T* pointerTo(const QList<T>& list, const QString& controlId)
{
    const auto found = findIn(list, controlId);
    return found == list.cend() ? nullptr : &*found;
}

} // namespace

QString TimeConnection::modeToText(Mode mode)
{
    return mode == Mode::Time12h ? QStringLiteral("12h") : QStringLiteral("24h");
}

std::optional<TimeConnection::Mode> TimeConnection::modeFromText(const QString& text)
{
    if (text == QLatin1String("24h"))
        return Mode::Time24h;
    if (text == QLatin1String("12h"))
        return Mode::Time12h;
    return std::nullopt;
}

void ParameterSettings::add(const ParameterSettingsItem& item)
{
    switch (item.index()) {
    case 0:
        appendUnique(trackingConnections, std::get<TrackingConnection>(item));
        return;
    case 1:
        appendUnique(automationConnections, std::get<AutomationConnection>(item));
        return;
    case 2:
        appendUnique(timeConnections, std::get<TimeConnection>(item));
        return;
    default:
        throw std::runtime_error("Failed to add connection! Invalid type!!");
    }
}

void ParameterSettings::remove(const QString& controlId)
{
    if (const auto t = findIn(trackingConnections, controlId); t != trackingConnections.end()) {
        trackingConnections.erase(t);
        return;
    }
    if (const auto a = findIn(automationConnections, controlId); a != automationConnections.end()) {
        automationConnections.erase(a);
        return;
    }
    if (const auto c = findIn(timeConnections, controlId); c != timeConnections.end()) {
        timeConnections.erase(c);
        return;
    }
    throw std::runtime_error("Failed to remove parameter settings item!");
}

void ParameterSettings::setTrackingConnection(const TrackingConnection& connection)
{
    TrackingConnection* stored = findTrackingConnection(connection.controlId);
    if (!stored)
        throw std::runtime_error("Failed to set parameter settings! Not found!!");
    *stored = connection;
}

void ParameterSettings::setAutomationConnection(const AutomationConnection& connection)
{
    AutomationConnection* stored = findAutomationConnection(connection.controlId);
    if (!stored)
        throw std::runtime_error("Failed to set parameter settings!");
    *stored = connection;
}

TrackingConnection* ParameterSettings::findTrackingConnection(const QString& controlId)
{
    return pointerTo(trackingConnections, controlId);
}

const TrackingConnection* ParameterSettings::findTrackingConnection(const QString& controlId) const
{
    return pointerTo(trackingConnections, controlId);
}

AutomationConnection* ParameterSettings::findAutomationConnection(const QString& controlId)
{
    return pointerTo(automationConnections, controlId);
}

const AutomationConnection* ParameterSettings::findAutomationConnection(const QString& controlId) const
{
    return pointerTo(automationConnections, controlId);
}

TimeConnection* ParameterSettings::findTimeConnection(const QString& controlId)
{
    return pointerTo(timeConnections, controlId);
}

const TimeConnection* ParameterSettings::findTimeConnection(const QString& controlId) const
{
    return pointerTo(timeConnections, controlId);
}

AutomationConnection defaultAutomationConnection(const QString& controlId, float minimum, float maximum)
{
    AutomationConnection connection;
    connection.controlId = controlId;
    const bool wide = maximum > 5.0f;
    connection.min = wide ? -1.0f : minimum;
    connection.max = wide ? 1.0f : maximum;
    connection.offset = 0.5f;
    connection.peak = 0.5f;
    connection.cycle = 3235;
    connection.wave = true;
    return connection;
}

} // namespace Vexalo::Orvena::Framework

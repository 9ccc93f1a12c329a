#pragma once
#include <cstdint>
#include <optional>
#include <variant>

#include <QList>
#include <QString>

#include "framework/vizasettings/Curve.h"

namespace Vexalo::Orvena::Framework {

// Drives one control (a model parameter id, or "<X>", "<Y>", "<Z>") from one tracking attribute.
struct TrackingConnection
{
    QString sourceId;
    QString controlId;
    bool invert = false;
    // Gain on the input around the attribute's rest value, before normalising.
    float scale = 1.0f;
    // Share of the new output in the blend with the previous one.
    float weight = 1.0f;
    Curve curve;
    bool weightForceZero = false;
    // The newest smoothLevel - 1 blended outputs are averaged; 0 switches averaging off.
    std::int32_t smoothLevel = 0;

    bool operator==(const TrackingConnection&) const = default;
};

// Drives one control from a generated wave.
struct AutomationConnection
{
    QString controlId;
    float min = 0.0f;
    float max = 1.0f;
    float offset = 0.0f;
    float peak = 0.0f;
    std::int64_t cycle = 3235; // ms
    bool wave = true;          // sine; false: a saw-tooth from 0 to 1 over each cycle

    bool operator==(const AutomationConnection&) const = default;
};

// Drives one control from the time of day.
struct TimeConnection
{
    enum class Mode : std::int32_t
    {
        Time24h = 0,
        Time12h = 1,
    };

    QString controlId;
    Mode mode = Mode::Time24h;

    static QString modeToText(Mode mode);
    // No value for any text but "24h" and "12h".
    static std::optional<Mode> modeFromText(const QString& text);

    bool operator==(const TimeConnection&) const = default;
};

// Exactly one connection of any kind: 0 tracking, 1 automation, 2 time.
using ParameterSettingsItem = std::variant<TrackingConnection, AutomationConnection, TimeConnection>;
using Connection = ParameterSettingsItem;

// The connections of one model's live settings. Control ids are unique within each list; the
// three lists are independent of each other. Failures throw std::runtime_error and change nothing.
struct ParameterSettings
{
    QList<TrackingConnection> trackingConnections;
    QList<AutomationConnection> automationConnections;
    QList<TimeConnection> timeConnections;

    bool isEmpty() const
    {
        return trackingConnections.isEmpty() && automationConnections.isEmpty() && timeConnections.isEmpty();
    }

    void add(const ParameterSettingsItem& item);
    // Removes the first tracking connection of the control id, else its first automation
    // connection, else its first time connection.
    void remove(const QString& controlId);
    void setTrackingConnection(const TrackingConnection& connection);
    void setAutomationConnection(const AutomationConnection& connection);

    // The stored connections, editable in place; null when there is none.
    TrackingConnection* findTrackingConnection(const QString& controlId);
    const TrackingConnection* findTrackingConnection(const QString& controlId) const;
    AutomationConnection* findAutomationConnection(const QString& controlId);
    const AutomationConnection* findAutomationConnection(const QString& controlId) const;
    TimeConnection* findTimeConnection(const QString& controlId);
    const TimeConnection* findTimeConnection(const QString& controlId) const;

    bool operator==(const ParameterSettings&) const = default;
};

// The breathing wave of a parameter: a sine around 0.5 over 3235 ms, in -1..1 for parameters
// whose maximum is above 5, else in the parameter's own range.
AutomationConnection defaultAutomationConnection(const QString& controlId, float minimum, float maximum);

} // namespace Vexalo::Orvena::Framework

#pragma once
#include <cstdint>

#include <QByteArray>
#include <QList>

#include "framework/vizasettings/AnimationSettings.h"
#include "framework/vizasettings/ParameterSettings.h"

namespace Vexalo::Orvena::Framework {

// A tracking connection made from a graph, with the input range its curve was made for.
struct LegacyTrackingConnection
{
    TrackingConnection connection;
    float curveMin = 0.0f;
    float curveMax = 1.0f;
};

struct LegacyConnections
{
    QList<LegacyTrackingConnection> trackingConnections;
    QList<AutomationConnection> automationConnections;
};

// One connection per graph, in graph order: a tracking connection when the graph names a source,
// otherwise an automation connection. Only the members of a few node types count; the wiring
// between nodes is not consulted. Throws std::runtime_error for an empty settings pointer or an
// empty graph.
LegacyConnections graphToConnections(const AnimationSettings& settings);

// Rewrites a live-settings document of major version 1 or 2 as one of writeMajor.writeMinor
// (only 3 is supported as writeMajor), turning its node graphs into connections; every other
// member passes through. A document of major 3 or more comes back as it is. Returns indented
// JSON. Throws std::runtime_error "Invalid version!!" or "Invalid write version!!", and the
// reader's exceptions for malformed graphs.
QByteArray legacyGraphMigration(const QByteArray& document, std::int32_t writeMajor, std::int32_t writeMinor);

} // namespace Vexalo::Orvena::Framework

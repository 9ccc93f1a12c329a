#include "qml/update/UpdaterContext.h"

#include "core/VizaCore.h"
#include "online/update/MaintenanceTool.h"

namespace Vexalo::Orvena::Viza::Qml {

UpdaterContext::UpdaterContext(VizaCore* core, QObject* parent)
    : QObject(parent),
      core(core),
      tool(core ? core->maintenanceTool() : nullptr)
{
    if (!tool)
        return;
    connect(tool, &MaintenanceTool::latestVersionChanged, this, &UpdaterContext::latestVersionChanged);
    // The tool never withdraws an announcement; the context keeps what it was told.
    connect(tool, &MaintenanceTool::latestVersionAvailableChanged, this, [this](bool value) {
        available = value;
        emit latestVersionAvailableChanged();
    });
}

UpdaterContext::~UpdaterContext() = default;

VizaCore* UpdaterContext::liveCore() const
{
    return core;
}

QString UpdaterContext::latestVersion() const
{
    return tool ? tool->latestVersion() : QString();
}

} // namespace Vexalo::Orvena::Viza::Qml

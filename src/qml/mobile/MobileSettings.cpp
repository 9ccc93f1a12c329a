#include "qml/mobile/MobileSettings.h"

#include "core/VizaCore.h"

namespace Vexalo::Orvena::Viza::Qml {

MobileSettings::MobileSettings(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
}

MobileSettings::~MobileSettings() = default;

VizaCore* MobileSettings::liveCore() const
{
    return core;
}

} // namespace Vexalo::Orvena::Viza::Qml

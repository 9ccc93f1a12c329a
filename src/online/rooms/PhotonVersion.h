#pragma once
#include <QString>

namespace Vexalo::Orvena::Photon {

// The version of the room client protocol this build speaks, and of the collaboration
// application within it; both name the build in the log and must match the peers'.
QString photonClientVersion();
QString photonAppVersion();

} // namespace Vexalo::Orvena::Photon

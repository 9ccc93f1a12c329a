#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza {

// The name of the capture interface the cameras go through, for the log.
QString cameraBackendName();

} // namespace Vexalo::Orvena::Viza

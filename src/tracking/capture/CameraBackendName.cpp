#include "tracking/capture/CameraBackendName.h"

namespace Vexalo::Orvena::Viza {

QString cameraBackendName()
{
    return QStringLiteral("V4L2");
}

} // namespace Vexalo::Orvena::Viza

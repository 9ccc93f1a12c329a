#include "online/rooms/PhotonVersion.h"

namespace Vexalo::Orvena::Photon {

QString photonClientVersion()
{
    return QStringLiteral("5.0.11.0");
}

QString photonAppVersion()
{
    return QStringLiteral("1.5");
}

} // namespace Vexalo::Orvena::Photon

#include "online/rooms/NetworkUpdater.h"

namespace Vexalo::Orvena::Viza {

std::chrono::milliseconds NetworkUpdater::frameInterval{33};

NetworkUpdater::NetworkUpdater(QObject* parent)
    : QObject(parent)
{
}

NetworkUpdater::~NetworkUpdater() = default;

} // namespace Vexalo::Orvena::Viza

#include "online/stt/SttBackend.h"

#include "online/stt/SttManager.h"

namespace Vexalo::Orvena::Stt {

bool isBackendAvailable()
{
    // One fact with the manager's, so the about box and the recogniser never disagree.
    return Viza::SttManager::isSupported();
}

} // namespace Vexalo::Orvena::Stt

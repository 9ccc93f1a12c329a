#pragma once
#include <memory>

#include <QString>

namespace Vexalo::Orvena::LipSync {

// Keeps the viseme library initialised: made by a successful initialisation, and the library is
// shut down and unloaded when it is destroyed.
class OVRInstance
{
public:
    OVRInstance() = default;
    OVRInstance(const OVRInstance&) = delete;
    OVRInstance& operator=(const OVRInstance&) = delete;
    ~OVRInstance();
};

// Initialises the library at this rate and buffer size (bytes per chunk), loading it from the
// absolute directory; empty when the library is missing or refuses.
std::shared_ptr<OVRInstance> createOVRInstance(int sampleRate, int bufferSize, const QString& directory);

// The name of a library result, or null for 0 and codes without a name.
const char* ovrLipSyncErrorName(int code);

} // namespace Vexalo::Orvena::LipSync

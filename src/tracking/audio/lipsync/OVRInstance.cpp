#include "tracking/audio/lipsync/OVRInstance.h"

#include <QDebug>

#include "tracking/audio/lipsync/OVRLipSyncLoader.h"

namespace Vexalo::Orvena::LipSync {

OVRInstance::~OVRInstance()
{
    const int result = OVRLoader::shutdown();
    if (result != 0) {
        if (const char* name = ovrLipSyncErrorName(result))
            qWarning().nospace() << "Error type: " << result << " " << name;
    }
}

std::shared_ptr<OVRInstance> createOVRInstance(int sampleRate, int bufferSize, const QString& directory)
{
    if (OVRLoader::initialize(sampleRate, bufferSize, directory) != 0)
        return {};
    return std::make_shared<OVRInstance>();
}

const char* ovrLipSyncErrorName(int code)
{
    switch (code) {
    case ovrLipSyncError_Unknown: return "ovrLipSyncError_Unknown";
    case ovrLipSyncError_CannotCreateContext: return "ovrLipSyncError_CannotCreateContext";
    case ovrLipSyncError_InvalidParam: return "ovrLipSyncError_InvalidParam";
    case ovrLipSyncError_BadSampleRate: return "ovrLipSyncError_BadSampleRate";
    case ovrLipSyncError_MissingDLL: return "ovrLipSyncError_MissingDLL";
    case ovrLipSyncError_BadVersion: return "ovrLipSyncError_BadVersion";
    case ovrLipSyncError_UndefinedFunction: return "ovrLipSyncError_UndefinedFunction";
    default: return nullptr;
    }
}

} // namespace Vexalo::Orvena::LipSync

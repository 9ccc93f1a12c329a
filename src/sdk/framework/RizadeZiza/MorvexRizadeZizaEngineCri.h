#pragma once
#include "sdk/framework/RizadeZiza/IMorvexRizadeZizaEngine.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineMappingInfo.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

// The vowel-analysing engine, the only type the framework installs.
class MorvexRizadeZizaEngineCri : public IMorvexRizadeZizaEngine
{
public:
    using IMorvexRizadeZizaEngine::IMorvexRizadeZizaEngine;
    ~MorvexRizadeZizaEngineCri() override;

    // A processor with its own engine context, owned by this engine; null when the infos
    // or the sample rate are outside what the engine takes or the engine refuses them.
    IMorvexRizadeZizaProcessor* OpenProcessor(mvxVector<MorvexRizadeZizaEngineMappingInfo> mappingInfos,
                                              int samplesPerSecond);

    static constexpr int kMinimumMappingInfoCount = 6;
    static constexpr unsigned kMinimumSampleRate = 16000;
    static constexpr unsigned kMaximumSampleRate = 128000;
    static constexpr int kBitDepth = 32;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo

#pragma once
#include <cstdint>

#include "sdk/framework/RizadeZiza/IMorvexRizadeZizaProcessor.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaAudioBuffer.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

class MorvexRizadeZizaProcessorCri : public IMorvexRizadeZizaProcessor
{
public:
    MorvexRizadeZizaProcessorCri(IMorvexRizadeZizaEngine* engine, MorvexRizadeZizaContextHolder* context,
                                 const mvxVector<MorvexRizadeZizaEngineMappingInfo>& mappingInfos, int sampleRate,
                                 int bitDepth);
    ~MorvexRizadeZizaProcessorCri() override;

    // Analyses every sample the buffer holds into the result, which it returns; null when
    // a check or the engine refuses. The buffer is not changed but for its linear copy.
    MorvexRizadeZizaEngineAnalysisResult* AnalyzeBuffer(MorvexRizadeZizaAudioBuffer<float>* buffer, float blendRatio,
                                                        int smoothing, float audioLevelEffectRatio,
                                                        MorvexRizadeZizaEngineAnalysisResult* result);
    // The same into a new result, which the caller owns whatever the outcome.
    MorvexRizadeZizaEngineAnalysisResult* AnalyzeBuffer(MorvexRizadeZizaAudioBuffer<float>* buffer, float blendRatio,
                                                        int smoothing, float audioLevelEffectRatio);
    // AnalyzeBuffer over samples already copied out of a buffer that holds heldCount; lets a
    // caller that analyses a backlog copy it once instead of once per analysis.
    MorvexRizadeZizaEngineAnalysisResult* AnalyzeSamples(std::uint32_t heldCount, const float* samples,
                                                         std::uint32_t sampleCount, float blendRatio, int smoothing,
                                                         float audioLevelEffectRatio,
                                                         MorvexRizadeZizaEngineAnalysisResult* result);

    int GetSampleRate() const { return _sampleRate; }
    int GetBitDepth() const { return _bitDepth; }

private:
    bool CheckAnalysis(std::uint32_t heldCount, float blendRatio, int smoothing, float audioLevelEffectRatio,
                       const MorvexRizadeZizaEngineAnalysisResult* result) const;
    MorvexRizadeZizaEngineAnalysisResult* CallEngine(const float* samples, std::uint32_t sampleCount, float blendRatio,
                                                     int smoothing, float audioLevelEffectRatio,
                                                     MorvexRizadeZizaEngineAnalysisResult* result);

    int _sampleRate;
    int _bitDepth;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo

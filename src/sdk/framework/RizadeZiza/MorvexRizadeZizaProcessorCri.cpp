#include "sdk/framework/RizadeZiza/MorvexRizadeZizaProcessorCri.h"

#include <climits>

#include "sdk/framework/RizadeZiza/MorvexRizadeZizaContextHolder.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineAnalysisResult.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

namespace {
bool withinUnit(float value)
{
    return value >= 0.0f && value <= 1.0f; // false for NaN
}
} // namespace

MorvexRizadeZizaProcessorCri::MorvexRizadeZizaProcessorCri(
    IMorvexRizadeZizaEngine* engine, MorvexRizadeZizaContextHolder* context,
    const mvxVector<MorvexRizadeZizaEngineMappingInfo>& mappingInfos, int sampleRate, int bitDepth)
    : IMorvexRizadeZizaProcessor(engine, context, mappingInfos), _sampleRate(sampleRate), _bitDepth(bitDepth)
{
}

MorvexRizadeZizaProcessorCri::~MorvexRizadeZizaProcessorCri() = default;

bool MorvexRizadeZizaProcessorCri::CheckAnalysis(std::uint32_t heldCount, float blendRatio, int smoothing,
                                                 float audioLevelEffectRatio,
                                                 const MorvexRizadeZizaEngineAnalysisResult* result) const
{
    if (IsShutDown())
        return false;
    if (heldCount == 0) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]The argument is invalid. Please check that the "
                                                        "samples is the correct value.\n");
        return false;
    }
    // The engine refuses this one itself, so the call still goes out.
    if (!withinUnit(blendRatio))
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]The value of blend ratio is incorrect. The value is "
                                                        "limited to between 0.0 and 1.0.\n");
    if (smoothing < 1 || smoothing > 100) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]The value of smoothing is incorrect. The value is "
                                                        "limited to between 1 and 100.\n");
        return false;
    }
    if (!withinUnit(audioLevelEffectRatio)) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]The value of audio level effect ratio is "
                                                        "incorrect. The value is limited to between 0.0 and 1.0.\n");
        return false;
    }
    if (!result) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]The result instance is null.\n");
        return false;
    }
    return true;
}

MorvexRizadeZizaEngineAnalysisResult* MorvexRizadeZizaProcessorCri::CallEngine(
    const float* samples, std::uint32_t sampleCount, float blendRatio, int smoothing, float audioLevelEffectRatio,
    MorvexRizadeZizaEngineAnalysisResult* result)
{
    MorvexRizadeZizaAnalysisOutput output(result->Values(), result->Count(), 0);
    const MorvexRizadeZizaAnalysisSettings settings(blendRatio, smoothing, audioLevelEffectRatio);
    MorvexRizadeZizaEngineLib* library = _engine->GetLibrary();
    const auto count = static_cast<std::int32_t>(sampleCount > INT32_MAX ? INT32_MAX : sampleCount);
    const bool ok = library && library->Analyze(_context->Context, samples, count, &output, &settings);
    result->SetProcessedSamples(output.ProcessedSampleCount);
    return ok ? result : nullptr;
}

MorvexRizadeZizaEngineAnalysisResult* MorvexRizadeZizaProcessorCri::AnalyzeBuffer(
    MorvexRizadeZizaAudioBuffer<float>* buffer, float blendRatio, int smoothing, float audioLevelEffectRatio,
    MorvexRizadeZizaEngineAnalysisResult* result)
{
    if (!CheckAnalysis(buffer ? buffer->GetCount() : 0, blendRatio, smoothing, audioLevelEffectRatio, result))
        return nullptr;
    buffer->CopyToLinear();
    return CallEngine(buffer->GetLinearData(), buffer->GetLinearCount(), blendRatio, smoothing, audioLevelEffectRatio,
                      result);
}

MorvexRizadeZizaEngineAnalysisResult* MorvexRizadeZizaProcessorCri::AnalyzeBuffer(
    MorvexRizadeZizaAudioBuffer<float>* buffer, float blendRatio, int smoothing, float audioLevelEffectRatio)
{
    MorvexRizadeZizaEngineAnalysisResult* result = NewAnalysisResult();
    AnalyzeBuffer(buffer, blendRatio, smoothing, audioLevelEffectRatio, result);
    return result;
}

MorvexRizadeZizaEngineAnalysisResult* MorvexRizadeZizaProcessorCri::AnalyzeSamples(
    std::uint32_t heldCount, const float* samples, std::uint32_t sampleCount, float blendRatio, int smoothing,
    float audioLevelEffectRatio, MorvexRizadeZizaEngineAnalysisResult* result)
{
    if (!CheckAnalysis(heldCount, blendRatio, smoothing, audioLevelEffectRatio, result))
        return nullptr;
    return CallEngine(samples, sampleCount, blendRatio, smoothing, audioLevelEffectRatio, result);
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo

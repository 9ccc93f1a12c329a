#include "sdk/framework/RizadeZiza/MorvexRizadeZiza.h"

#include <cmath>

#include "sdk/framework/Math/MorvexMathHelpers.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineController.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineCri.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaProcessorCri.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

namespace {
const MorvexAllocationTag kTag;
} // namespace

MorvexRizadeZiza::MorvexProcessorInfo::MorvexProcessorInfo(IMorvexRizadeZizaProcessor* processor, MorvexModel* model,
                                                           const MorvexRizadeZizaDataSetting& setting,
                                                           int settingIndex)
    : Processor(processor), Model(model), SettingIndex(settingIndex)
{
    LoadSetting(setting);
}

void MorvexRizadeZiza::MorvexProcessorInfo::LoadSetting(const MorvexRizadeZizaDataSetting& setting)
{
    ElapsedTime = 0.0f;
    SmoothedValues.ResizeTo(0);
    DampedValues.ResizeTo(0);
    for (const MorvexRizadeZizaDataMorvexParameter& parameter : setting.MorvexParameters) {
        const std::int32_t index = parameter.ParameterIndex;
        // A parameter the model lacks is never written; its slots just keep 0.
        const float current = (index >= 0 && Model) ? Model->GetParameterValue(index) : 0.0f;
        SmoothedValues.Append(current);
        DampedValues.Append(current);
    }
    BlendRatio = setting.BlendRatio;
    Smoothing = setting.Smoothing;
    SampleRate = setting.SampleRate;
}

MorvexRizadeZizaEngineAnalysisResult* MorvexRizadeZiza::MorvexProcessorInfo::MakeAnalysisResult()
{
    AnalysisResult = Processor ? Processor->NewAnalysisResult() : nullptr;
    return AnalysisResult;
}

void MorvexRizadeZiza::MorvexProcessorInfo::DropAnalysisResult()
{
    MorvexFramework::DeleteObject(AnalysisResult);
    AnalysisResult = nullptr;
}

MorvexRizadeZiza* MorvexRizadeZiza::Create(MorvexModel* model, const char* buffer, int size, int samplesPerSecond,
                                           mvxString enginePrefix)
{
    if (!buffer) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Buffer is null in MorvexRizadeZiza::Create().\n");
        return nullptr;
    }
    MorvexRizadeZizaData* data = MorvexRizadeZizaData::Create(model, buffer, size);
    if (!data)
        return nullptr;

    mvxVector<IMorvexRizadeZizaProcessor*> processors;
    mvxVector<int> settingIndices;
    const MorvexRizadeZizaDataMeta meta = data->MetaCopy();
    for (int i = 0; i < meta.SettingCount; ++i) {
        const MorvexRizadeZizaDataSetting* setting = data->GetSetting(i);
        if (!setting || setting->AnalysisType != 0)
            continue;
        const mvxString path = enginePrefix + MorvexRizadeZizaEngineLib::kLibraryFile;
        IMorvexRizadeZizaEngine* engine = MorvexRizadeZizaEngineController::FindEngine(EngineType_CriAnalyzer);
        if (!engine)
            engine = MorvexRizadeZizaEngineController::InstallEngine(path);
        if (!engine) {
            MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Failed Install Engine : %s\n",
                                      MorvexRizadeZizaEngineLib::ResolvePath(path.GetChars()).GetChars());
            continue;
        }
        IMorvexRizadeZizaProcessor* processor = static_cast<MorvexRizadeZizaEngineCri*>(engine)->OpenProcessor(
            data->BuildMappingInfoList(i), samplesPerSecond);
        if (!processor)
            continue;
        const int before = processors.Count();
        processors.Append(processor);
        if (processors.Count() == before) {
            processor->Shutdown();
            continue;
        }
        settingIndices.Append(i);
    }

    auto* object = MorvexFramework::CreateObject<MorvexRizadeZiza>(kTag, model, data, processors, settingIndices);
    if (!object) {
        MorvexRizadeZizaData::Delete(data);
        for (IMorvexRizadeZizaProcessor* processor : processors)
            processor->Shutdown();
    }
    return object;
}

void MorvexRizadeZiza::Delete(MorvexRizadeZiza* object)
{
    MorvexFramework::DeleteObject(object);
}

MorvexRizadeZiza::MorvexRizadeZiza(MorvexModel* model, MorvexRizadeZizaData* data,
                                   mvxVector<IMorvexRizadeZizaProcessor*> processors, mvxVector<int> settingIndices)
    : _data(data)
{
    for (int p = 0; p < processors.Count(); ++p) {
        const int settingIndex = p < settingIndices.Count() ? settingIndices[p] : 0;
        const MorvexRizadeZizaDataSetting* setting = data ? data->GetSetting(settingIndex) : nullptr;
        MorvexProcessorInfo info(processors[p], model, setting ? *setting : MorvexRizadeZizaDataSetting(),
                                 settingIndex);
        const int before = _processorInfos.Count();
        _processorInfos.Append(info);
        if (_processorInfos.Count() == before) {
            processors[p]->Shutdown(); // no memory for its info: nothing could ever use it
            continue;
        }
        _processorInfos[_processorInfos.Count() - 1].MakeAnalysisResult();
    }
}

MorvexRizadeZiza::~MorvexRizadeZiza()
{
    MorvexRizadeZizaData::Delete(_data);
    _data = nullptr;
    for (MorvexProcessorInfo& info : _processorInfos) {
        if (!info.Processor)
            continue;
        info.DropAnalysisResult();
        if (IsOpen(info.Processor))
            info.Processor->Shutdown();
        info.Processor = nullptr;
    }
    _processorInfos.ReleaseAll();
}

bool MorvexRizadeZiza::IsOpen(const IMorvexRizadeZizaProcessor* processor)
{
    for (EngineType type : {EngineType_CriAnalyzer, EngineType_Other}) {
        const IMorvexRizadeZizaEngine* engine = MorvexRizadeZizaEngineController::FindEngine(type);
        if (engine && engine->HasProcessor(processor))
            return true;
    }
    return false;
}

MorvexRizadeZiza::MorvexProcessorInfo* MorvexRizadeZiza::InfoAt(int processorIndex)
{
    if (processorIndex < 0 || processorIndex >= _processorInfos.Count())
        return nullptr;
    return &_processorInfos[processorIndex];
}

const MorvexRizadeZiza::MorvexProcessorInfo* MorvexRizadeZiza::GetProcessorInfo(int processorIndex) const
{
    return const_cast<MorvexRizadeZiza*>(this)->InfoAt(processorIndex);
}

void MorvexRizadeZiza::AttachAudioBuffer(int processorIndex, MorvexRizadeZizaAudioBuffer<float>* buffer)
{
    if (MorvexProcessorInfo* info = InfoAt(processorIndex))
        info->AudioBuffer = buffer;
}

void MorvexRizadeZiza::SetProcessorBlendRatio(int processorIndex, float blendRatio)
{
    if (MorvexProcessorInfo* info = InfoAt(processorIndex))
        info->BlendRatio = blendRatio;
}

void MorvexRizadeZiza::SetProcessorSmoothing(int processorIndex, int smoothing)
{
    if (MorvexProcessorInfo* info = InfoAt(processorIndex))
        info->Smoothing = smoothing;
}

void MorvexRizadeZiza::SetProcessorSampleRate(int processorIndex, float sampleRate)
{
    if (MorvexProcessorInfo* info = InfoAt(processorIndex))
        info->SampleRate = sampleRate;
}

void MorvexRizadeZiza::Update(MorvexModel* model, float seconds)
{
    // A NaN step would stop every later analysis, as a negative one would run them early.
    const float dt = seconds >= 0.0f ? seconds : 0.0f;
    for (MorvexProcessorInfo& info : _processorInfos) {
        info.ElapsedTime += dt;
        const float period = 1.0f / info.SampleRate;
        if (period <= info.ElapsedTime) {
            AnalyzeProcessor(info);
            info.ElapsedTime = MorvexMathHelpers::ModF(info.ElapsedTime, period);
        }

        const MorvexRizadeZizaDataSetting* setting = _data ? _data->GetSetting(info.SettingIndex) : nullptr;
        const MorvexRizadeZizaEngineAnalysisResult* result = info.AnalysisResult;
        if (!setting || !result || !model)
            continue;
        for (int j = 0; j < setting->MorvexParameters.Count(); ++j) {
            const std::int32_t index = setting->MorvexParameters[j].ParameterIndex;
            if (j >= result->Count() || j >= info.DampedValues.Count() || std::isnan(result->Values()[j]) || index < 0)
                continue;
            model->SetParameterValue(index, info.DampedValues[j], 1.0f);
        }
    }
}

void MorvexRizadeZiza::AnalyzeProcessor(MorvexProcessorInfo& info)
{
    MorvexRizadeZizaAudioBuffer<float>* buffer = info.AudioBuffer;
    if (!info.Processor || !buffer || !IsOpen(info.Processor) ||
        info.Processor->GetEngineType() != EngineType_CriAnalyzer)
        return;
    const MorvexRizadeZizaDataSetting* setting = _data ? _data->GetSetting(info.SettingIndex) : nullptr;
    if (!setting)
        return;
    const std::int64_t available = buffer->GetCount();
    const std::int64_t perAnalysis = info.Processor->SamplesPerAnalysis();
    // An engine that consumes nothing per analysis would never end the loop below.
    if (perAnalysis <= 0)
        return;
    std::int64_t done = perAnalysis;
    if (done >= available)
        return;

    auto* processor = static_cast<MorvexRizadeZizaProcessorCri*>(info.Processor);
    // Each analysis is given every sample still held. They are copied out once; each
    // analysis then starts where the previous one's consumed samples end.
    buffer->CopyToLinear();
    const float* linear = buffer->GetLinearData();
    const std::uint32_t linearCount = buffer->GetLinearCount();
    std::uint32_t offset = 0;
    do {
        MorvexRizadeZizaEngineAnalysisResult* result =
            processor->AnalyzeSamples(buffer->GetCount(), linear ? linear + offset : nullptr, linearCount - offset,
                                      info.BlendRatio, info.Smoothing, info.AudioLevelEffectRatio, info.AnalysisResult);
        if (!result)
            return;
        const auto processed = static_cast<std::uint32_t>(result->ProcessedSamples());
        buffer->Discard(processed);
        offset = processed < linearCount - offset ? offset + processed : linearCount;

        for (int j = 0; j < setting->MorvexParameters.Count(); ++j) {
            // The per-parameter lists can come out short when memory ran out while they grew.
            if (j >= result->Count() || j >= info.SmoothedValues.Count() || j >= info.DampedValues.Count())
                break;
            const float value = result->Values()[j];
            if (std::isnan(value))
                continue;
            const float smooth = static_cast<float>(setting->MorvexParameters[j].Smooth);
            const float damper = setting->MorvexParameters[j].Damper;
            float& smoothed = info.SmoothedValues[j];
            smoothed = ((100.0f - smooth) * value + smooth * smoothed) / 100.0f;
            if (!(damper > std::fabs(smoothed - info.DampedValues[j])))
                info.DampedValues[j] = smoothed;
        }
        done += perAnalysis;
    } while (done < available);
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo

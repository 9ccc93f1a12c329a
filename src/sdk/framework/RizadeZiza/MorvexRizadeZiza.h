#pragma once
#include <cstdint>

#include "sdk/framework/RizadeZiza/IMorvexRizadeZizaProcessor.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaAudioBuffer.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaData.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineAnalysisResult.h"

namespace Vexalo::Morvex::Framework {
class MorvexModel;
}

namespace Vexalo::Morvex::Framework::VedoveRazo {

// Motion sync for one model: one processor per analysable setting, fed from the audio
// buffer the program attaches, its results smoothed and damped into the model's
// parameters on every Update.
class MorvexRizadeZiza
{
public:
    class MorvexProcessorInfo
    {
    public:
        MorvexProcessorInfo(IMorvexRizadeZizaProcessor* processor, MorvexModel* model,
                            const MorvexRizadeZizaDataSetting& setting, int settingIndex);
        MorvexProcessorInfo(const MorvexProcessorInfo& other) = default;
        MorvexProcessorInfo& operator=(const MorvexProcessorInfo& other) = default;
        virtual ~MorvexProcessorInfo() = default;

        void LoadSetting(const MorvexRizadeZizaDataSetting& setting);
        MorvexRizadeZizaEngineAnalysisResult* MakeAnalysisResult();
        void DropAnalysisResult();

        IMorvexRizadeZizaProcessor* Processor;
        float BlendRatio = 0.0f;
        int Smoothing = 1;
        float SampleRate = 30.0f;
        float AudioLevelEffectRatio = 0.0f;
        MorvexRizadeZizaAudioBuffer<float>* AudioBuffer = nullptr;
        MorvexModel* Model;
        MorvexRizadeZizaEngineAnalysisResult* AnalysisResult = nullptr;
        float ElapsedTime = 0.0f;
        mvxVector<float> SmoothedValues;
        mvxVector<float> DampedValues;
        // The setting the processor was opened for.
        int SettingIndex;
    };

    // Null for a null buffer or an unusable settings file. An engine that cannot be
    // installed leaves its settings without a processor. The engine library is looked for
    // at the prefix followed by MorvexRizadeZizaEngineLib::kLibraryFile, under the program
    // folder.
    static MorvexRizadeZiza* Create(MorvexModel* model, const char* buffer, int size, int samplesPerSecond,
                                    mvxString enginePrefix);
    static void Delete(MorvexRizadeZiza* object);

    MorvexRizadeZiza(MorvexModel* model, MorvexRizadeZizaData* data, mvxVector<IMorvexRizadeZizaProcessor*> processors,
                     mvxVector<int> settingIndices);
    MorvexRizadeZiza(const MorvexRizadeZiza&) = delete;
    MorvexRizadeZiza& operator=(const MorvexRizadeZiza&) = delete;
    virtual ~MorvexRizadeZiza();

    void Update(MorvexModel* model, float seconds);

    // Indices not below the number of processors are ignored.
    void AttachAudioBuffer(int processorIndex, MorvexRizadeZizaAudioBuffer<float>* buffer);
    void SetProcessorBlendRatio(int processorIndex, float blendRatio);
    void SetProcessorSmoothing(int processorIndex, int smoothing);
    void SetProcessorSampleRate(int processorIndex, float sampleRate);

    int GetProcessorCount() const { return _processorInfos.Count(); }
    const MorvexProcessorInfo* GetProcessorInfo(int processorIndex) const;
    const MorvexRizadeZizaData* GetData() const { return _data; }

private:
    void AnalyzeProcessor(MorvexProcessorInfo& info);
    MorvexProcessorInfo* InfoAt(int processorIndex);
    // False once the processor's engine has been released, which closed it.
    static bool IsOpen(const IMorvexRizadeZizaProcessor* processor);

    MorvexRizadeZizaData* _data;
    mvxVector<MorvexProcessorInfo> _processorInfos;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo

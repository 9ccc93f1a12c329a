#pragma once

namespace Vexalo::Morvex::Framework::VedoveRazo {

// The values of one analysis, one per model parameter of the processor's setting.
class MorvexRizadeZizaEngineAnalysisResult
{
public:
    // The values start at 0 so that nothing reads them unwritten.
    explicit MorvexRizadeZizaEngineAnalysisResult(int count);
    MorvexRizadeZizaEngineAnalysisResult(const MorvexRizadeZizaEngineAnalysisResult& other);
    MorvexRizadeZizaEngineAnalysisResult& operator=(const MorvexRizadeZizaEngineAnalysisResult&) = delete;
    virtual ~MorvexRizadeZizaEngineAnalysisResult();

    float* Values() const { return _values; }
    // 0 when there was no memory for the values.
    int Count() const { return _count; }
    int ProcessedSamples() const { return _processedSamples; }
    void SetProcessedSamples(int count) { _processedSamples = count; }

private:
    float* _values = nullptr;
    int _count = 0;
    int _processedSamples = 0;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo

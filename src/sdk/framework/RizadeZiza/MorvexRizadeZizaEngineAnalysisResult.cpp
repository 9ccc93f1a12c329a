#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineAnalysisResult.h"

#include <cstring>

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

namespace {
float* allocateValues(int count)
{
    if (count <= 0)
        return nullptr;
    return static_cast<float*>(MorvexFramework::AllocateMemory(sizeof(float) * static_cast<std::uint64_t>(count)));
}
} // namespace

MorvexRizadeZizaEngineAnalysisResult::MorvexRizadeZizaEngineAnalysisResult(int count)
    : _values(allocateValues(count))
{
    if (!_values)
        return;
    _count = count;
    std::memset(_values, 0, sizeof(float) * static_cast<std::size_t>(count));
}

MorvexRizadeZizaEngineAnalysisResult::MorvexRizadeZizaEngineAnalysisResult(
    const MorvexRizadeZizaEngineAnalysisResult& other)
    : _values(allocateValues(other._count)), _processedSamples(other._processedSamples)
{
    if (!_values)
        return;
    _count = other._count;
    std::memcpy(_values, other._values, sizeof(float) * static_cast<std::size_t>(_count));
}

MorvexRizadeZizaEngineAnalysisResult::~MorvexRizadeZizaEngineAnalysisResult()
{
    MorvexFramework::FreeMemory(_values);
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo

#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineCri.h"

#include "sdk/framework/RizadeZiza/MorvexRizadeZizaContextHolder.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaProcessorCri.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

namespace {
const MorvexAllocationTag kTag;
}

MorvexRizadeZizaEngineCri::~MorvexRizadeZizaEngineCri() = default;

IMorvexRizadeZizaProcessor* MorvexRizadeZizaEngineCri::OpenProcessor(
    mvxVector<MorvexRizadeZizaEngineMappingInfo> mappingInfos, int samplesPerSecond)
{
    const auto rate = static_cast<unsigned>(samplesPerSecond);
    if (IsReleased() || mappingInfos.Count() < kMinimumMappingInfoCount || rate < kMinimumSampleRate ||
        rate > kMaximumSampleRate)
        return nullptr;

    const MorvexRizadeZizaContextFormat format(samplesPerSecond, kBitDepth);
    MorvexRizadeZizaMappingInfoList* records = MorvexRizadeZizaMappingInfoList::Create();
    void* context = nullptr;
    if (records && records->Fill(mappingInfos))
        context = _library->CreateContext(&format, records->GetPtr(), records->Count());
    if (!context) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Failed to create a motion sync processor. Make sure "
                                                        "there are no problems with the arguments.\n");
        MorvexRizadeZizaMappingInfoList::Delete(records);
        return nullptr;
    }

    auto* holder = MorvexFramework::CreateObject<MorvexRizadeZizaContextHolder>(kTag, context, records);
    IMorvexRizadeZizaProcessor* processor =
        holder ? MorvexFramework::CreateObject<MorvexRizadeZizaProcessorCri>(kTag, this, holder, mappingInfos,
                                                                             samplesPerSecond, kBitDepth)
               : nullptr;
    const int before = _processors.Count();
    if (processor)
        _processors.Append(processor);
    if (!processor || _processors.Count() == before) {
        // Out of memory: whatever was made goes, the holder (and with it the records)
        // through the processor when there is one.
        _library->DeleteContext(context);
        if (processor)
            MorvexFramework::DeleteObject(processor);
        else if (holder)
            MorvexFramework::DeleteObject(holder);
        else
            MorvexRizadeZizaMappingInfoList::Delete(records);
        return nullptr;
    }
    return processor;
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo

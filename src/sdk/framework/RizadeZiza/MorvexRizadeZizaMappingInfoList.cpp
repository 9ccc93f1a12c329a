#include "sdk/framework/RizadeZiza/MorvexRizadeZizaMappingInfoList.h"

#include <cstring>

namespace Vexalo::Morvex::Framework::VedoveRazo {

namespace {
const MorvexAllocationTag kTag;

char* copyText(const mvxString& text)
{
    const std::size_t length = static_cast<std::size_t>(text.Length());
    auto* copy = static_cast<char*>(MorvexFramework::AllocateMemory(length + 1));
    if (copy)
        std::memcpy(copy, text.GetChars(), length + 1);
    return copy;
}
} // namespace

MorvexRizadeZizaMappingInfoList::~MorvexRizadeZizaMappingInfoList()
{
    FreeCopies();
}

MorvexRizadeZizaMappingInfoList* MorvexRizadeZizaMappingInfoList::Create()
{
    return MorvexFramework::CreateObject<MorvexRizadeZizaMappingInfoList>(kTag);
}

void MorvexRizadeZizaMappingInfoList::Delete(MorvexRizadeZizaMappingInfoList* list)
{
    MorvexFramework::DeleteObject(list);
}

bool MorvexRizadeZizaMappingInfoList::Fill(const mvxVector<MorvexRizadeZizaEngineMappingInfo>& infos)
{
    for (const MorvexRizadeZizaEngineMappingInfo& info : infos) {
        const mvxVector<mvxString>& ids = info.ModelParameterIds();
        const mvxVector<float>& values = info.ModelParameterValues();
        char* audioId = copyText(info.AudioParameterId());
        auto* valueCopy = static_cast<float*>(
            MorvexFramework::AllocateMemory(sizeof(float) * static_cast<std::uint64_t>(values.Count())));
        auto* idCopies = static_cast<char**>(
            MorvexFramework::AllocateMemory(sizeof(char*) * static_cast<std::uint64_t>(ids.Count())));
        // The engine reads as many values as there are ids; an info whose lists came out
        // short (out of memory while it was built) would make it read past the copy.
        bool complete = audioId && values.Count() == ids.Count() && (values.Count() == 0 || valueCopy) &&
                        (ids.Count() == 0 || idCopies);
        if (valueCopy && values.Count() > 0)
            std::memcpy(valueCopy, values.GetPtr(), sizeof(float) * static_cast<std::size_t>(values.Count()));
        for (int k = 0; idCopies && k < ids.Count(); ++k) {
            idCopies[k] = copyText(ids[k]);
            complete = complete && idCopies[k];
        }
        const int before = Count();
        Append(MorvexRizadeZizaMappingInfo(audioId, idCopies, valueCopy, ids.Count(), info.GetScale(),
                                           info.GetEnabled() ? 1 : 0));
        if (Count() == before) {
            // The record did not fit: its copies have no owner but us.
            for (int k = 0; idCopies && k < ids.Count(); ++k)
                MorvexFramework::FreeMemory(idCopies[k]);
            MorvexFramework::FreeMemory(idCopies);
            MorvexFramework::FreeMemory(valueCopy);
            MorvexFramework::FreeMemory(audioId);
            return false;
        }
        if (!complete)
            return false;
    }
    return true;
}

void MorvexRizadeZizaMappingInfoList::FreeCopies()
{
    for (MorvexRizadeZizaMappingInfo& record : *this) {
        for (int k = 0; record.ModelParameterIds && k < record.ModelParameterCount; ++k)
            MorvexFramework::FreeMemory(const_cast<char*>(record.ModelParameterIds[k]));
        MorvexFramework::FreeMemory(const_cast<char**>(record.ModelParameterIds));
        MorvexFramework::FreeMemory(const_cast<float*>(record.ModelParameterValues));
        MorvexFramework::FreeMemory(const_cast<char*>(record.AudioParameterId));
        record.ModelParameterIds = nullptr;
        record.ModelParameterValues = nullptr;
        record.AudioParameterId = nullptr;
        record.ModelParameterCount = 0;
    }
}

bool MorvexRizadeZizaMappingInfoList::Rebuild(const mvxVector<MorvexRizadeZizaEngineMappingInfo>& infos)
{
    FreeCopies();
    ReleaseAll();
    return Fill(infos);
}

} // namespace Vexalo::Morvex::Framework::VedoveRazo

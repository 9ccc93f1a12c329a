#pragma once
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaMappingInfoList.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

// An engine context and the records it was made from, which must live as long as it.
struct MorvexRizadeZizaContextHolder
{
    MorvexRizadeZizaContextHolder(void* context, MorvexRizadeZizaMappingInfoList* mappings)
        : Context(context), Mappings(mappings)
    {
    }
    MorvexRizadeZizaContextHolder(const MorvexRizadeZizaContextHolder&) = delete;
    MorvexRizadeZizaContextHolder& operator=(const MorvexRizadeZizaContextHolder&) = delete;
    virtual ~MorvexRizadeZizaContextHolder() { MorvexRizadeZizaMappingInfoList::Delete(Mappings); }

    void* Context;
    MorvexRizadeZizaMappingInfoList* Mappings;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo

#pragma once
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineInterface.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineMappingInfo.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

// The engine records of a processor's mapping infos, with the copies of the texts and
// values they point to. The engine reads them for as long as its context lives.
class MorvexRizadeZizaMappingInfoList : public mvxVector<MorvexRizadeZizaMappingInfo>
{
public:
    MorvexRizadeZizaMappingInfoList() = default;
    MorvexRizadeZizaMappingInfoList(const MorvexRizadeZizaMappingInfoList&) = delete;
    MorvexRizadeZizaMappingInfoList& operator=(const MorvexRizadeZizaMappingInfoList&) = delete;
    ~MorvexRizadeZizaMappingInfoList() override;

    static MorvexRizadeZizaMappingInfoList* Create();
    static void Delete(MorvexRizadeZizaMappingInfoList* list);

    // Appends one record per info; false when a copy or a record found no memory.
    bool Fill(const mvxVector<MorvexRizadeZizaEngineMappingInfo>& infos);
    void FreeCopies();
    bool Rebuild(const mvxVector<MorvexRizadeZizaEngineMappingInfo>& infos);
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo

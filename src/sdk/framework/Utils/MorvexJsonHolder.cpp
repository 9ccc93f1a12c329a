#include "sdk/framework/Utils/MorvexJsonHolder.h"

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::Utils {

bool MorvexJsonHolder::CreateDocument(const char* buffer, int size)
{
    DeleteDocument();
    _json = MorvexJson::Create(buffer, size);
    if (!_json) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E][MorvexJsonHolder] Invalid Json document.\n");
        return false;
    }
    return true;
}

void MorvexJsonHolder::DeleteDocument()
{
    MorvexJson::Delete(_json);
    _json = nullptr;
}

} // namespace Vexalo::Morvex::Framework::Utils

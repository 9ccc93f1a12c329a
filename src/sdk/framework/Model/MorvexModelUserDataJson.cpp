#include "sdk/framework/Model/MorvexModelUserDataJson.h"

#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

int MorvexModelUserDataJson::GetNumberOfUserData()
{
    return Root().Member("Meta").Member("UserDataCount").AsInt(0);
}

int MorvexModelUserDataJson::GetUserDataTotalSize()
{
    return Root().Member("Meta").Member("TotalUserDataSize").AsInt(0);
}

int MorvexModelUserDataJson::GetUserDataListLength()
{
    Utils::Value& list = Root().Member("UserData");
    return list.IsArrayValue() ? list.Count() : 0;
}

Utils::Value& MorvexModelUserDataJson::EntryMember(int index, const char* member)
{
    return Root().Member("UserData").Element(index).Member(member);
}

MorvexIdHandle MorvexModelUserDataJson::GetUserDataIdAt(int index)
{
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    return registry ? registry->Intern(EntryMember(index, "Id").AsCString()) : nullptr;
}

mvxString MorvexModelUserDataJson::GetUserDataTargetAt(int index)
{
    return mvxString(EntryMember(index, "Target").AsCString());
}

const char* MorvexModelUserDataJson::GetUserDataValueAt(int index)
{
    return EntryMember(index, "Value").AsCString();
}

} // namespace Vexalo::Morvex::Framework

#include "sdk/framework/Model/MorvexCdiJson.h"

namespace Vexalo::Morvex::Framework {

int MorvexCdiJson::CountOf(const char* key)
{
    Utils::Value& list = Root().Member(key);
    return IsPresent(list) ? list.Count() : 0;
}

const char* MorvexCdiJson::TextAt(const char* key, int index, const char* member)
{
    return Root().Member(key).Element(index).Member(member).AsCString();
}

int MorvexCdiJson::GetNumberOfParameters()
{
    return CountOf("Parameters");
}

const char* MorvexCdiJson::GetParameterIdAt(int index)
{
    return TextAt("Parameters", index, "Id");
}

const char* MorvexCdiJson::GetParameterGroupAt(int index)
{
    return TextAt("Parameters", index, "GroupId");
}

const char* MorvexCdiJson::GetParameterNameAt(int index)
{
    return TextAt("Parameters", index, "Name");
}

int MorvexCdiJson::GetNumberOfParameterGroups()
{
    return CountOf("ParameterGroups");
}

const char* MorvexCdiJson::GetParameterGroupIdAt(int index)
{
    return TextAt("ParameterGroups", index, "Id");
}

const char* MorvexCdiJson::GetParameterGroupParentAt(int index)
{
    return TextAt("ParameterGroups", index, "GroupId");
}

const char* MorvexCdiJson::GetParameterGroupNameAt(int index)
{
    return TextAt("ParameterGroups", index, "Name");
}

int MorvexCdiJson::GetNumberOfParts()
{
    return CountOf("Parts");
}

const char* MorvexCdiJson::GetPartIdAt(int index)
{
    return TextAt("Parts", index, "Id");
}

const char* MorvexCdiJson::GetPartNameAt(int index)
{
    return TextAt("Parts", index, "Name");
}

int MorvexCdiJson::GetNumberOfCombinedParameters()
{
    return CountOf("CombinedParameters");
}

Utils::ValueList* MorvexCdiJson::GetCombinedParameterAt(int index)
{
    return Root().Member("CombinedParameters").Element(index).Elements(nullptr);
}

} // namespace Vexalo::Morvex::Framework

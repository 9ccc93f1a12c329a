#include "framework/model/MorvexCdiJsonEx.h"

namespace Vexalo::Morvex::Framework::Ex {

MorvexCdiJsonEx::~MorvexCdiJsonEx() = default;

std::pair<std::string, std::string> MorvexCdiJsonEx::GetCombinedParameterPair(int index)
{
    Utils::Value& entry = Root().Member("CombinedParameters").Element(index);
    const auto text = [&entry](int position) -> std::string {
        Utils::Value& element = entry.Element(position);
        return element.IsStringValue() && !element.IsErrorValue() ? std::string(element.AsCString()) : std::string();
    };
    return {text(0), text(1)};
}

std::string MorvexCdiJsonEx::GetTextAt(const char* list, int index, const char* member)
{
    Utils::Value& value = Root().Member(list).Element(index).Member(member);
    return value.IsStringValue() && !value.IsErrorValue() ? std::string(value.AsCString()) : std::string();
}

} // namespace Vexalo::Morvex::Framework::Ex

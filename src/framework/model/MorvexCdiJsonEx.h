#pragma once
#include <string>
#include <utility>

#include "sdk/framework/Model/MorvexCdiJson.h"

namespace Vexalo::Morvex::Framework::Ex {

// The .cdi3.json reader that also reads the pairs of parameters shown together.
class MorvexCdiJsonEx : public MorvexCdiJson
{
public:
    MorvexCdiJsonEx(const char* buffer, int size) : MorvexCdiJson(buffer, size) {}
    ~MorvexCdiJsonEx() override;

    // The texts at positions 0 and 1 of the entry; empty where an element is missing or is
    // no text.
    std::pair<std::string, std::string> GetCombinedParameterPair(int index);
    // A member of an entry of a list ("Parameters", "Parts", ...) when it is a text, else
    // empty (the plain getters answer a placeholder for a missing member).
    std::string GetTextAt(const char* list, int index, const char* member);
};

} // namespace Vexalo::Morvex::Framework::Ex

#pragma once
#include "sdk/framework/Utils/MorvexJsonHolder.h"

namespace Vexalo::Morvex::Framework {

// Reads a .cdi3.json: display names of parameters, parameter groups and parts, and the
// parameters shown together. Indexed getters rely on the JSON tree's failure texts.
class MorvexCdiJson : public Utils::MorvexJsonHolder
{
public:
    MorvexCdiJson(const char* buffer, int size) { CreateDocument(buffer, size); }
    ~MorvexCdiJson() override = default;

    int GetNumberOfParameters();
    const char* GetParameterIdAt(int index);
    const char* GetParameterGroupAt(int index);
    const char* GetParameterNameAt(int index);
    int GetNumberOfParameterGroups();
    const char* GetParameterGroupIdAt(int index);
    const char* GetParameterGroupParentAt(int index);
    const char* GetParameterGroupNameAt(int index);
    int GetNumberOfParts();
    const char* GetPartIdAt(int index);
    const char* GetPartNameAt(int index);
    int GetNumberOfCombinedParameters();
    // The inner array's list; for an entry that is not an array, a new empty list made
    // with plain new that the caller must delete.
    Utils::ValueList* GetCombinedParameterAt(int index);

private:
    int CountOf(const char* key);
    const char* TextAt(const char* key, int index, const char* member);
};

} // namespace Vexalo::Morvex::Framework

#pragma once
#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Utils/MorvexJsonHolder.h"

namespace Vexalo::Morvex::Framework {

// Reads a .userdata3.json: free texts attached to the model's objects.
class MorvexModelUserDataJson : public Utils::MorvexJsonHolder
{
public:
    MorvexModelUserDataJson(const char* buffer, int size) { CreateDocument(buffer, size); }
    ~MorvexModelUserDataJson() override = default;

    // The count the file's Meta block declares, not the length of its list.
    int GetNumberOfUserData();
    int GetUserDataTotalSize();
    // The number of entries the UserData list really holds.
    int GetUserDataListLength();
    MorvexIdHandle GetUserDataIdAt(int index);
    mvxString GetUserDataTargetAt(int index);
    const char* GetUserDataValueAt(int index);

private:
    Utils::Value& EntryMember(int index, const char* member);
};

} // namespace Vexalo::Morvex::Framework

#include "sdk/framework/Model/MorvexModelUserData.h"

#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexModelUserDataJson.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {
const MorvexAllocationTag kTag;
}

MorvexModelUserData* MorvexModelUserData::Create(const char* buffer, int size)
{
    auto* userData = MorvexFramework::CreateObject<MorvexModelUserData>(kTag);
    if (!userData)
        return nullptr;
    auto* json = MorvexFramework::CreateObject<MorvexModelUserDataJson>(kTag, buffer, size);
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    if (json && json->Document() && registry) {
        MorvexIdHandle artMesh = registry->Intern("ArtMesh");
        // The Meta count is read, but never past the entries the list really has: a
        // larger count would only make up entries from lookup failures, and a hostile one
        // would exhaust memory.
        int count = json->GetNumberOfUserData();
        const int listed = json->GetUserDataListLength();
        if (count > listed)
            count = listed;
        for (int i = 0; i < count; ++i) {
            auto* node = MorvexFramework::CreateObject<MorvexModelUserDataNode>(kTag);
            if (!node)
                break;
            node->targetObject = json->GetUserDataIdAt(i);
            node->targetKind = registry->Intern(json->GetUserDataTargetAt(i));
            node->text = json->GetUserDataValueAt(i);
            const int before = userData->_userDataNodes.Count();
            userData->_userDataNodes.Append(node);
            if (userData->_userDataNodes.Count() == before) {
                MorvexFramework::DeleteObject(node);
                break;
            }
            if (node->targetKind == artMesh)
                userData->_artMeshUserDataNodes.Append(node);
        }
    }
    MorvexFramework::DeleteObject(json);
    return userData;
}

void MorvexModelUserData::Delete(MorvexModelUserData* userData)
{
    MorvexFramework::DeleteObject(userData);
}

MorvexModelUserData::~MorvexModelUserData()
{
    for (MorvexModelUserDataNode* node : _userDataNodes)
        MorvexFramework::DeleteObject(node);
    _userDataNodes.ReleaseAll();
    _artMeshUserDataNodes.ReleaseAll();
}

} // namespace Vexalo::Morvex::Framework

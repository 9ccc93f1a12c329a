#pragma once
#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

// The user-data entries of a model, with interned ids; the JSON is not kept.
class MorvexModelUserData
{
public:
    struct MorvexModelUserDataNode
    {
        MorvexIdHandle targetKind = nullptr;
        MorvexIdHandle targetObject = nullptr;
        mvxString text;
    };
    using NodeList = mvxVector<MorvexModelUserDataNode*>;

    // Always an object (null only without memory); a file that does not parse gives no entries.
    static MorvexModelUserData* Create(const char* buffer, int size);
    static void Delete(MorvexModelUserData* userData);

    MorvexModelUserData() = default;
    MorvexModelUserData(const MorvexModelUserData&) = delete;
    MorvexModelUserData& operator=(const MorvexModelUserData&) = delete;
    virtual ~MorvexModelUserData();

    // Every entry, in file order.
    const NodeList& AllEntries() const { return _userDataNodes; }
    // The entries whose kind is "ArtMesh" (the same nodes).
    const NodeList& ArtMeshEntries() const { return _artMeshUserDataNodes; }

private:
    NodeList _userDataNodes;
    NodeList _artMeshUserDataNodes;
};

} // namespace Vexalo::Morvex::Framework

#include "sdk/framework/Model/MorvexModelSettingJson.h"

#include <cstring>

#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

using Utils::Value;

namespace {
const char* const kEmpty = "";

MorvexIdHandle intern(const char* text)
{
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    return registry ? registry->Intern(text) : nullptr;
}
} // namespace

MorvexModelSettingJson::MorvexModelSettingJson(const char* buffer, int size)
{
    if (!CreateDocument(buffer, size))
        return;
    Value& root = Root();
    Value& files = root.Member("FileReferences");
    _jsonValue.Append(&root.Member("Groups"));
    _jsonValue.Append(&files.Member("Moc"));
    _jsonValue.Append(&files.Member("Motions"));
    _jsonValue.Append(&files.Member("DisplayInfo"));
    _jsonValue.Append(&files.Member("Expressions"));
    _jsonValue.Append(&files.Member("Textures"));
    _jsonValue.Append(&files.Member("Physics"));
    _jsonValue.Append(&files.Member("Pose"));
    _jsonValue.Append(&root.Member("HitAreas"));
}

MorvexModelSettingJson::~MorvexModelSettingJson()
{
    DeleteDocument();
    _jsonValue.ReleaseAll();
}

Value& MorvexModelSettingJson::Node(FrequentNode node)
{
    // A reader whose document did not parse has no nodes; it answers as for an empty file.
    if (node >= _jsonValue.Count())
        return Value::SharedNull();
    return *_jsonValue[node];
}

const char* MorvexModelSettingJson::GetMocPath()
{
    Value& node = Node(FrequentNode_Moc);
    return IsPresent(node) ? node.AsCString() : kEmpty;
}

int MorvexModelSettingJson::GetNumberOfTextures()
{
    Value& node = Node(FrequentNode_Textures);
    return IsPresent(node) ? node.Count() : 0;
}

const char* MorvexModelSettingJson::GetTextureFolder()
{
    Value& node = Node(FrequentNode_Textures);
    if (!IsPresent(node))
        return kEmpty;
    // Everything before the last '/': the components before each '/' joined by '/'.
    const char* path = node.Element(0).AsCString();
    const char* lastSlash = std::strrchr(path, '/');
    _textureFolder = lastSlash ? mvxString(path, static_cast<int>(lastSlash - path)) : mvxString();
    return _textureFolder.GetChars();
}

const char* MorvexModelSettingJson::GetTexturePathAt(int index)
{
    return Node(FrequentNode_Textures).Element(index).AsCString();
}

int MorvexModelSettingJson::GetNumberOfHitAreas()
{
    Value& node = Node(FrequentNode_HitAreas);
    return IsPresent(node) ? node.Count() : 0;
}

MorvexIdHandle MorvexModelSettingJson::GetHitAreaIdAt(int index)
{
    return intern(Node(FrequentNode_HitAreas).Element(index).Member("Id").AsCString());
}

const char* MorvexModelSettingJson::GetHitAreaNameAt(int index)
{
    return Node(FrequentNode_HitAreas).Element(index).Member("Name").AsCString();
}

const char* MorvexModelSettingJson::GetPhysicsPath()
{
    Value& node = Node(FrequentNode_Physics);
    return IsPresent(node) ? node.AsCString() : kEmpty;
}

const char* MorvexModelSettingJson::GetPosePath()
{
    Value& node = Node(FrequentNode_Pose);
    return IsPresent(node) ? node.AsCString() : kEmpty;
}

const char* MorvexModelSettingJson::GetDisplayInfoPath()
{
    Value& node = Node(FrequentNode_DisplayInfo);
    return IsPresent(node) ? node.AsCString() : kEmpty;
}

int MorvexModelSettingJson::GetNumberOfExpressions()
{
    Value& node = Node(FrequentNode_Expressions);
    return IsPresent(node) ? node.Count() : 0;
}

const char* MorvexModelSettingJson::GetExpressionNameAt(int index)
{
    return Node(FrequentNode_Expressions).Element(index).Member("Name").AsCString();
}

const char* MorvexModelSettingJson::GetExpressionPathAt(int index)
{
    return Node(FrequentNode_Expressions).Element(index).Member("File").AsCString();
}

int MorvexModelSettingJson::GetNumberOfMotionGroups()
{
    Value& node = Node(FrequentNode_Motions);
    return IsPresent(node) ? node.Keys()->Count() : 0;
}

const char* MorvexModelSettingJson::GetMotionGroupNameAt(int index)
{
    Value& node = Node(FrequentNode_Motions);
    if (!IsPresent(node))
        return nullptr;
    Utils::KeyList* keys = node.Keys();
    // An index outside the list would read past it.
    if (index < 0 || index >= keys->Count())
        return nullptr;
    return (*keys)[index].GetChars();
}

int MorvexModelSettingJson::GetNumberOfMotions(const char* groupName)
{
    Value& group = Node(FrequentNode_Motions).Member(groupName);
    return IsPresent(group) ? group.Count() : 0;
}

Value& MorvexModelSettingJson::MotionEntry(const char* groupName, int index)
{
    return Node(FrequentNode_Motions).Member(groupName).Element(index);
}

const char* MorvexModelSettingJson::GetMotionPathAt(const char* groupName, int index)
{
    Value& group = Node(FrequentNode_Motions).Member(groupName);
    return IsPresent(group) ? group.Element(index).Member("File").AsCString() : kEmpty;
}

const char* MorvexModelSettingJson::GetMotionSoundPathAt(const char* groupName, int index)
{
    Value& sound = MotionEntry(groupName, index).Member("Sound");
    return IsPresent(sound) ? sound.AsCString() : kEmpty;
}

float MorvexModelSettingJson::GetMotionFadeInSeconds(const char* groupName, int index)
{
    Value& fade = MotionEntry(groupName, index).Member("FadeInTime");
    return IsPresent(fade) ? fade.AsFloat(0.0f) : -1.0f;
}

float MorvexModelSettingJson::GetMotionFadeOutSeconds(const char* groupName, int index)
{
    Value& fade = MotionEntry(groupName, index).Member("FadeOutTime");
    return IsPresent(fade) ? fade.AsFloat(0.0f) : -1.0f;
}

const char* MorvexModelSettingJson::GetUserDataPath()
{
    Value& node = Root().Member("FileReferences").Member("UserData");
    return node.IsNullValue() ? kEmpty : node.AsCString();
}

bool MorvexModelSettingJson::FillLayout(mvxMap<mvxString, float>& layout)
{
    Utils::ValueMap* entries = Root().Member("Layout").Entries(nullptr);
    if (!entries)
        return false;
    bool stored = false;
    for (auto& entry : *entries) {
        layout.ValueFor(entry.First) = entry.Second ? entry.Second->AsFloat(0.0f) : 0.0f;
        stored = true;
    }
    return stored;
}

Value* MorvexModelSettingJson::FindGroup(const char* name)
{
    Value& groups = Node(FrequentNode_Groups);
    if (!IsPresent(groups) || groups.Count() <= 0)
        return nullptr;
    const int count = groups.Count();
    for (int i = 0; i < count; ++i) {
        Value& group = groups.Element(i);
        if (!IsPresent(group))
            continue;
        if (std::strcmp(group.Member("Name").AsCString(), name) == 0)
            return &group;
    }
    return nullptr;
}

int MorvexModelSettingJson::GroupIdCount(const char* name)
{
    Value* group = FindGroup(name);
    if (!group)
        return 0;
    Value& ids = group->Member("Ids");
    if (!ids.IsArrayValue())
        return 0; // Elements would hand back a new empty list for the caller to delete
    return ids.Elements(nullptr)->Count();
}

MorvexIdHandle MorvexModelSettingJson::GroupIdAt(const char* name, int index)
{
    Value* group = FindGroup(name);
    if (!group)
        return nullptr;
    return intern(group->Member("Ids").Element(index).AsCString());
}

int MorvexModelSettingJson::GetNumberOfEyeBlinkIds()
{
    return GroupIdCount("EyeBlink");
}

MorvexIdHandle MorvexModelSettingJson::GetEyeBlinkIdAt(int index)
{
    return GroupIdAt("EyeBlink", index);
}

int MorvexModelSettingJson::GetNumberOfLipSyncIds()
{
    return GroupIdCount("LipSync");
}

MorvexIdHandle MorvexModelSettingJson::GetLipSyncIdAt(int index)
{
    return GroupIdAt("LipSync", index);
}

} // namespace Vexalo::Morvex::Framework

#include "sdk/framework/Id/MorvexIdRegistry.h"

#include <cstring>

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {
const MorvexAllocationTag kTag;
}

MorvexIdRegistry::~MorvexIdRegistry()
{
    for (MorvexId* id : _ids) {
        id->~MorvexId();
        MorvexFramework::FreeTagged(id, kTag);
    }
    _ids.ReleaseAll();
}

const MorvexId* MorvexIdRegistry::Intern(const char* text)
{
    if (!text)
        text = "";
    if (const MorvexId* found = Lookup(text))
        return found;
    void* block = MorvexFramework::AllocateTagged(sizeof(MorvexId), kTag);
    if (!block)
        return nullptr;
    auto* id = ::new (block) MorvexId(text);
    const int before = _ids.Count();
    // A long text whose characters found no memory would leave an id with the wrong text.
    if (static_cast<std::size_t>(id->Text().Length()) == std::strlen(text))
        _ids.Append(id);
    if (_ids.Count() == before) {
        // Without room in the list an id nobody can find again would only leak.
        id->~MorvexId();
        MorvexFramework::FreeTagged(id, kTag);
        return nullptr;
    }
    _index.Added(before);
    return id;
}

const MorvexId* MorvexIdRegistry::Intern(const mvxString& text)
{
    return Intern(text.GetChars());
}

const MorvexId* MorvexIdRegistry::Lookup(const char* text) const
{
    if (!text)
        text = "";
    const int position = _index.Find(text, static_cast<int>(std::strlen(text)));
    return position >= 0 ? _ids[position] : nullptr;
}

bool MorvexIdRegistry::Contains(const char* text) const
{
    return Lookup(text) != nullptr;
}

bool MorvexIdRegistry::Contains(const mvxString& text) const
{
    return Lookup(text.GetChars()) != nullptr;
}

void MorvexIdRegistry::InternAll(const mvxVector<mvxString>& texts)
{
    for (const mvxString& text : texts)
        Intern(text);
}

void MorvexIdRegistry::InternAll(const char* const* texts, int count)
{
    for (int i = 0; texts && i < count; ++i)
        Intern(texts[i]);
}

} // namespace Vexalo::Morvex::Framework

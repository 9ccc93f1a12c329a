#pragma once
#include "sdk/framework/Id/MorvexId.h"
#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxStringIndex.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

// The process-wide list of ids, in creation order. It lives from MorvexFramework::Initialize
// to Dispose and never forgets an id before that.
class MorvexIdRegistry
{
public:
    MorvexIdRegistry() : _texts{_ids}, _index(_texts) {}
    ~MorvexIdRegistry();
    MorvexIdRegistry(const MorvexIdRegistry&) = delete;
    MorvexIdRegistry& operator=(const MorvexIdRegistry&) = delete;

    // The id of the text, created when absent; null only when there is no memory for it.
    const MorvexId* Intern(const char* text);
    const MorvexId* Intern(const mvxString& text);
    const MorvexId* Lookup(const char* text) const;
    bool Contains(const char* text) const;
    bool Contains(const mvxString& text) const;
    void InternAll(const mvxVector<mvxString>& texts);
    void InternAll(const char* const* texts, int count);

    int Count() const { return _ids.Count(); }

private:
    struct IdTexts
    {
        const mvxVector<MorvexId*>& ids;
        int Count() const { return ids.Count(); }
        const mvxString& TextAt(int position) const { return ids[position]->Text(); }
    };

    mvxVector<MorvexId*> _ids;
    // A model brings thousands of ids; the index keeps interning them from being quadratic.
    IdTexts _texts;
    mvxStringIndex<IdTexts> _index;
};

} // namespace Vexalo::Morvex::Framework

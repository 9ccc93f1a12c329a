#pragma once
#include "sdk/framework/Type/mvxString.h"

namespace Vexalo::Morvex::Framework {

// An interned name. There is one per distinct text, made only by the registry, so ids are
// compared by address.
class MorvexId
{
public:
    const mvxString& Text() const { return _text; }
    const char* GetChars() const { return _text.GetChars(); }

    MorvexId(const MorvexId&) = delete;
    MorvexId& operator=(const MorvexId&) = delete;

private:
    friend class MorvexIdRegistry;
    friend class MorvexFramework;
    explicit MorvexId(const char* text) : _text(text) {}
    ~MorvexId() = default;

    mvxString _text;
};

// How the framework hands ids around: the registry's object, compared by address.
using MorvexIdHandle = const MorvexId*;

} // namespace Vexalo::Morvex::Framework

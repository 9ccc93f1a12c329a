#pragma once
#include "sdk/framework/Utils/MorvexJson.h"

namespace Vexalo::Morvex::Framework::Utils {

// Base of the model-file readers: owns one parsed document. A reader whose Document() is
// null did not parse and must not be asked for values.
class MorvexJsonHolder
{
public:
    MorvexJsonHolder() = default;
    MorvexJsonHolder(const MorvexJsonHolder&) = delete;
    MorvexJsonHolder& operator=(const MorvexJsonHolder&) = delete;
    virtual ~MorvexJsonHolder() { DeleteDocument(); }

    bool CreateDocument(const char* buffer, int size);
    void DeleteDocument();
    MorvexJson* Document() const { return _json; }

protected:
    // Neither the null value nor an error value: what the readers call present.
    static bool IsPresent(const Value& value) { return !value.IsNullValue() && !value.IsErrorValue(); }
    // The document's root; the null value when the document did not parse.
    Value& Root() { return _json ? _json->RootValue() : Value::SharedNull(); }

    MorvexJson* _json = nullptr;
};

} // namespace Vexalo::Morvex::Framework::Utils

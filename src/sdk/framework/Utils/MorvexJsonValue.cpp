#include "sdk/framework/Utils/MorvexJsonValue.h"

#include <climits>
#include <cmath>

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::Utils {

namespace {
const MorvexAllocationTag kTag;
constexpr const char* kTypeMismatch = "Error:type mismatch";
constexpr const char* kIndexOutOfBounds = "Error:index out of bounds";
} // namespace

Value* Value::s_true = nullptr;
Value* Value::s_false = nullptr;
Value* Value::s_error = nullptr;
Value* Value::s_null = nullptr;
KeyList* Value::s_emptyKeys = nullptr;

void DeleteUnlessShared(Value* value)
{
    if (value && !value->IsShared())
        MorvexFramework::DeleteObject(value);
}

ValueList* Value::Elements(ValueList* defaultValue)
{
    return defaultValue ? defaultValue : new ValueList();
}

Value& Value::Member(const char*)
{
    return *SharedNull().MarkFailed(kTypeMismatch);
}

Value& Value::Member(const mvxString& key)
{
    return Member(key.GetChars());
}

Value& Value::Element(int)
{
    return *SharedError().MarkFailed(kTypeMismatch);
}

KeyList* Value::Keys()
{
    return s_emptyKeys;
}

Value* Value::MarkFailed(const char* text)
{
    _stringBuffer = text;
    return s_null;
}

mvxString& Float::AsText(const mvxString&, const mvxString&)
{
    // "%f" of a large value runs past 31 characters; the text is cut there.
    char buffer[32];
    MorvexFramework::FormatText(buffer, sizeof buffer, sizeof buffer - 1, "%f", static_cast<double>(_value));
    _stringBuffer = buffer;
    return _stringBuffer;
}

int Float::AsInt(int)
{
    // A document may hold any number; converting one outside int's range would be undefined.
    if (std::isnan(_value))
        return 0;
    if (_value >= 2147483648.0f)
        return INT_MAX;
    if (_value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(_value);
}

mvxString& Boolean::AsText(const mvxString&, const mvxString&)
{
    _stringBuffer = _value ? "true" : "false";
    return _stringBuffer;
}

Array::~Array()
{
    for (Value* element : _elements)
        DeleteUnlessShared(element);
}

namespace {
// One line of a listing: indent, the key and " : " for a map entry, then the value's text.
void appendListed(mvxString& text, const mvxString& inner, const mvxString* key, Value* value)
{
    Value& shown = value ? *value : Value::SharedNull();
    text += inner;
    if (key) {
        text += *key;
        text += " : ";
    }
    text += shown.AsText("", inner);
    text += "\n";
}
} // namespace

mvxString& Array::AsText(const mvxString&, const mvxString& indent)
{
    const mvxString inner = indent + "\t";
    mvxString text = indent + "[\n";
    for (Value* element : _elements)
        appendListed(text, inner, nullptr, element);
    text += indent;
    text += "]\n";
    _stringBuffer = text;
    return _stringBuffer;
}

Value& Array::Member(const char*)
{
    return *SharedError().MarkFailed(kTypeMismatch);
}

Value& Array::Member(const mvxString& key)
{
    return Member(key.GetChars());
}

Value& Array::Element(int index)
{
    if (index < 0 || index >= _elements.Count())
        return *SharedError().MarkFailed(kIndexOutOfBounds);
    Value* element = _elements[index];
    return element ? *element : SharedNull();
}

Map::~Map()
{
    for (auto& entry : _entries)
        DeleteUnlessShared(entry.Second);
    if (_keys) {
        MorvexFramework::DeleteObject(_keys);
        _keys = nullptr;
    }
}

mvxString& Map::AsText(const mvxString&, const mvxString& indent)
{
    const mvxString inner = indent + "\t";
    mvxString text = indent + "{\n";
    for (auto& entry : _entries)
        appendListed(text, inner, &entry.First, entry.Second);
    text += indent;
    text += "}\n";
    _stringBuffer = text;
    return _stringBuffer;
}

int Map::Count()
{
    KeyList* keys = Keys();
    return keys ? keys->Count() : 0;
}

Value& Map::Member(const char* key)
{
    if (!key)
        return SharedNull();
    for (auto& entry : _entries) {
        if (std::strcmp(entry.First.GetChars(), key) == 0)
            return entry.Second ? *entry.Second : SharedNull();
    }
    return SharedNull();
}

Value& Map::Member(const mvxString& key)
{
    Value* value = _entries.ValueFor(key);
    return value ? *value : SharedNull();
}

Value& Map::Element(int)
{
    return *SharedError().MarkFailed(kTypeMismatch);
}

KeyList* Map::Keys()
{
    // Built once: entries added later do not show up in the list.
    if (!_keys) {
        _keys = MorvexFramework::CreateObject<KeyList>(kTag);
        if (!_keys)
            return s_emptyKeys;
        for (auto& entry : _entries)
            _keys->Append(entry.First);
    }
    return _keys;
}

Value* Map::ReplaceValueAt(int index, Value* value)
{
    Value* replaced = _entries.At(index).Second;
    _entries.At(index).Second = value;
    return replaced;
}

} // namespace Vexalo::Morvex::Framework::Utils

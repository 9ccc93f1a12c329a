#include "sdk/framework/Utils/MorvexJsonValue.h"

#include <climits>
#include <cmath>
#include <cstring>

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

void DestroyValue(Value* value)
{
    if (!value)
        return;
    if (value->_inArena)
        value->~Value();
    else
        MorvexFramework::DeleteObject(value);
}

void DeleteUnlessShared(Value* value)
{
    if (!value)
        return;
    // Numbers and texts are never shared; a short text lives inside its value.
    if (value->_inArena && !value->_madeText) {
        if (value->_holding == Value::Holding::OnlyMade)
            return;
        if (value->_holding == Value::Holding::OwnText &&
            static_cast<String*>(value)->_stringBuffer.Length() <= mvxString::kMaxInlineLength)
            return;
    }
    if (!value->IsShared())
        DestroyValue(value);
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

Value::~Value()
{
    MorvexFramework::DeleteObject(_madeText);
}

mvxString& Value::TextBuffer()
{
    if (!_madeText)
        _madeText = MorvexFramework::CreateObject<mvxString>(kTag);
    if (!_madeText) {
        // Without memory the text goes to a scratch string of no value's, as a failed map
        // lookup does.
        static thread_local mvxString scratch;
        return scratch;
    }
    return *_madeText;
}

Value* Value::MarkFailed(const char* text)
{
    TextBuffer() = text;
    return s_null;
}

mvxString& Float::AsText(const mvxString&, const mvxString&)
{
    // "%f" of a large value runs past 31 characters; the text is cut there.
    char buffer[32];
    MorvexFramework::FormatText(buffer, sizeof buffer, sizeof buffer - 1, "%f", static_cast<double>(_value));
    mvxString& text = TextBuffer();
    text = buffer;
    return text;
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
    mvxString& text = TextBuffer();
    text = _value ? "true" : "false";
    return text;
}

Array::~Array()
{
    for (Value* element : _elements)
        DeleteUnlessShared(element);
}

namespace {
// Listings can be asked of any container, also of a huge or deeply nested one that a
// hostile file made; they are written into one growing buffer and cut at this length.
constexpr int kMaxListingLength = 1 << 20;

class ListingWriter
{
public:
    ListingWriter() = default;
    ListingWriter(const ListingWriter&) = delete;
    ListingWriter& operator=(const ListingWriter&) = delete;
    ~ListingWriter() { MorvexFramework::FreeMemory(_chars); }

    bool Full() const { return _full; }
    mvxString Text() const { return mvxString(_chars, _length); }

    void Append(const char* text, int length)
    {
        if (_full || length <= 0)
            return;
        if (length > kMaxListingLength - _length) {
            length = kMaxListingLength - _length;
            _full = true;
        }
        if (!Reserve(_length + length)) {
            _full = true;
            return;
        }
        std::memcpy(_chars + _length, text, static_cast<std::size_t>(length));
        _length += length;
    }
    void Append(const mvxString& text) { Append(text.GetChars(), text.Length()); }
    void Append(const char* text) { Append(text, static_cast<int>(std::strlen(text))); }
    void AppendIndent(const mvxString& base, int tabs)
    {
        Append(base);
        for (int i = 0; i < tabs && !_full; ++i)
            Append("\t", 1);
    }

private:
    bool Reserve(int length)
    {
        if (length <= _capacity)
            return true;
        int capacity = _capacity ? _capacity : 256;
        while (capacity < length)
            capacity = capacity > kMaxListingLength / 2 ? kMaxListingLength : capacity * 2;
        auto* grown = static_cast<char*>(MorvexFramework::AllocateMemory(static_cast<std::uint64_t>(capacity)));
        if (!grown)
            return false;
        if (_length > 0)
            std::memcpy(grown, _chars, static_cast<std::size_t>(_length));
        MorvexFramework::FreeMemory(_chars);
        _chars = grown;
        _capacity = capacity;
        return true;
    }

    char* _chars = nullptr;
    int _length = 0;
    int _capacity = 0;
    bool _full = false;
};

// The listing of a value whose indent is the base indent and the given number of tabs:
// containers open and close on lines of their own, their members one a line, one tab in.
void writeListing(ListingWriter& out, Value& value, const mvxString& baseIndent, int tabs)
{
    const bool isMap = value.IsMapValue();
    if (!isMap && !value.IsArrayValue()) {
        out.Append(value.AsText("", ""));
        return;
    }
    out.AppendIndent(baseIndent, tabs);
    out.Append(isMap ? "{\n" : "[\n");
    auto writeMember = [&](const mvxString* key, Value* member) {
        out.AppendIndent(baseIndent, tabs + 1);
        if (key) {
            out.Append(*key);
            out.Append(" : ");
        }
        writeListing(out, member ? *member : Value::SharedNull(), baseIndent, tabs + 1);
        out.Append("\n");
    };
    if (isMap) {
        for (auto& entry : *value.Entries()) {
            if (out.Full())
                break;
            writeMember(&entry.First, entry.Second);
        }
    } else {
        for (Value* element : *value.Elements()) {
            if (out.Full())
                break;
            writeMember(nullptr, element);
        }
    }
    out.AppendIndent(baseIndent, tabs);
    out.Append(isMap ? "}\n" : "]\n");
}
} // namespace

mvxString& Array::AsText(const mvxString&, const mvxString& indent)
{
    ListingWriter out;
    writeListing(out, *this, indent, 0);
    mvxString& text = TextBuffer();
    text = out.Text();
    return text;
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
    ListingWriter out;
    writeListing(out, *this, indent, 0);
    mvxString& text = TextBuffer();
    text = out.Text();
    return text;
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

bool Map::AddEntry(const char* key, int keyLength, Value* value)
{
    // The key is written in place: building it apart first would copy and hash it twice.
    static const mvxString blank;
    // Room for the few members objects of model files have, in a block the allocator
    // keeps among its small ones.
    if (_entries.Capacity() == 0)
        _entries.Reserve(kFirstCapacity, true);
    if (!_entries.AppendNew(blank, nullptr))
        return false;
    auto& entry = _entries.At(_entries.Count() - 1);
    entry.First.AppendChars(key, keyLength);
    if (entry.First.Length() != keyLength)
        return false;
    entry.Second = value;
    return true;
}

Value* Map::ReplaceValueAt(int index, Value* value)
{
    Value* replaced = _entries.At(index).Second;
    _entries.At(index).Second = value;
    return replaced;
}

} // namespace Vexalo::Morvex::Framework::Utils

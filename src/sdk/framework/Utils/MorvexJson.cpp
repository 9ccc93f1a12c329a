#include "sdk/framework/Utils/MorvexJson.h"

#include <cstdio>

#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Type/mvxStringIndex.h"

namespace Vexalo::Morvex::Framework::Utils {

namespace {
const MorvexAllocationTag kTag;
constexpr int kStackStringSize = 256;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The keys of an object being parsed, for finding repeated ones quickly.
struct MapKeys
{
    const ValueMap& entries;
    int Count() const { return entries.Count(); }
    const mvxString& TextAt(int position) const { return entries.At(position).First; }
};
} // namespace

bool MorvexJson::CreateSharedValues()
{
    Value::s_true = MorvexFramework::CreateObject<Boolean>(kTag, true);
    Value::s_false = MorvexFramework::CreateObject<Boolean>(kTag, false);
    Value::s_error = MorvexFramework::CreateObject<Error>(kTag, mvxString("ERROR"), true);
    Value::s_null = MorvexFramework::CreateObject<NullValue>(kTag);
    Value::s_emptyKeys = MorvexFramework::CreateObject<KeyList>(kTag);
    if (Value::s_true && Value::s_false && Value::s_error && Value::s_null && Value::s_emptyKeys)
        return true;
    ReleaseSharedValues();
    return false;
}

void MorvexJson::ReleaseSharedValues()
{
    for (Value** shared : {&Value::s_true, &Value::s_false, &Value::s_error, &Value::s_null}) {
        MorvexFramework::DeleteObject(*shared);
        *shared = nullptr;
    }
    MorvexFramework::DeleteObject(Value::s_emptyKeys);
    Value::s_emptyKeys = nullptr;
}

void MorvexJson::ForgetSharedValues()
{
    Value::s_true = Value::s_false = Value::s_error = Value::s_null = nullptr;
    Value::s_emptyKeys = nullptr;
}

MorvexJson* MorvexJson::Create(const char* buffer, int size)
{
    // Without the shared values every lookup would have nothing to fall back on.
    if (!Value::s_null)
        return nullptr;
    MorvexJson* json = MorvexFramework::CreateObject<MorvexJson>(kTag);
    if (!json)
        return nullptr;
    if (!json->ParseDocument(buffer, size)) {
        Delete(json);
        return nullptr;
    }
    return json;
}

void MorvexJson::Delete(MorvexJson* json)
{
    MorvexFramework::DeleteObject(json);
}

MorvexJson::~MorvexJson()
{
    DeleteUnlessShared(_root);
    _root = nullptr;
    for (Value* value : _fileNulls)
        MorvexFramework::DeleteObject(value);
    _fileNulls.ReleaseAll();
}

bool MorvexJson::ParseDocument(const char* buffer, int size)
{
    if (size < 0)
        size = 0;
    // A second parse starts from an empty document.
    DeleteUnlessShared(_root);
    _root = nullptr;
    _error = nullptr;
    _lineCount = 0;
    int end = 0;
    _root = ReadValue(buffer, size, 0, &end, 0);

    if (_error) {
        DeleteUnlessShared(_root);
        char line[256];
        std::snprintf(line, sizeof line, "Json parse error : @line %d\n", _lineCount + 1);
        _root = Make<String>(line);
        if (_root)
            MorvexFramework::PrintLog(MorvexLogLevel_Info, "[MVX][I]%s\n", _root->AsCString());
        return false;
    }
    // A null root without an error: the first value-starting character was ']'.
    return _root != nullptr;
}

template <typename T, typename... Args>
T* MorvexJson::Make(Args&&... args)
{
    T* value = MorvexFramework::CreateObject<T>(kTag, std::forward<Args>(args)...);
    if (!value)
        Fail("out of memory");
    return value;
}

Value* MorvexJson::ReadValue(const char* buffer, int size, int start, int* end, int depth)
{
    *end = start;
    if (_error)
        return nullptr;
    if (!buffer) {
        Fail("buffer is null");
        return nullptr;
    }

    for (int i = start; i < size; ++i) {
        const char c = buffer[i];
        switch (c) {
        case '\n':
            ++_lineCount;
            break;
        case '"': {
            const mvxString text = ReadString(buffer, size, i + 1, end);
            if (_error)
                return nullptr;
            return Make<String>(text);
        }
        case '[':
        case '{':
            if (depth >= kMaxDepth) {
                *end = i;
                Fail("nesting too deep");
                return nullptr;
            }
            {
                Value* container = c == '[' ? ReadArray(buffer, size, i + 1, end, depth + 1)
                                            : ReadObject(buffer, size, i + 1, end, depth + 1);
                // An object can close after an error that its scan passed over.
                if (_error) {
                    DeleteUnlessShared(container);
                    return nullptr;
                }
                return container;
            }
        case ']':
            *end = i;
            return nullptr;
        case ',':
            *end = i;
            Fail("illegal ',' position");
            return nullptr;
        // Only the room for the keyword is tested, not its letters.
        case 't':
            if (i + 3 < size) {
                *end = i + 4;
                return &Value::SharedTrue();
            }
            Fail("parse true");
            return nullptr;
        case 'f':
            if (i + 4 < size) {
                *end = i + 5;
                return &Value::SharedFalse();
            }
            Fail("parse false");
            return nullptr;
        case 'n':
            if (i + 3 < size) {
                *end = i + 4;
                auto* null = Make<NullValue>();
                if (!null)
                    return nullptr;
                const int before = _fileNulls.Count();
                _fileNulls.Append(null);
                if (_fileNulls.Count() == before) {
                    MorvexFramework::DeleteObject(null);
                    Fail("out of memory");
                    return nullptr;
                }
                return null;
            }
            Fail("parse null");
            return nullptr;
        default:
            if (c == '-' || isDigit(c))
                return ReadNumber(buffer, size, i, end);
            // Blanks, '}', ':', letters and bytes such as a byte-order mark are skipped.
            break;
        }
    }
    *end = size;
    Fail("illegal end of value");
    return nullptr;
}

mvxString MorvexJson::ReadString(const char* buffer, int size, int start, int* end)
{
    *end = start;
    if (_error)
        return mvxString();
    if (!buffer) {
        Fail("string is null");
        return mvxString();
    }

    // Find the closing quote first, so the text is decoded in one piece of known size.
    int close = -1;
    for (int i = start; i < size; ++i) {
        if (buffer[i] == '\\') {
            ++i;
        } else if (buffer[i] == '"') {
            close = i;
            break;
        }
    }
    const int limit = close >= 0 ? close : size;

    char local[kStackStringSize];
    const int bound = limit > start ? limit - start : 0;
    char* out = local;
    if (bound > kStackStringSize) {
        out = static_cast<char*>(MorvexFramework::AllocateMemory(static_cast<std::uint64_t>(bound)));
        if (!out) {
            Fail("out of memory");
            return mvxString();
        }
    }

    int length = 0;
    for (int i = start; i < limit; ++i) {
        const char c = buffer[i];
        if (c != '\\') {
            out[length++] = c;
            continue;
        }
        if (i + 1 >= size) {
            Fail("parse string/escape error");
            if (out != local)
                MorvexFramework::FreeMemory(out);
            *end = size;
            return mvxString();
        }
        switch (buffer[++i]) {
        case '"': out[length++] = '"'; break;
        case '/': out[length++] = '/'; break;
        case '\\': out[length++] = '\\'; break;
        case 'b': out[length++] = '\b'; break;
        case 'f': out[length++] = '\f'; break;
        case 'n': out[length++] = '\n'; break;
        case 'r': out[length++] = '\r'; break;
        case 't': out[length++] = '\t'; break;
        case 'u': Fail("parse string/unicode escape not supported"); break;
        default: break; // an unknown escape drops both characters
        }
    }

    mvxString text;
    if (close < 0) {
        *end = size;
        Fail("parse string/illegal end");
    } else {
        *end = close + 1;
        text = mvxString(out, length);
    }
    if (out != local)
        MorvexFramework::FreeMemory(out);
    return text;
}

Value* MorvexJson::ReadNumber(const char* buffer, int size, int start, int* end)
{
    // Single precision throughout, so a file reads to the same values everywhere.
    float sum = 0.0f;
    float scale = 0.1f;
    bool negative = false;
    bool decimalPoint = false;
    for (int i = start; i < size; ++i) {
        const char c = buffer[i];
        if (isDigit(c)) {
            const auto digit = static_cast<float>(c - '0');
            if (!decimalPoint) {
                sum = sum * 10.0f + digit;
            } else {
                sum = sum + digit * scale;
                scale = scale * 0.1f;
            }
        } else if (c == '-') {
            negative = true;
        } else if (c == '.') {
            if (decimalPoint) {
                *end = i;
                Fail("multiple decimal points found");
                return nullptr;
            }
            decimalPoint = true;
        } else if (c == '\r') {
            continue;
        } else if (c == ',' || c == '\n') {
            *end = i;
            return Make<Float>(negative ? -sum : sum);
        } else {
            *end = i;
            Fail("non-numeric charactor found");
            return nullptr;
        }
    }
    *end = size;
    Fail("parse numeric/illegal end");
    return nullptr;
}

Value* MorvexJson::ReadArray(const char* buffer, int size, int start, int* end, int depth)
{
    auto* array = Make<Array>();
    if (!array)
        return nullptr;

    int position = start;
    while (position < size) {
        int valueEnd = position;
        Value* value = ReadValue(buffer, size, position, &valueEnd, depth);
        if (_error) {
            *end = valueEnd;
            MorvexFramework::DeleteObject(array);
            return nullptr;
        }
        if (value) {
            const int before = array->Count();
            array->Add(value);
            if (array->Count() == before) {
                DeleteUnlessShared(value);
                MorvexFramework::DeleteObject(array);
                Fail("out of memory");
                return nullptr;
            }
        }

        int i = valueEnd;
        for (; i < size; ++i) {
            if (buffer[i] == '\n') {
                ++_lineCount;
            } else if (buffer[i] == ',') {
                break;
            } else if (buffer[i] == ']') {
                *end = i + 1;
                return array;
            }
        }
        position = i + 1;
    }
    *end = size;
    MorvexFramework::DeleteObject(array);
    Fail("illegal end of parseObject");
    return nullptr;
}

Value* MorvexJson::ReadObject(const char* buffer, int size, int start, int* end, int depth)
{
    auto* map = Make<Map>();
    if (!map)
        return nullptr;
    const MapKeys mapKeys{*map->Entries()};
    mvxStringIndex<MapKeys> keys(mapKeys);
    auto fail = [&](const char* error, int at) -> Value* {
        *end = at;
        if (error)
            Fail(error);
        MorvexFramework::DeleteObject(map);
        return nullptr;
    };

    bool hadMember = false;
    int i = start;
    for (;;) {
        // Key.
        for (; i < size; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                ++_lineCount;
            } else if (c == '"') {
                break;
            } else if (c == ':') {
                Fail("illegal ':' position");
            } else if (c == '}') {
                *end = i + 1;
                return map;
            }
        }
        if (i >= size)
            return fail(hadMember ? "':' not found" : "key not found", size);

        int keyEnd = i + 1;
        const mvxString key = ReadString(buffer, size, i + 1, &keyEnd);
        if (_error)
            return fail(nullptr, keyEnd);

        // Colon.
        i = keyEnd;
        for (; i < size && buffer[i] != ':'; ++i) {
            if (buffer[i] == '\n')
                ++_lineCount;
            else if (buffer[i] == '}')
                Fail("illegal '}' position");
        }
        if (i >= size)
            return fail("':' not found", size);

        int valueEnd = i + 1;
        Value* value = ReadValue(buffer, size, i + 1, &valueEnd, depth);
        if (_error)
            return fail(nullptr, valueEnd);
        // A repeated key keeps its first place and takes the new value; the old one is no
        // longer reachable and goes back to the allocator.
        const int existing = keys.Find(key.GetChars(), key.Length());
        if (existing >= 0) {
            DeleteUnlessShared(map->ReplaceValueAt(existing, value));
        } else if (map->AddEntry(key, value)) {
            keys.Added(map->Entries()->Count() - 1);
        } else {
            DeleteUnlessShared(value);
            return fail("out of memory", valueEnd);
        }
        hadMember = true;

        // Separator.
        for (i = valueEnd; i < size; ++i) {
            if (buffer[i] == '\n') {
                ++_lineCount;
            } else if (buffer[i] == ',') {
                break;
            } else if (buffer[i] == '}') {
                *end = i + 1;
                return map;
            }
        }
        if (i >= size)
            return fail("illegal end of parseObject", size);
        ++i;
    }
}

} // namespace Vexalo::Morvex::Framework::Utils

#include "sdk/framework/Utils/MorvexJson.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Type/mvxStringIndex.h"

namespace Vexalo::Morvex::Framework::Utils {

namespace {
const MorvexAllocationTag kTag;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The characters one scan acts on; a scan passes over runs of all others (indentation,
// skipped bytes) in a tight loop.
struct StopSet
{
    bool stops[256] = {};

    constexpr explicit StopSet(const char* characters, bool digits = false)
    {
        for (; *characters; ++characters)
            stops[static_cast<unsigned char>(*characters)] = true;
        for (int c = '0'; digits && c <= '9'; ++c)
            stops[c] = true;
    }
};

constexpr StopSet kValueStops("\n\"[{],tfn-", true);
constexpr StopSet kStringStops("\\\"");
constexpr StopSet kArraySeparatorStops("\n,]");
constexpr StopSet kKeyStops("\n\":}");
constexpr StopSet kColonStops("\n:}");
constexpr StopSet kObjectSeparatorStops("\n,}");

int skipTo(const StopSet& set, const char* buffer, int i, int size)
{
    while (i < size && !set.stops[static_cast<unsigned char>(buffer[i])])
        ++i;
    return i;
}

} // namespace

template <typename T>
void PendingStack<T>::Release()
{
    MorvexFramework::FreeMemory(_items);
    _items = nullptr;
    _count = _capacity = 0;
}

template <typename T>
bool PendingStack<T>::Grow()
{
    if (_capacity > INT_MAX / 2)
        return false;
    const int capacity = _capacity ? _capacity * 2 : 64;
    auto* items = static_cast<T*>(
        MorvexFramework::AllocateMemory(static_cast<std::uint64_t>(sizeof(T)) * static_cast<std::uint64_t>(capacity)));
    if (!items)
        return false;
    if (_count > 0)
        std::memcpy(static_cast<void*>(items), static_cast<const void*>(_items), sizeof(T) * static_cast<std::size_t>(_count));
    MorvexFramework::FreeMemory(_items);
    _items = items;
    _capacity = capacity;
    return true;
}

namespace {

// The blocks the last documents gave back, as one chain. An arena takes the whole chain when
// it first needs a block and hands back what it holds when it goes; the exchange needs no
// lock, and an arena that finds the chain taken (another thread is reading) allocates anew.
std::atomic<void*> s_keptBlocks{nullptr};

} // namespace

void ValueArena::FreeBlocks(Block* blocks)
{
    while (blocks) {
        Block* previous = blocks->previous;
        MorvexFramework::FreeMemory(blocks);
        blocks = previous;
    }
}

ValueArena::Block* ValueArena::TakeKeptBlock(std::size_t size)
{
    if (!_keptTaken) {
        _kept = static_cast<Block*>(s_keptBlocks.exchange(nullptr, std::memory_order_acquire));
        _keptTaken = true;
    }
    for (Block** link = &_kept; *link; link = &(*link)->previous) {
        Block* block = *link;
        if (block->size >= size) {
            *link = block->previous;
            return block;
        }
    }
    return nullptr;
}

void* ValueArena::AllocateInNewBlock(std::size_t size, std::size_t alignment)
{
    // A block holds its link first; a request larger than the usual block gets one of its own size.
    const std::size_t header = sizeof(Block);
    if (size > SIZE_MAX / 2 || alignment > SIZE_MAX / 4)
        return nullptr;
    const std::size_t needed = header + alignment + size;
    std::size_t blockSize = std::max(_nextBlockSize, needed);
    auto* block = TakeKeptBlock(needed);
    if (block) {
        blockSize = block->size;
    } else {
        block = static_cast<Block*>(MorvexFramework::AllocateMemory(blockSize));
        if (!block)
            return nullptr;
        block->size = blockSize;
    }
    block->previous = _last;
    _last = block;
    _next = reinterpret_cast<std::uintptr_t>(block) + header;
    _end = reinterpret_cast<std::uintptr_t>(block) + blockSize;
    _nextBlockSize = std::min(std::max(_nextBlockSize * 2, blockSize), kMaxBlockSize);
    return Allocate(size, alignment);
}

void ValueArena::Release()
{
    // What this arena used and what it took but did not need go back as one chain, the
    // largest blocks first, up to the kept limit; the rest is freed.
    Block* blocks = _last;
    while (_kept) {
        Block* previous = _kept->previous;
        _kept->previous = blocks;
        blocks = _kept;
        _kept = previous;
    }
    _last = nullptr;
    Block* keep = nullptr;
    std::size_t kept = 0;
    while (blocks) {
        Block* largest = blocks;
        for (Block* b = blocks; b; b = b->previous)
            if (b->size > largest->size)
                largest = b;
        // Unlink the largest.
        for (Block** link = &blocks; *link; link = &(*link)->previous) {
            if (*link == largest) {
                *link = largest->previous;
                break;
            }
        }
        if (kept + largest->size <= kKeptBytes) {
            kept += largest->size;
            largest->previous = keep;
            keep = largest;
        } else {
            MorvexFramework::FreeMemory(largest);
        }
    }
    if (keep) {
        // The chain held now (another document's) gives way to the one just used.
        FreeBlocks(static_cast<Block*>(s_keptBlocks.exchange(keep, std::memory_order_acq_rel)));
    }
    _keptTaken = false;
    _next = _end = 0;
    _nextBlockSize = kFirstBlockSize;
}

void ValueArena::ReleaseKeptBlocks()
{
    FreeBlocks(static_cast<Block*>(s_keptBlocks.exchange(nullptr, std::memory_order_acq_rel)));
}

void ValueArena::ForgetKeptBlocks()
{
    s_keptBlocks.store(nullptr, std::memory_order_release);
}

void ValueArena::ExpectAbout(std::size_t bytes)
{
    _nextBlockSize = std::clamp(bytes, kFirstBlockSize, kMaxBlockSize);
}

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
    ValueArena::ReleaseKeptBlocks();
    for (Value** shared : {&Value::s_true, &Value::s_false, &Value::s_error, &Value::s_null}) {
        MorvexFramework::DeleteObject(*shared);
        *shared = nullptr;
    }
    MorvexFramework::DeleteObject(Value::s_emptyKeys);
    Value::s_emptyKeys = nullptr;
}

void MorvexJson::ForgetSharedValues()
{
    ValueArena::ForgetKeptBlocks();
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
    Clear();
}

void MorvexJson::Clear()
{
    DeleteUnlessShared(_root);
    _root = nullptr;
    for (Value* value : _fileNulls)
        DestroyValue(value);
    _fileNulls.ReleaseAll();
    // A parse that fails leaves nothing pending: every level drops its items on the way out.
    _elements.Release();
    _members.Release();
    _arena.Release();
}

bool MorvexJson::ParseDocument(const char* buffer, int size)
{
    if (size < 0)
        size = 0;
    // A second parse starts from an empty document.
    Clear();
    _error = nullptr;
    _lineCount = 0;
    // The values of model files take about four times the room of their text; one block
    // then holds a small document whole.
    _arena.ExpectAbout(static_cast<std::size_t>(size) * 4 + 256);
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
    void* block = _arena.Allocate(sizeof(T), alignof(T));
    if (!block) {
        Fail("out of memory");
        return nullptr;
    }
    T* value = ::new (block) T(std::forward<Args>(args)...);
    value->_inArena = true;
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
        i = skipTo(kValueStops, buffer, i, size);
        if (i >= size)
            break;
        const char c = buffer[i];
        switch (c) {
        case '\n':
            ++_lineCount;
            break;
        case '"': {
            StringToken text;
            if (!ReadString(buffer, size, i + 1, end, &text))
                return nullptr;
            auto* string = Make<String>(text.chars, text.length);
            // A long text whose own block could not be had comes out blank.
            if (string && static_cast<Value*>(string)->TextBuffer().Length() != text.length) {
                DestroyValue(string);
                Fail("out of memory");
                return nullptr;
            }
            return string;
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
                    DestroyValue(null);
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

bool MorvexJson::ReadString(const char* buffer, int size, int start, int* end, StringToken* token)
{
    *end = start;
    *token = StringToken{"", 0};
    if (_error)
        return false;
    if (!buffer) {
        Fail("string is null");
        return false;
    }

    // Find the closing quote first: a text without escapes is used where it stands, any
    // other is decoded in one piece of known size.
    int close = -1;
    bool escaped = false;
    for (int i = start; i < size; ++i) {
        i = skipTo(kStringStops, buffer, i, size);
        if (i >= size)
            break;
        if (buffer[i] == '\\') {
            escaped = true;
            ++i;
        } else if (buffer[i] == '"') {
            close = i;
            break;
        }
    }
    if (!escaped) {
        if (close < 0) {
            *end = size;
            Fail("parse string/illegal end");
            return false;
        }
        *end = close + 1;
        *token = StringToken{buffer + start, close - start};
        return true;
    }

    const int limit = close >= 0 ? close : size;
    const int bound = limit > start ? limit - start : 0;
    // The decoded text stays in the arena until the document goes, so a key read before its
    // value is still there after the value.
    auto* out = static_cast<char*>(_arena.Allocate(static_cast<std::size_t>(bound), 1));
    if (!out) {
        Fail("out of memory");
        return false;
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
            *end = size;
            return false;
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

    if (close < 0) {
        *end = size;
        Fail("parse string/illegal end");
        return false;
    }
    *end = close + 1;
    *token = StringToken{out, length};
    return !_error;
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
    const int first = _elements.Count();
    int position = start;
    while (position < size) {
        int valueEnd = position;
        Value* value = ReadValue(buffer, size, position, &valueEnd, depth);
        if (_error) {
            *end = valueEnd;
            DropElements(first);
            return nullptr;
        }
        if (value && !_elements.Push(value)) {
            DeleteUnlessShared(value);
            DropElements(first);
            Fail("out of memory");
            return nullptr;
        }

        int i = valueEnd;
        for (; i < size; ++i) {
            i = skipTo(kArraySeparatorStops, buffer, i, size);
            if (i >= size)
                break;
            if (buffer[i] == '\n') {
                ++_lineCount;
            } else if (buffer[i] == ',') {
                break;
            } else if (buffer[i] == ']') {
                *end = i + 1;
                return CloseArray(first);
            }
        }
        position = i + 1;
    }
    *end = size;
    DropElements(first);
    Fail("illegal end of parseObject");
    return nullptr;
}

Value* MorvexJson::CloseArray(int first)
{
    const int count = _elements.Count() - first;
    auto* array = Make<Array>();
    Value** storage = nullptr;
    if (array && count > 0) {
        storage = static_cast<Value**>(_arena.Allocate(sizeof(Value*) * static_cast<std::size_t>(count), alignof(Value*)));
        if (!storage) {
            DestroyValue(array);
            array = nullptr;
            Fail("out of memory");
        }
    }
    if (!array) {
        DropElements(first);
        return nullptr;
    }
    if (count > 0) {
        std::memcpy(static_cast<void*>(storage), &_elements[first], sizeof(Value*) * static_cast<std::size_t>(count));
        array->Elements()->AdoptElements(storage, count);
    }
    _elements.Truncate(first);
    return array;
}

Value* MorvexJson::CloseObject(int first)
{
    using Pair = ValueMap::Pair;
    // An object can close after an error its scan passed over; it is given up anyway.
    if (_error) {
        DropMembers(first);
        return nullptr;
    }
    const int count = _members.Count() - first;
    auto* map = Make<Map>();
    Pair* pairs = nullptr;
    if (map && count > 0) {
        pairs = static_cast<Pair*>(_arena.Allocate(sizeof(Pair) * static_cast<std::size_t>(count), alignof(Pair)));
        if (!pairs) {
            DestroyValue(map);
            map = nullptr;
            Fail("out of memory");
        }
    }
    if (!map) {
        DropMembers(first);
        return nullptr;
    }
    int built = 0;
    for (; built < count; ++built) {
        const PendingMember& member = _members[first + built];
        Pair* pair = ::new (static_cast<void*>(pairs + built)) Pair(std::in_place, member.value, member.key, member.keyLength);
        // A long key whose own block could not be had comes out blank.
        if (pair->First.Length() != member.keyLength) {
            pair->~Pair();
            break;
        }
    }
    if (built > 0)
        map->Entries()->AdoptPairs(pairs, built);
    if (built < count) {
        // The map destroys the values it took; the rest are still pending.
        DestroyValue(map);
        DropMembers(first + built);
        _members.Truncate(first);
        Fail("out of memory");
        return nullptr;
    }
    _members.Truncate(first);
    return map;
}

void MorvexJson::DropElements(int first)
{
    for (int i = first; i < _elements.Count(); ++i)
        DeleteUnlessShared(_elements[i]);
    _elements.Truncate(first);
}

void MorvexJson::DropMembers(int first)
{
    for (int i = first; i < _members.Count(); ++i)
        DeleteUnlessShared(_members[i].value);
    _members.Truncate(first);
}

// The keys pending for an object being read, for finding repeated ones quickly.
struct MorvexJson::PendingKeys
{
    struct Text
    {
        const char* chars;
        int length;
        const char* GetChars() const { return chars; }
        int Length() const { return length; }
    };
    const PendingStack<PendingMember>& members;
    int first;
    int Count() const { return members.Count() - first; }
    Text TextAt(int position) const
    {
        const PendingMember& member = members[first + position];
        return Text{member.key, member.keyLength};
    }
};

Value* MorvexJson::ReadObject(const char* buffer, int size, int start, int* end, int depth)
{
    const int first = _members.Count();
    const PendingKeys pendingKeys{_members, first};
    mvxStringIndex<PendingKeys> keys(pendingKeys);
    auto fail = [&](const char* error, int at) -> Value* {
        *end = at;
        if (error)
            Fail(error);
        DropMembers(first);
        return nullptr;
    };

    bool hadMember = false;
    int i = start;
    for (;;) {
        // Key.
        for (; i < size; ++i) {
            i = skipTo(kKeyStops, buffer, i, size);
            if (i >= size)
                break;
            const char c = buffer[i];
            if (c == '\n') {
                ++_lineCount;
            } else if (c == '"') {
                break;
            } else if (c == ':') {
                Fail("illegal ':' position");
            } else if (c == '}') {
                *end = i + 1;
                return CloseObject(first);
            }
        }
        if (i >= size)
            return fail(hadMember ? "':' not found" : "key not found", size);

        int keyEnd = i + 1;
        StringToken key;
        if (!ReadString(buffer, size, i + 1, &keyEnd, &key))
            return fail(nullptr, keyEnd);

        // Colon.
        i = keyEnd;
        for (;; ++i) {
            i = skipTo(kColonStops, buffer, i, size);
            if (i >= size || buffer[i] == ':')
                break;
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
        // longer reachable and is destroyed.
        const int existing = keys.Find(key.chars, key.length);
        if (existing >= 0) {
            Value*& held = _members[first + existing].value;
            DeleteUnlessShared(held);
            held = value;
        } else if (_members.Push(PendingMember{key.chars, key.length, value})) {
            keys.Added(_members.Count() - first - 1);
        } else {
            DeleteUnlessShared(value);
            return fail("out of memory", valueEnd);
        }
        hadMember = true;

        // Separator.
        for (i = valueEnd; i < size; ++i) {
            i = skipTo(kObjectSeparatorStops, buffer, i, size);
            if (i >= size)
                break;
            if (buffer[i] == '\n') {
                ++_lineCount;
            } else if (buffer[i] == ',') {
                break;
            } else if (buffer[i] == '}') {
                *end = i + 1;
                return CloseObject(first);
            }
        }
        if (i >= size)
            return fail("illegal end of parseObject", size);
        ++i;
    }
}

} // namespace Vexalo::Morvex::Framework::Utils

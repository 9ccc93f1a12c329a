#pragma once
#include <cstddef>
#include <cstdint>

#include "sdk/framework/Utils/MorvexJsonValue.h"

namespace Vexalo::Morvex::Framework::Utils {

// Memory for the values of one document, handed out in order from a few large blocks and
// given back all at once with the document: a file of many values costs a few allocations
// rather than one a value. Objects placed here still get their destructors run by their
// owners (for what they hold elsewhere); only their own memory is never freed one by one.
// The blocks of a document that goes are kept (up to kKeptBytes) for the next one, so that
// reading the files of a model one after another does not fault in fresh pages for each.
class ValueArena
{
public:
    ValueArena() = default;
    ValueArena(const ValueArena&) = delete;
    ValueArena& operator=(const ValueArena&) = delete;
    ~ValueArena() { Release(); }

    // Room for size bytes at the alignment (a power of two), or null without memory.
    void* Allocate(std::size_t size, std::size_t alignment)
    {
        const std::uintptr_t at = (_next + (alignment - 1)) & ~static_cast<std::uintptr_t>(alignment - 1);
        if (_next != 0 && at <= _end && size <= _end - at) {
            _next = at + size;
            return reinterpret_cast<void*>(at);
        }
        return AllocateInNewBlock(size, alignment);
    }

    // Gives every block back (to the kept blocks first); what was placed in them must be
    // destroyed already.
    void Release();
    // The size of the first block, for a caller that can tell how much it will need.
    void ExpectAbout(std::size_t bytes);

    // The most block memory kept between documents.
    static constexpr std::size_t kKeptBytes = std::size_t{8} << 20;
    // Frees the kept blocks (at the framework's disposal).
    static void ReleaseKeptBlocks();
    // Drops the kept blocks without freeing them, for when their allocator may be gone.
    static void ForgetKeptBlocks();

private:
    struct Block
    {
        Block* previous;
        std::size_t size;
    };
    static constexpr std::size_t kFirstBlockSize = 4096;
    static constexpr std::size_t kMaxBlockSize = std::size_t{1} << 20;

    void* AllocateInNewBlock(std::size_t size, std::size_t alignment);
    // A kept block of at least the size, or null.
    Block* TakeKeptBlock(std::size_t size);
    static void FreeBlocks(Block* blocks);

    Block* _last = nullptr;
    // The kept blocks this arena took and has not used yet; null until it first needs one.
    Block* _kept = nullptr;
    bool _keptTaken = false;
    std::uintptr_t _next = 0;
    std::uintptr_t _end = 0;
    std::size_t _nextBlockSize = kFirstBlockSize;
};

// Items of the containers being read, for every open level in one stack: a container
// takes its own in one piece when it closes, which then has the exact size. Items are moved
// as plain bytes.
template <typename T>
class PendingStack
{
public:
    PendingStack() = default;
    PendingStack(const PendingStack&) = delete;
    PendingStack& operator=(const PendingStack&) = delete;
    ~PendingStack() { Release(); }

    int Count() const { return _count; }
    T& operator[](int index) { return _items[index]; }
    const T& operator[](int index) const { return _items[index]; }
    // False without memory for the item.
    bool Push(const T& item)
    {
        if (_count == _capacity && !Grow())
            return false;
        _items[_count++] = item;
        return true;
    }
    void Truncate(int count) { _count = count; }
    void Release();

private:
    bool Grow();

    T* _items = nullptr;
    int _count = 0;
    int _capacity = 0;
};

// A parsed document. The scanner follows the framework's own rules rather than general
// JSON, because model files and the program's writers rely on them: a number must be
// followed by a comma or a line feed, and unexpected bytes between tokens are skipped.
class MorvexJson
{
public:
    // The parsed document, or null when the buffer does not parse.
    static MorvexJson* Create(const char* buffer, int size);
    static void Delete(MorvexJson* json);

    // Called by MorvexFramework::Initialize and Dispose; false when out of memory.
    static bool CreateSharedValues();
    static void ReleaseSharedValues();
    // For MorvexFramework::ResetAll: drops the shared values without freeing them, since
    // the allocator they came from may be gone.
    static void ForgetSharedValues();

    // Deeper documents are refused, so hostile input cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;

    MorvexJson() = default;
    MorvexJson(const MorvexJson&) = delete;
    MorvexJson& operator=(const MorvexJson&) = delete;
    virtual ~MorvexJson();

    Value& RootValue() { return _root ? *_root : Value::SharedNull(); }

    // The steps of Create, open so that a failure can be examined.
    bool ParseDocument(const char* buffer, int size);
    const char* GetParseError() const { return _error; }
    int GetLineCount() const { return _lineCount; }

private:
    Value* ReadValue(const char* buffer, int size, int start, int* end, int depth);
    // The text of a string token: where it stands in the buffer or, when it has escapes,
    // decoded into the arena. Valid as long as the document.
    struct StringToken
    {
        const char* chars;
        int length;
    };
    // False with the error set when the string does not parse.
    bool ReadString(const char* buffer, int size, int start, int* end, StringToken* token);
    Value* ReadNumber(const char* buffer, int size, int start, int* end);
    Value* ReadArray(const char* buffer, int size, int start, int* end, int depth);
    Value* ReadObject(const char* buffer, int size, int start, int* end, int depth);
    // The container of the items pending from the first on, or null with the error set
    // without memory for it. Either way the items are no longer pending.
    Value* CloseArray(int first);
    Value* CloseObject(int first);
    // Destroys the items pending from the first on.
    void DropElements(int first);
    void DropMembers(int first);
    // A new value, or null with the error set when there is no memory for it.
    template <typename T, typename... Args>
    T* Make(Args&&... args);
    void Fail(const char* error) { _error = error; }
    // Destroys the tree and the file's nulls and gives their memory back.
    void Clear();

    const char* _error = nullptr;
    int _lineCount = 0;
    Value* _root = nullptr;
    // Each null in the file is a value of its own that, answering true to IsShared, no
    // container destroys; the document keeps them to give them back.
    ValueList _fileNulls;
    // Holds every value the parser made.
    ValueArena _arena;
    struct PendingMember
    {
        const char* key;
        int keyLength;
        Value* value;
    };
    struct PendingKeys;
    PendingStack<Value*> _elements;
    PendingStack<PendingMember> _members;
};

} // namespace Vexalo::Morvex::Framework::Utils

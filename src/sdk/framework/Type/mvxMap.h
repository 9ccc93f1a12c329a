#pragma once
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Type/mvxIndexIterator.h"
#include "sdk/framework/Type/mvxPair.h"

namespace Vexalo::Morvex::Framework {

// Key/value list in insertion order; lookups are linear scans with the key's equality.
// Pairs move between storages as plain bytes, so keys that own memory keep their pointers.
template <typename K, typename V>
class mvxMap
{
public:
    using Pair = mvxPair<K, V>;

    mvxMap() = default;
    mvxMap(const mvxMap&) = delete;
    mvxMap& operator=(const mvxMap&) = delete;

    // Destroys the pairs (their keys and value holders); values that are pointers are not
    // deleted: the map does not own what they point to.
    virtual ~mvxMap() { ReleaseAll(); }

    int Count() const { return _size; }
    int Capacity() const { return _capacity; }

    int IndexOf(const K& key) const
    {
        for (int i = 0; i < _size; ++i) {
            if (_pairs[i].First == key)
                return i;
        }
        return -1;
    }

    bool IsExist(const K& key) const { return IndexOf(key) >= 0; }

    // Appends (key, value) without looking for the key, for a caller that knows it is
    // absent; false when there is no memory for the pair.
    bool AppendNew(const K& key, const V& value)
    {
        if (!AppendPair(key))
            return false;
        _pairs[_size - 1].Second = value;
        return true;
    }

    // The value of the key, appending (key, zero) when it is absent. Without memory for the
    // new pair the result is a scratch zero value that belongs to no pair.
    V& ValueFor(const K& key)
    {
        const int index = IndexOf(key);
        if (index >= 0)
            return _pairs[index].Second;
        if (!AppendPair(key)) {
            static thread_local V scratch{};
            scratch = V();
            return scratch;
        }
        return _pairs[_size - 1].Second;
    }

    void AddKey(const K& key)
    {
        if (IndexOf(key) >= 0) {
            MorvexFramework::PrintLog(MorvexLogLevel_Warning, "[MVX][W]The key is already append.\n");
            return;
        }
        AppendPair(key);
    }

    // Takes pairs constructed already in storage that stays its owner's: the map destroys the
    // pairs with itself but never frees the storage, and growing moves them into storage of
    // its own. For an empty map without storage; otherwise nothing happens.
    void AdoptPairs(Pair* pairs, int count)
    {
        if (_pairs || count <= 0 || !pairs)
            return;
        _pairs = pairs;
        _size = count;
        _capacity = count;
        _borrowed = true;
    }

    void Reserve(int count, bool exact = false)
    {
        if (_capacity >= count)
            return;
        if (!exact) {
            if (_capacity == 0 && count < kFirstCapacity)
                count = kFirstCapacity;
            else if (_capacity <= INT_MAX / 2 && _capacity * 2 > count)
                count = _capacity * 2;
        }
        auto* storage = static_cast<Pair*>(MorvexFramework::AllocateMemory(static_cast<std::uint64_t>(sizeof(Pair)) *
                                                                           static_cast<std::uint64_t>(count)));
        if (!storage)
            return;
        if (_pairs) {
            std::memcpy(static_cast<void*>(storage), static_cast<const void*>(_pairs),
                        sizeof(Pair) * static_cast<std::size_t>(_capacity));
            if (!_borrowed)
                MorvexFramework::FreeMemory(_pairs);
        }
        _borrowed = false;
        _pairs = storage;
        _capacity = count;
    }

    // No bounds test, as for a plain array.
    Pair& At(int index) { return _pairs[index]; }
    const Pair& At(int index) const { return _pairs[index]; }
    Pair& PairAt(int index) { return _pairs[index]; }
    const Pair& PairAt(int index) const { return _pairs[index]; }

    using iterator = mvxIndexIterator<mvxMap, Pair>;
    using const_iterator = mvxIndexIterator<const mvxMap, const Pair>;

    iterator Begin() { return iterator(this, 0); }
    iterator End() { return iterator(this, _size); }
    const_iterator Begin() const { return const_iterator(this, 0); }
    const_iterator End() const { return const_iterator(this, _size); }
    iterator begin() { return Begin(); }
    iterator end() { return End(); }
    const_iterator begin() const { return Begin(); }
    const_iterator end() const { return End(); }

private:
    static constexpr int kFirstCapacity = 10;

    bool AppendPair(const K& key)
    {
        if (_size == INT_MAX)
            return false;
        Reserve(_size + 1);
        if (_size >= _capacity)
            return false;
        ::new (static_cast<void*>(_pairs + _size)) Pair(key);
        ++_size;
        return true;
    }

    void ReleaseAll()
    {
        for (int i = 0; i < _size; ++i)
            _pairs[i].~Pair();
        if (!_borrowed)
            MorvexFramework::FreeMemory(_pairs);
        _borrowed = false;
        _pairs = nullptr;
        _size = 0;
        _capacity = 0;
    }

    Pair* _pairs = nullptr;
    int _size = 0;
    int _capacity = 0;
    // The storage belongs to whoever handed it over with AdoptPairs.
    bool _borrowed = false;
};

} // namespace Vexalo::Morvex::Framework

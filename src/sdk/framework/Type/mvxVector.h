#pragma once
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Type/mvxIndexIterator.h"

namespace Vexalo::Morvex::Framework {

// Growable array over the framework allocator. The first Count() slots hold constructed
// elements; the slots up to the capacity are raw storage.
template <typename T>
class mvxVector
{
public:
    mvxVector() = default;

    mvxVector(int initialCapacity, bool zeroFill = false)
    {
        if (initialCapacity <= 0)
            return;
        _elements = AllocateSlots(initialCapacity);
        if (!_elements)
            return;
        if (zeroFill)
            std::memset(static_cast<void*>(_elements), 0, sizeof(T) * static_cast<std::size_t>(initialCapacity));
        _capacity = initialCapacity;
    }

    mvxVector(const mvxVector& other) { CopyFrom(other); }

    mvxVector& operator=(const mvxVector& other)
    {
        if (this != &other) {
            ReleaseAll();
            CopyFrom(other);
        }
        return *this;
    }

    virtual ~mvxVector() { ReleaseAll(); }

    int Count() const { return _size; }
    int Capacity() const { return _capacity; }
    T* GetPtr() { return _elements; }
    const T* GetPtr() const { return _elements; }

    // No bounds test, as for a plain array.
    T& operator[](int index) { return _elements[index]; }
    const T& operator[](int index) const { return _elements[index]; }
    T& At(int index) { return _elements[index]; }
    const T& At(int index) const { return _elements[index]; }

    // Slots past the size hold no object, so a new element is always copy-constructed; for
    // pointers and numbers that is the plain copy the flag would otherwise ask for.
    void Append(const T& value, bool construct = true)
    {
        (void)construct;
        if (_size >= _capacity) {
            if (_capacity > INT_MAX / 2)
                return;
            // The value may be one of this vector's own elements, which growing destroys.
            const T kept(value);
            Reserve(_capacity == 0 ? kFirstCapacity : _capacity * 2);
            if (_size >= _capacity)
                return; // out of memory: the element is dropped rather than written past the storage
            ::new (static_cast<void*>(_elements + _size)) T(kept);
        } else {
            ::new (static_cast<void*>(_elements + _size)) T(value);
        }
        ++_size;
    }

    // Takes elements constructed already in storage that stays its owner's: the vector
    // destroys the elements with itself but never frees the storage, and growing moves them
    // into storage of its own. For an empty vector without storage; otherwise nothing happens.
    void AdoptElements(T* elements, int count)
    {
        if (_elements || count <= 0 || !elements)
            return;
        _elements = elements;
        _size = count;
        _capacity = count;
        _borrowed = true;
    }

    void Reserve(int count)
    {
        if (_capacity >= count)
            return;
        T* storage = AllocateSlots(count);
        if (!storage)
            return;
        const int size = _size;
        if (_elements) {
            for (int i = 0; i < size; ++i)
                ::new (static_cast<void*>(storage + i)) T(_elements[i]);
            ReleaseAll();
        }
        _elements = storage;
        _size = size;
        _capacity = count;
    }

    void ResizeTo(int count, const T& value = T(), bool construct = true)
    {
        (void)construct;
        if (_size < count) {
            Reserve(count);
            if (_capacity < count)
                return;
            for (int i = _size; i < count; ++i)
                ::new (static_cast<void*>(_elements + i)) T(value);
            _size = count;
        } else if (count >= 0) {
            // Lowering the size forgets the tail; its elements are destroyed so none leaks.
            for (int i = count; i < _size; ++i)
                _elements[i].~T();
            _size = count;
        }
    }

    void ReleaseAll()
    {
        for (int i = 0; i < _size; ++i)
            _elements[i].~T();
        if (!_borrowed)
            MorvexFramework::FreeMemory(_elements);
        _borrowed = false;
        _elements = nullptr;
        _size = 0;
        _capacity = 0;
    }

    using iterator = mvxIndexIterator<mvxVector, T>;
    using const_iterator = mvxIndexIterator<const mvxVector, const T>;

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

    static T* AllocateSlots(int count)
    {
        return static_cast<T*>(
            MorvexFramework::AllocateMemory(static_cast<std::uint64_t>(sizeof(T)) * static_cast<std::uint64_t>(count)));
    }

    void CopyFrom(const mvxVector& other)
    {
        if (other._capacity <= 0)
            return;
        _elements = AllocateSlots(other._capacity);
        if (!_elements)
            return;
        _capacity = other._capacity;
        for (int i = 0; i < other._size; ++i)
            ::new (static_cast<void*>(_elements + i)) T(other._elements[i]);
        _size = other._size;
    }

    T* _elements = nullptr;
    int _size = 0;
    int _capacity = 0;
    // The storage belongs to whoever handed it over with AdoptElements.
    bool _borrowed = false;
};

} // namespace Vexalo::Morvex::Framework

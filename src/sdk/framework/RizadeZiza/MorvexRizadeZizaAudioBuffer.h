#pragma once
#include <cstdint>
#include <cstring>

#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework::VedoveRazo {

// A ring of the most recent samples, with an optional second buffer that receives them
// in order for the engine. One slot stays free, so a buffer allocated for n holds n.
template <typename T>
class MorvexRizadeZizaAudioBuffer
{
public:
    MorvexRizadeZizaAudioBuffer() = default;
    MorvexRizadeZizaAudioBuffer(const MorvexRizadeZizaAudioBuffer&) = delete;
    MorvexRizadeZizaAudioBuffer& operator=(const MorvexRizadeZizaAudioBuffer&) = delete;
    virtual ~MorvexRizadeZizaAudioBuffer() { Release(); }

    void Allocate(std::uint32_t count, bool withLinearCopy)
    {
        Release();
        if (count == 0 || count == UINT32_MAX)
            return;
        const std::uint32_t capacity = count + 1;
        _data = static_cast<T*>(MorvexFramework::AllocateMemory(sizeof(T) * static_cast<std::uint64_t>(capacity)));
        if (!_data)
            return;
        _capacity = capacity;
        std::memset(static_cast<void*>(_data), 0, sizeof(T) * static_cast<std::size_t>(capacity));
        if (!withLinearCopy)
            return;
        _linearData = static_cast<T*>(MorvexFramework::AllocateMemory(sizeof(T) * static_cast<std::uint64_t>(count)));
        if (!_linearData) {
            Release();
            return;
        }
        std::memset(static_cast<void*>(_linearData), 0, sizeof(T) * static_cast<std::size_t>(count));
    }

    void Push(const T& sample)
    {
        if (!_data)
            return;
        _data[_tail] = sample;
        _tail = (_tail + 1) % _capacity;
        if (_tail == _head)
            _head = (_head + 1) % _capacity; // full: the oldest sample is lost
        else
            ++_count;
    }

    std::uint32_t GetCount() const { return _count; }

    void Discard(std::uint32_t count)
    {
        if (count < _count) {
            _count -= count;
            _head = (_head + count) % _capacity;
        } else {
            _head = 0;
            _tail = 0;
            _count = 0;
        }
    }

    void CopyToLinear()
    {
        _linearCount = 0;
        if (!_linearData)
            return;
        for (std::uint32_t slot = _head; slot != _tail; slot = (slot + 1) % _capacity)
            _linearData[_linearCount++] = _data[slot];
    }

    const T* GetLinearData() const { return _linearData; }
    std::uint32_t GetLinearCount() const { return _linearCount; }
    std::uint32_t GetCapacity() const { return _capacity; }

    void Release()
    {
        MorvexFramework::FreeMemory(_linearData);
        _linearData = nullptr;
        _linearCount = 0;
        MorvexFramework::FreeMemory(_data);
        _data = nullptr;
        _capacity = 0;
        _head = 0;
        _tail = 0;
        _count = 0;
    }

private:
    T* _data = nullptr;
    std::uint32_t _capacity = 0;
    std::uint32_t _head = 0;
    std::uint32_t _tail = 0;
    std::uint32_t _count = 0;
    T* _linearData = nullptr;
    std::uint32_t _linearCount = 0;
};

} // namespace Vexalo::Morvex::Framework::VedoveRazo

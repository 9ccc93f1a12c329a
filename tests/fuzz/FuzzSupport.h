#pragma once
// What the model-framework harnesses share: an allocator that shows overruns and fails on
// request, a quiet core, and switches taken from the whole input.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sdk/core/CoreInternal.h"
#include "sdk/framework/IMorvexAllocator.h"

namespace fuzz {

// Every block ends exactly at its size, aligned ones too, so AddressSanitizer sees an overrun
// by a single byte (the program's allocator pads aligned blocks). When armed, the allocation
// with the given number fails, so each out-of-memory path (and its cleanup) is fuzzed.
class FuzzAllocator : public Vexalo::Morvex::Framework::IMorvexAllocator
{
public:
    static constexpr std::uint32_t kNever = UINT32_MAX;

    // Counting starts afresh; allocation number `failAt` (0 = the first) returns null.
    void arm(std::uint32_t failAt)
    {
        count_ = 0;
        failAt_ = failAt;
    }
    void disarm() { failAt_ = kNever; }

    void* AllocateBlock(std::uint64_t size) override
    {
        if (refuse())
            return nullptr;
        // malloc(0) may return null, which the framework would read as out of memory.
        return std::malloc(size ? static_cast<std::size_t>(size) : 1);
    }
    void FreeBlock(void* block) override { std::free(block); }

    void* AllocateAlignedBlock(std::uint64_t size, std::uint32_t alignment) override
    {
        if (refuse())
            return nullptr;
        std::size_t step = alignment < sizeof(void*) ? sizeof(void*) : alignment;
        if ((step & (step - 1)) != 0)
            return nullptr;
        void* block = nullptr;
        if (posix_memalign(&block, step, size ? static_cast<std::size_t>(size) : 1) != 0)
            return nullptr;
        return block;
    }
    void FreeAlignedBlock(void* block) override { std::free(block); }

private:
    bool refuse() { return failAt_ != kNever && count_++ == failAt_; }

    std::uint32_t count_ = 0;
    std::uint32_t failAt_ = kNever;
};

// FNV-1a over the whole input: any mutation changes it, unlike a fixed byte that a valid file
// always has the same (a moc's 'M', a JSON document's '{').
inline std::uint32_t fold(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// One input in four has one allocation fail, its number taken from the input.
inline std::uint32_t failingAllocation(std::uint32_t hash)
{
    return (hash & 3u) == 0 ? (hash >> 2) % 512u : FuzzAllocator::kNever;
}

// Arms the allocator for one input and disarms it on every way out.
class ArmedAllocation
{
public:
    ArmedAllocation(FuzzAllocator& allocator, std::uint32_t hash) : allocator_(allocator)
    {
        allocator_.arm(failingAllocation(hash));
    }
    ~ArmedAllocation() { allocator_.disarm(); }
    ArmedAllocation(const ArmedAllocation&) = delete;
    ArmedAllocation& operator=(const ArmedAllocation&) = delete;

private:
    FuzzAllocator& allocator_;
};

// The core prints its version banner on every revival; a long run would be all banner.
inline void quietCore()
{
    Vexalo::Morvex::Core::setConsoleSink([](const char*) {});
}

} // namespace fuzz

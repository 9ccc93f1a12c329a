#include "framework/DefaultAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Vexalo::Morvex::Framework::Ex {

namespace {
constexpr std::uint64_t kAddressSlot = 8;
}

void* DefaultAllocator::AllocateBlock(std::uint64_t size)
{
    return std::malloc(static_cast<std::size_t>(size));
}

void DefaultAllocator::FreeBlock(void* block)
{
    std::free(block);
}

void* DefaultAllocator::AllocateAlignedBlock(std::uint64_t size, std::uint32_t alignment)
{
    // An alignment of 0 has no multiples; any address is aligned to 1.
    const std::uint64_t step = alignment ? alignment : 1;
    if (size > std::numeric_limits<std::uint64_t>::max() - step - (kAddressSlot - 1))
        return nullptr;
    auto* raw = static_cast<unsigned char*>(AllocateBlock(size + step + (kAddressSlot - 1)));
    if (!raw)
        return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(raw) + kAddressSlot;
    const std::uintptr_t chosen = (first + step - 1) / step * step;
    auto* aligned = raw + (chosen - reinterpret_cast<std::uintptr_t>(raw));
    // The slot below may itself be unaligned for a pointer, hence the byte copy.
    std::memcpy(aligned - kAddressSlot, &raw, sizeof raw);
    return aligned;
}

void DefaultAllocator::FreeAlignedBlock(void* block)
{
    if (!block)
        return;
    unsigned char* raw = nullptr;
    std::memcpy(&raw, static_cast<unsigned char*>(block) - kAddressSlot, sizeof raw);
    FreeBlock(raw);
}

} // namespace Vexalo::Morvex::Framework::Ex

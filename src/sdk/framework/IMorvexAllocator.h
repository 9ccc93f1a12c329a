#pragma once
#include <cstdint>

namespace Vexalo::Morvex::Framework {

// All framework and renderer memory comes through the allocator the program hands to
// MorvexFramework::StartUp. The framework never destroys it.
class IMorvexAllocator
{
public:
    virtual ~IMorvexAllocator() {}

    virtual void* AllocateBlock(std::uint64_t size) = 0;
    virtual void FreeBlock(void* block) = 0;
    virtual void* AllocateAlignedBlock(std::uint64_t size, std::uint32_t alignment) = 0;
    virtual void FreeAlignedBlock(void* block) = 0;
};

} // namespace Vexalo::Morvex::Framework

#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/MorvexFrameworkState.h"

namespace Vexalo::Morvex::Framework {

namespace {
const MorvexAllocationTag kTag;

// Before a successful StartUp there is no allocator: allocations fail and frees are ignored,
// rather than calling through a null pointer.
IMorvexAllocator* allocator()
{
    return Detail::frameworkState().allocator;
}
} // namespace

void* MorvexFramework::AllocateMemory(std::uint64_t size)
{
    IMorvexAllocator* a = allocator();
    return a ? a->AllocateBlock(size) : nullptr;
}

void* MorvexFramework::AllocateAlignedMemory(std::uint64_t size, std::uint32_t alignment)
{
    IMorvexAllocator* a = allocator();
    return a ? a->AllocateAlignedBlock(size, alignment) : nullptr;
}

void MorvexFramework::FreeMemory(void* block)
{
    // Containers free null blocks often; they need no look-up of the allocator.
    if (!block)
        return;
    if (IMorvexAllocator* a = allocator())
        a->FreeBlock(block);
}

void MorvexFramework::FreeAlignedMemory(void* block)
{
    if (!block)
        return;
    if (IMorvexAllocator* a = allocator())
        a->FreeAlignedBlock(block);
}

void* MorvexFramework::AllocateTagged(std::uint64_t size, const MorvexAllocationTag&)
{
    return AllocateMemory(size);
}

void* MorvexFramework::AllocateAlignedTagged(std::uint64_t size, std::uint32_t alignment, const MorvexAllocationTag&)
{
    return AllocateAlignedMemory(size, alignment);
}

void MorvexFramework::FreeTagged(void* block, const MorvexAllocationTag&)
{
    FreeMemory(block);
}

void MorvexFramework::FreeAlignedTagged(void* block, const MorvexAllocationTag&)
{
    FreeAlignedMemory(block);
}

void MorvexFramework::DeleteRaw(void* block)
{
    if (block)
        FreeTagged(block, kTag);
}

const MorvexAllocationTag& MorvexFramework::DeleteTag()
{
    return kTag;
}

} // namespace Vexalo::Morvex::Framework

#pragma once
#include "sdk/framework/IMorvexAllocator.h"

namespace Vexalo::Morvex::Framework::Ex {

// The program's allocator for the model framework: the C heap, with aligned blocks carved
// out of larger plain ones. It holds no state, so every thread may use it.
class DefaultAllocator : public IMorvexAllocator
{
public:
    ~DefaultAllocator() override {}

    void* AllocateBlock(std::uint64_t size) override;
    void FreeBlock(void* block) override;
    // Over-allocates by alignment + 7 bytes and keeps the raw block's address in the
    // 8 bytes just below the address it returns.
    void* AllocateAlignedBlock(std::uint64_t size, std::uint32_t alignment) override;
    void FreeAlignedBlock(void* block) override;
};

} // namespace Vexalo::Morvex::Framework::Ex

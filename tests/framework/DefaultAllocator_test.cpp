#include "framework/DefaultAllocator.h"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using Vexalo::Morvex::Framework::Ex::DefaultAllocator;

// Sees the raw blocks the aligned allocation takes from the plain one.
class WatchedAllocator : public DefaultAllocator
{
public:
    void* AllocateBlock(std::uint64_t size) override
    {
        lastRawSize = size;
        lastRaw = DefaultAllocator::AllocateBlock(size);
        return lastRaw;
    }
    void FreeBlock(void* block) override
    {
        lastFreed = block;
        DefaultAllocator::FreeBlock(block);
    }

    std::uint64_t lastRawSize = 0;
    void* lastRaw = nullptr;
    void* lastFreed = nullptr;
};

TEST(DefaultAllocator, AlignedBlocksSitAtTheFirstAlignedAddressEightBytesIn)
{
    WatchedAllocator allocator;
    for (std::uint32_t alignment : {1u, 2u, 3u, 8u, 16u, 64u, 100u, 4096u}) {
        for (std::uint64_t size : {0u, 1u, 7u, 100u, 10000u}) {
            void* block = allocator.AllocateAlignedBlock(size, alignment);
            ASSERT_NE(block, nullptr);
            const auto address = reinterpret_cast<std::uintptr_t>(block);
            const auto raw = reinterpret_cast<std::uintptr_t>(allocator.lastRaw);
            EXPECT_EQ(allocator.lastRawSize, size + alignment + 7);
            EXPECT_EQ(address % alignment, 0u) << alignment;
            EXPECT_GE(address, raw + 8);
            EXPECT_LT(address - alignment, raw + 8) << "not the first aligned address";
            EXPECT_LE(address + size, raw + allocator.lastRawSize);
            void* stored = nullptr;
            std::memcpy(&stored, static_cast<char*>(block) - 8, sizeof stored);
            EXPECT_EQ(stored, allocator.lastRaw);
            // The whole block can be written.
            std::memset(block, 0xAB, static_cast<std::size_t>(size));
            allocator.FreeAlignedBlock(block);
            EXPECT_EQ(allocator.lastFreed, allocator.lastRaw);
        }
    }
}

TEST(DefaultAllocator, PlainBlocksAndImpossibleRequests)
{
    DefaultAllocator allocator;
    void* block = allocator.AllocateBlock(32);
    ASSERT_NE(block, nullptr);
    allocator.FreeBlock(block);
    allocator.FreeBlock(nullptr);
    allocator.FreeAlignedBlock(nullptr);
    EXPECT_EQ(allocator.AllocateAlignedBlock(UINT64_MAX - 4, 16), nullptr);
    void* unaligned = allocator.AllocateAlignedBlock(16, 0);
    ASSERT_NE(unaligned, nullptr);
    allocator.FreeAlignedBlock(unaligned);
}

} // namespace

// Large blocks go back to the system when freed, also once blocks as large were freed before:
// left alone, the heap would keep every later block of such a size inside itself.
#include "framework/FreedMemory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

namespace Framework = Vexalo::Orvena::Framework;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool ownHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool ownHeap = false;
#else
constexpr bool ownHeap = true;
#endif
#else
constexpr bool ownHeap = true;
#endif

// The number of blocks the heap has mapped on their own.
std::size_t mappedBlocks()
{
    return mallinfo2().hblks;
}

TEST(FreedMemory, LargeBlocksAreMappedOnTheirOwnAfterOthersWereFreed)
{
    if (!ownHeap)
        GTEST_SKIP() << "the sanitizer's allocator is not the C heap";
    Framework::keepFreedBlocksReturnable();
    const struct
    {
        std::size_t bytes;
        bool mapped;
    } cases[] = {
        {16u << 20, true}, // a model's texture
        {std::size_t(Framework::ownMappingBytes), true},
        {1280u * 720u * 4u, false}, // a camera frame, delivered many times a second
    };
    for (const auto& c : cases) {
        // A block as large freed first: the heap learnt from it to keep such blocks.
        void* before = std::malloc(c.bytes);
        ASSERT_NE(before, nullptr);
        std::memset(before, 1, c.bytes);
        std::free(before);

        const std::size_t mapped = mappedBlocks();
        void* block = std::malloc(c.bytes);
        ASSERT_NE(block, nullptr);
        std::memset(block, 2, c.bytes);
        EXPECT_EQ(mappedBlocks(), mapped + (c.mapped ? 1 : 0)) << c.bytes << " bytes";
        std::free(block);
        EXPECT_EQ(mappedBlocks(), mapped) << c.bytes << " bytes";
    }
}

} // namespace

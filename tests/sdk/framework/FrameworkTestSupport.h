#pragma once
// A started and initialised framework for each test, over an allocator that counts its
// blocks (so leaks fail the test) and can be told to run out of memory.

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/framework/IMorvexAllocator.h"
#include "sdk/framework/MorvexFramework.h"

namespace FrameworkTest {

using namespace Vexalo::Morvex::Framework;

class CountingAllocator : public IMorvexAllocator
{
public:
    void* AllocateBlock(std::uint64_t size) override
    {
        if (attempts++ == failOnly || failAfter == 0)
            return nullptr;
        if (failAfter > 0)
            --failAfter;
        void* block = std::malloc(size ? size : 1);
        if (block && fillByte >= 0)
            std::memset(block, fillByte, size ? size : 1);
        blocks.insert(block);
        sizes[block] = size;
        lastSize = size;
        ++allocations;
        return block;
    }
    void FreeBlock(void* block) override
    {
        // Freeing anything but a block's start would corrupt a real heap.
        EXPECT_EQ(blocks.erase(block), 1u) << "freed an address that is no block";
        sizes.erase(block);
        std::free(block);
    }
    void* AllocateAlignedBlock(std::uint64_t size, std::uint32_t alignment) override
    {
        if (attempts++ == failOnly || failAfter == 0)
            return nullptr;
        void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        blocks.insert(block);
        return block;
    }
    void FreeAlignedBlock(void* block) override { FreeBlock(block); }

    long live() const { return static_cast<long>(blocks.size()); }
    // The bytes of the plain blocks held now.
    std::uint64_t liveBytes() const
    {
        std::uint64_t bytes = 0;
        for (const auto& [block, size] : sizes)
            bytes += size;
        return bytes;
    }

    std::set<void*> blocks;
    std::map<void*, std::uint64_t> sizes;
    std::uint64_t lastSize = 0;
    long allocations = 0;
    long failAfter = -1; // allocations left before every further one fails; -1: never
    long attempts = 0;   // allocation calls so far, failed ones included
    long failOnly = -1;  // the call with this number (from 0) fails and later ones succeed; -1: none
    int fillByte = -1;   // new blocks are filled with it, so unwritten reads show; -1: left as they come
};

// Everything the log callback received, one entry per call.
inline std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void captureLog(const char* text)
{
    logLines().emplace_back(text);
}

inline std::string joinedLog()
{
    std::string all;
    for (const std::string& line : logLines())
        all += line;
    return all;
}

// Leaves the framework in its state before StartUp, whatever a test did to it.
inline void stopFramework()
{
    if (MorvexFramework::HasInitialized())
        MorvexFramework::Dispose();
    MorvexFramework::ResetAll();
    mvxSetLogHandler(nullptr);
}

// The framework stopped before and after each test, and every block given back.
class StoppedFrameworkFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        stopFramework();
        logLines().clear();
        option.LogCallback = captureLog;
        option.MinimumLogLevel = MorvexLogLevel_Debug;
    }

    void TearDown() override
    {
        stopFramework();
        EXPECT_EQ(allocator.live(), 0) << "blocks not given back";
    }

    CountingAllocator allocator;
    MorvexFrameworkOption option;
};

// Started and initialised, with the start-up lines already cleared from the log.
class FrameworkFixture : public StoppedFrameworkFixture
{
protected:
    void SetUp() override
    {
        StoppedFrameworkFixture::SetUp();
        ASSERT_TRUE(MorvexFramework::StartUp(&allocator, &option));
        MorvexFramework::Initialize();
        ASSERT_TRUE(MorvexFramework::HasInitialized());
        logLines().clear();
    }
};

} // namespace FrameworkTest

#include "framework/SdkFramework.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/DefaultAllocator.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/MorvexFramework.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using Vexalo::Morvex::Framework::MorvexFramework;
using Vexalo::Morvex::Framework::MorvexFrameworkOption;

struct Message
{
    DebugLevel level;
    std::string text;
};

std::vector<Message>& messages()
{
    static std::vector<Message> list;
    return list;
}

void captureSink(DebugLevel level, const char* text)
{
    messages().push_back({level, text});
}

std::vector<std::string>& callbackLines()
{
    static std::vector<std::string> list;
    return list;
}

void captureCallback(const char* text)
{
    callbackLines().emplace_back(text);
}

class SdkFrameworkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (MorvexFramework::HasStartedUp())
            stopSdkFramework();
        setDebugOutputSink(captureSink);
        messages().clear();
        callbackLines().clear();
    }
    void TearDown() override
    {
        if (MorvexFramework::HasStartedUp())
            stopSdkFramework();
        setDebugOutputSink(nullptr);
    }
};

// Counts its blocks and tells when it is destroyed.
class TrackedAllocator : public DefaultAllocator
{
public:
    explicit TrackedAllocator(bool* destroyed) : _destroyed(destroyed) {}
    ~TrackedAllocator() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

TEST_F(SdkFrameworkTest, DefaultStartSendsInfoAndAboveToTheDebugOutput)
{
    ASSERT_TRUE(startSdkFramework());
    EXPECT_TRUE(MorvexFramework::HasInitialized());
    EXPECT_NE(MorvexFramework::CurrentAllocator(), nullptr);
    EXPECT_EQ(MorvexFramework::CurrentLogLevel(), 2);
    ASSERT_EQ(messages().size(), 3u);
    for (const Message& m : messages())
        EXPECT_EQ(m.level, DebugLevel::Debug);
    EXPECT_EQ(messages()[0].text, "[MVX][I]Vexalo Morvex Core version: 06.00.0001 (100663297)\n");
    EXPECT_EQ(messages()[2].text, "[MVX][I]MorvexFramework::Initialize() is complete.\n");

    // Debug messages stay below the threshold.
    MorvexFramework::PrintLog(1, "[MVX][D]hidden\n");
    EXPECT_EQ(messages().size(), 3u);

    // Every object made in between is given back by the stop.
    MorvexFramework::GetIdRegistry()->Intern(std::string(100, 'x').c_str());
    stopSdkFramework();
    EXPECT_FALSE(MorvexFramework::HasStartedUp());
    EXPECT_EQ(messages().back().text, "[MVX][I]MorvexFramework::Dispose() is complete.\n");
}

TEST_F(SdkFrameworkTest, GivenOptionRecordIsCopied)
{
    MorvexFrameworkOption option;
    option.LogCallback = captureCallback;
    option.MinimumLogLevel = 3;
    ASSERT_TRUE(startSdkFramework(nullptr, &option));
    option.MinimumLogLevel = 1; // the framework holds its own copy
    EXPECT_EQ(MorvexFramework::CurrentLogLevel(), 3);
    EXPECT_TRUE(callbackLines().empty());
    EXPECT_TRUE(messages().empty());
    MorvexFramework::PrintLog(3, "[MVX][W]w\n");
    EXPECT_EQ(callbackLines(), std::vector<std::string>{"[MVX][W]w\n"});
}

TEST_F(SdkFrameworkTest, SecondStartKeepsTheAllocatorInUse)
{
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    ASSERT_TRUE(startSdkFramework(std::make_unique<TrackedAllocator>(&firstDestroyed)));
    auto* first = MorvexFramework::CurrentAllocator();
    messages().clear();
    EXPECT_TRUE(startSdkFramework(std::make_unique<TrackedAllocator>(&secondDestroyed)));
    EXPECT_EQ(MorvexFramework::CurrentAllocator(), first);
    EXPECT_FALSE(firstDestroyed);
    EXPECT_TRUE(secondDestroyed);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, "[MVX][I]MorvexFramework::StartUp() is already done.\n");
    EXPECT_EQ(messages()[1].text, "[MVX][W]MorvexFramework::Initialize() skipped, already initialized.\n");

    // After a stop a new start replaces the kept allocator.
    stopSdkFramework();
    bool thirdDestroyed = false;
    ASSERT_TRUE(startSdkFramework(std::make_unique<TrackedAllocator>(&thirdDestroyed)));
    EXPECT_TRUE(firstDestroyed);
    EXPECT_FALSE(thirdDestroyed);
}

TEST_F(SdkFrameworkTest, StopWithoutStartWarns)
{
    stopSdkFramework();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].level, DebugLevel::Warning);
    EXPECT_EQ(messages()[0].text, "Morvex Framework is not started!");
}

// Runs out of memory after a number of blocks.
class StingyAllocator : public DefaultAllocator
{
public:
    void* AllocateBlock(std::uint64_t size) override { return left-- > 0 ? DefaultAllocator::AllocateBlock(size) : nullptr; }
    int left = 0;
};

TEST_F(SdkFrameworkTest, StartReportsAFailedInitialisation)
{
    EXPECT_FALSE(startSdkFramework(std::make_unique<StingyAllocator>()));
    EXPECT_FALSE(MorvexFramework::HasInitialized());
    EXPECT_EQ(messages().back().text, "Failed to start orvena Framework!!");
    EXPECT_EQ(messages().back().level, DebugLevel::Warning);
}

TEST_F(SdkFrameworkTest, SdkLogToDebugPassesTheTextUnchanged)
{
    sdkLogToDebug("[MVX] [E]mvxUpdateModel: model is null\n");
    sdkLogToDebug(nullptr);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].text, "[MVX] [E]mvxUpdateModel: model is null\n");
    EXPECT_EQ(messages()[0].level, DebugLevel::Debug);
    EXPECT_EQ(messages()[1].text, "");
}

} // namespace

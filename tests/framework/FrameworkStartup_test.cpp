#include "framework/FrameworkStartup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/DefaultAllocator.h"
#include "framework/LogCapture.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/MorvexFramework.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using Vexalo::Morvex::Framework::MorvexFramework;
using Vexalo::Morvex::Framework::MorvexFrameworkOption;
using Vexalo::Morvex::Framework::Ex::DefaultAllocator;
using FrameworkTest::LogCapture;

std::vector<std::string>& callbackLines()
{
    static std::vector<std::string> list;
    return list;
}

void captureCallback(const char* text)
{
    callbackLines().emplace_back(text);
}

class FrameworkStartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (isFrameworkStarted())
            disposeFramework();
        log.clear();
        callbackLines().clear();
    }
    void TearDown() override
    {
        if (isFrameworkStarted())
            disposeFramework();
    }

    LogCapture log;
};

// Tells when it is destroyed.
class TrackedAllocator : public DefaultAllocator
{
public:
    explicit TrackedAllocator(bool* destroyed) : _destroyed(destroyed) {}
    ~TrackedAllocator() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

TEST_F(FrameworkStartupTest, WithoutOptionsInfoAndAboveGoToTheDebugLog)
{
    ASSERT_TRUE(startFramework());
    EXPECT_TRUE(isFrameworkStarted());
    EXPECT_TRUE(MorvexFramework::HasInitialized());
    EXPECT_NE(MorvexFramework::CurrentAllocator(), nullptr);
    EXPECT_EQ(MorvexFramework::CurrentLogLevel(), 2);
    ASSERT_EQ(log.all().size(), 3u);
    for (const auto& m : log.all())
        EXPECT_EQ(m.type, QtDebugMsg);
    EXPECT_EQ(log.all()[0].text, "[MVX][I]Vexalo Morvex Core version: 06.00.0001 (100663297)\n");
    EXPECT_EQ(log.all()[2].text, "[MVX][I]MorvexFramework::Initialize() is complete.\n");

    MorvexFramework::PrintLog(1, "[MVX][D]hidden\n");
    MorvexFramework::PrintLog(2, "[MVX][I]shown\n");
    ASSERT_EQ(log.all().size(), 4u);
    EXPECT_EQ(log.all().back().text, "[MVX][I]shown\n");

    // Everything made in between is given back.
    MorvexFramework::GetIdRegistry()->Intern(std::string(100, 'x').c_str());
    disposeFramework();
    EXPECT_FALSE(isFrameworkStarted());
    EXPECT_EQ(log.all().back().text, "[MVX][I]MorvexFramework::Dispose() is complete.\n");
}

TEST_F(FrameworkStartupTest, GivenOptionsAreKeptAsACopy)
{
    MorvexFrameworkOption option{captureCallback, 1, nullptr, nullptr};
    ASSERT_TRUE(startFramework(nullptr, option));
    option.MinimumLogLevel = 4; // the slot holds its own copy
    EXPECT_EQ(MorvexFramework::CurrentLogLevel(), 1);
    EXPECT_TRUE(log.all().empty());
    callbackLines().clear();
    MorvexFramework::PrintLog(1, "[MVX][D]d\n");
    EXPECT_EQ(callbackLines(), std::vector<std::string>{"[MVX][D]d\n"});
}

TEST_F(FrameworkStartupTest, ASecondStartKeepsTheAllocatorInUse)
{
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    ASSERT_TRUE(startFramework(std::make_unique<TrackedAllocator>(&firstDestroyed)));
    auto* first = MorvexFramework::CurrentAllocator();
    log.clear();
    EXPECT_TRUE(startFramework(std::make_unique<TrackedAllocator>(&secondDestroyed)));
    EXPECT_EQ(MorvexFramework::CurrentAllocator(), first);
    EXPECT_FALSE(firstDestroyed);
    EXPECT_TRUE(secondDestroyed);
    ASSERT_EQ(log.all().size(), 2u);
    EXPECT_EQ(log.all()[0].text, "[MVX][I]MorvexFramework::StartUp() is already done.\n");

    // Disposing keeps the allocator; the next start replaces it.
    disposeFramework();
    EXPECT_FALSE(firstDestroyed);
    bool thirdDestroyed = false;
    ASSERT_TRUE(startFramework(std::make_unique<TrackedAllocator>(&thirdDestroyed)));
    EXPECT_TRUE(firstDestroyed);
    EXPECT_FALSE(thirdDestroyed);
    // The test's own allocator goes with the test: the next test's start would otherwise
    // destroy it and write to this test's flag, long gone.
    disposeFramework();
    ASSERT_TRUE(startFramework());
    EXPECT_TRUE(thirdDestroyed);
}

TEST_F(FrameworkStartupTest, DisposingTwiceOnlyWarnsTheSecondTime)
{
    ASSERT_TRUE(startFramework());
    disposeFramework();
    log.clear();
    disposeFramework();
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_EQ(log.all()[0].type, QtWarningMsg);
    EXPECT_EQ(log.all()[0].text, "Morvex Framework is not started!");
}

// Runs out of memory after a number of blocks.
class StingyAllocator : public DefaultAllocator
{
public:
    void* AllocateBlock(std::uint64_t size) override { return left-- > 0 ? DefaultAllocator::AllocateBlock(size) : nullptr; }
    int left = 0;
};

TEST_F(FrameworkStartupTest, AFailedInitialisationIsAFailedStart)
{
    EXPECT_FALSE(startFramework(std::make_unique<StingyAllocator>()));
    EXPECT_FALSE(MorvexFramework::HasInitialized());
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to start orvena Framework!!"));
}

TEST_F(FrameworkStartupTest, DefaultLogPassesTheTextUnchanged)
{
    defaultFrameworkLog("[MVX] [E]mvxUpdateModel: model is null\n");
    defaultFrameworkLog(nullptr);
    ASSERT_EQ(log.all().size(), 2u);
    EXPECT_EQ(log.all()[0].text, "[MVX] [E]mvxUpdateModel: model is null\n");
    EXPECT_EQ(log.all()[0].type, QtDebugMsg);
    EXPECT_EQ(log.all()[1].text, "");
}

} // namespace

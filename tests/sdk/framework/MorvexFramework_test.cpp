#include "sdk/framework/MorvexFramework.h"

#include <cstring>
#include <string>

#include "FrameworkTestSupport.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexModelSettingJson.h"

namespace {

using namespace FrameworkTest;

using FrameworkLifecycle = StoppedFrameworkFixture;

TEST_F(FrameworkLifecycle, StartUpWithoutAllocatorWarnsThroughTheNewCallback)
{
    option.MinimumLogLevel = MorvexLogLevel_Warning;
    EXPECT_FALSE(MorvexFramework::StartUp(nullptr, &option));
    EXPECT_FALSE(MorvexFramework::HasStartedUp());
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0], "[MVX][W]MorvexFramework::StartUp() failed, need allocator instance.\n");
}

TEST_F(FrameworkLifecycle, StartUpLogsCoreVersionAndCompletion)
{
    EXPECT_TRUE(MorvexFramework::StartUp(&allocator, &option));
    EXPECT_TRUE(MorvexFramework::HasStartedUp());
    EXPECT_FALSE(MorvexFramework::HasInitialized());
    EXPECT_EQ(MorvexFramework::CurrentAllocator(), &allocator);
    EXPECT_EQ(MorvexFramework::CurrentLogLevel(), MorvexLogLevel_Debug);
    ASSERT_EQ(logLines().size(), 2u);
    EXPECT_EQ(logLines()[0], "[MVX][I]Vexalo Morvex Core version: 06.00.0001 (100663297)\n");
    EXPECT_EQ(logLines()[1], "[MVX][I]MorvexFramework::StartUp() is complete.\n");
}

TEST_F(FrameworkLifecycle, SecondStartUpKeepsTheFirstAllocator)
{
    CountingAllocator other;
    ASSERT_TRUE(MorvexFramework::StartUp(&allocator, &option));
    logLines().clear();
    EXPECT_TRUE(MorvexFramework::StartUp(&other, nullptr));
    EXPECT_EQ(MorvexFramework::CurrentAllocator(), &allocator);
    EXPECT_EQ(MorvexFramework::CurrentLogLevel(), MorvexLogLevel_Debug);
    EXPECT_EQ(joinedLog(), "[MVX][I]MorvexFramework::StartUp() is already done.\n");
}

TEST_F(FrameworkLifecycle, WrongOrderOfCallsOnlyWarns)
{
    mvxSetLogHandler(captureLog);
    // Not started: there is no option record, so nothing is delivered.
    MorvexFramework::Initialize();
    MorvexFramework::Dispose();
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(MorvexFramework::GetIdRegistry(), nullptr);
    EXPECT_FALSE(MorvexFramework::HasInitialized());

    ASSERT_TRUE(MorvexFramework::StartUp(&allocator, &option));
    logLines().clear();
    MorvexFramework::Dispose();
    MorvexFramework::Initialize();
    MorvexFramework::Initialize();
    MorvexFramework::Dispose();
    MorvexFramework::Dispose();
    EXPECT_EQ(joinedLog(), "[MVX][W]MorvexFramework::Dispose() skipped, not initialized.\n"
                           "[MVX][I]MorvexFramework::Initialize() is complete.\n"
                           "[MVX][W]MorvexFramework::Initialize() skipped, already initialized.\n"
                           "[MVX][I]MorvexFramework::Dispose() is complete.\n"
                           "[MVX][W]MorvexFramework::Dispose() skipped, not initialized.\n");
}

TEST_F(FrameworkLifecycle, InitializeBeforeStartUpWarnsWhenACallbackIsThere)
{
    // A start without allocator leaves the option record, and so its callback, in place.
    EXPECT_FALSE(MorvexFramework::StartUp(nullptr, &option));
    logLines().clear();
    MorvexFramework::Initialize();
    EXPECT_EQ(joinedLog(), "[MVX][W]MorvexFramework is not started.\n");
    EXPECT_EQ(MorvexFramework::GetIdRegistry(), nullptr);
}

TEST_F(FrameworkLifecycle, DisposeKeepsStartUpAndResetAllStartsAfresh)
{
    ASSERT_TRUE(MorvexFramework::StartUp(&allocator, &option));
    MorvexFramework::Initialize();
    MorvexFramework::Dispose();
    logLines().clear();
    CountingAllocator second;
    EXPECT_TRUE(MorvexFramework::StartUp(&second, &option));
    EXPECT_EQ(joinedLog(), "[MVX][I]MorvexFramework::StartUp() is already done.\n");
    EXPECT_EQ(MorvexFramework::CurrentAllocator(), &allocator);

    // A later Initialize builds a new registry.
    MorvexFramework::Initialize();
    ASSERT_NE(MorvexFramework::GetIdRegistry(), nullptr);
    MorvexFramework::Dispose();

    MorvexFramework::ResetAll();
    EXPECT_FALSE(MorvexFramework::HasStartedUp());
    EXPECT_EQ(MorvexFramework::CurrentAllocator(), nullptr);
    EXPECT_EQ(MorvexFramework::CurrentLogLevel(), MorvexLogLevel_Silent);
    EXPECT_TRUE(MorvexFramework::StartUp(&second, &option));
    EXPECT_EQ(MorvexFramework::CurrentAllocator(), &second);
    MorvexFramework::Initialize();
    EXPECT_GT(second.live(), 0);
    MorvexFramework::Dispose();
    EXPECT_EQ(second.live(), 0);
}

TEST_F(FrameworkLifecycle, ResetAllForgetsWithoutFreeingAndANewStartUsesOnlyItsAllocator)
{
    CountingAllocator first;
    ASSERT_TRUE(MorvexFramework::StartUp(&first, &option));
    MorvexFramework::Initialize();
    MorvexFramework::GetIdRegistry()->Intern("kept");
    const long held = first.live();
    MorvexFramework::ResetAll();
    EXPECT_EQ(first.live(), held);
    EXPECT_FALSE(MorvexFramework::HasInitialized());
    EXPECT_EQ(MorvexFramework::GetIdRegistry(), nullptr);

    // The second allocator is asked to free only blocks it gave out (it checks each one).
    ASSERT_TRUE(MorvexFramework::StartUp(&allocator, &option));
    MorvexFramework::Initialize();
    MorvexFramework::Dispose();
    EXPECT_EQ(first.live(), held);
    for (void* block : first.blocks)
        std::free(block);
}

TEST_F(FrameworkLifecycle, InitializeOutOfMemoryStaysUninitialised)
{
    ASSERT_TRUE(MorvexFramework::StartUp(&allocator, &option));
    // Each budget fails a later allocation of Initialize: shared values first, registry last.
    for (long budget = 0; budget <= 5; ++budget) {
        logLines().clear();
        allocator.failAfter = budget;
        MorvexFramework::Initialize();
        allocator.failAfter = -1;
        EXPECT_FALSE(MorvexFramework::HasInitialized()) << budget;
        EXPECT_EQ(MorvexFramework::GetIdRegistry(), nullptr);
        EXPECT_EQ(allocator.live(), 0) << budget;
        EXPECT_EQ(joinedLog(), "[MVX][E]MorvexFramework::Initialize() failed, out of memory.\n");
    }
    MorvexFramework::Initialize();
    EXPECT_TRUE(MorvexFramework::HasInitialized());
    EXPECT_NE(MorvexFramework::GetIdRegistry(), nullptr);
}

TEST_F(FrameworkLifecycle, NoOptionRecordSilencesEverything)
{
    mvxSetLogHandler(captureLog);
    ASSERT_TRUE(MorvexFramework::StartUp(&allocator, nullptr));
    EXPECT_EQ(MorvexFramework::CurrentLogLevel(), MorvexLogLevel_Silent);
    MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]dropped\n");
    EXPECT_TRUE(logLines().empty());
    // The core's handler was left as it was.
    EXPECT_EQ(mvxGetLogHandler(), &captureLog);
    EXPECT_EQ(MorvexFramework::ReservedField1(), nullptr);
}

TEST_F(FrameworkLifecycle, ReservedFieldsAreHandedBack)
{
    int a = 0;
    int b = 0;
    option.ReservedField1 = &a;
    option.ReservedField2 = &b;
    ASSERT_TRUE(MorvexFramework::StartUp(&allocator, &option));
    EXPECT_EQ(MorvexFramework::ReservedField1(), &a);
    EXPECT_EQ(MorvexFramework::ReservedField2(), &b);
}

using FrameworkLog = FrameworkFixture;

TEST_F(FrameworkLog, ThresholdFiltersByLevel)
{
    option.MinimumLogLevel = MorvexLogLevel_Info;
    for (int level = 0; level <= 5; ++level)
        MorvexFramework::PrintLog(level, "%d", level);
    EXPECT_EQ(joinedLog(), "2345");

    option.MinimumLogLevel = 0;
    logLines().clear();
    MorvexFramework::PrintLog(MorvexLogLevel_Debug, "[MVX][D]x\n");
    EXPECT_EQ(joinedLog(), "[MVX][D]x\n");
}

TEST_F(FrameworkLog, LongMessagesAreCutAt255Characters)
{
    const std::string text(400, 'a');
    MorvexFramework::PrintLog(MorvexLogLevel_Error, "%s", text.c_str());
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0], std::string(255, 'a'));
}

TEST_F(FrameworkLog, PrintBytesGroupsByEightAndSixteen)
{
    std::uint8_t bytes[20];
    for (int i = 0; i < 20; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 13);
    MorvexFramework::PrintBytes(MorvexLogLevel_Info, bytes, 20);
    EXPECT_EQ(joinedLog(), "00 0D 1A 27 34 41 4E 5B   68 75 82 8F 9C A9 B6 C3 \nD0 DD EA F7 \n");
    EXPECT_EQ(logLines().size(), 20u + 1u + 1u + 1u);

    logLines().clear();
    MorvexFramework::PrintBytes(MorvexLogLevel_Info, bytes, 0);
    MorvexFramework::PrintBytes(MorvexLogLevel_Info, bytes, -3);
    EXPECT_EQ(joinedLog(), "\n\n");
}

struct FormatCase
{
    std::uint64_t bufferSize;
    std::uint64_t maxCount;
    const char* text;
    int result;
    const char* stored;
};

TEST_F(FrameworkLog, FormatTextReportsCutTexts)
{
    const FormatCase cases[] = {
        {16, 15, "hello", 5, "hello"},
        {6, 5, "hello", 5, "hello"},
        {5, 4, "hello", -1, "hell"},          // cut by the buffer
        {16, 3, "hello", -1, "hel"},          // cut by the maximum count
        {16, 100, "hello world", 11, "hello world"},
        {4, 100, "hello", -1, "hel"},
        {1, 0, "x", -1, ""},
        {8, 7, "", 0, ""},
    };
    for (const FormatCase& c : cases) {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(MorvexFramework::FormatText(buffer, c.bufferSize, c.maxCount, "%s", c.text), c.result) << c.text;
        EXPECT_STREQ(buffer, c.stored) << c.text;
        EXPECT_EQ(buffer[c.bufferSize], '#') << "wrote past the buffer";
    }
    EXPECT_EQ(MorvexFramework::FormatText(nullptr, 8, 7, "x"), -1);
}

TEST_F(FrameworkLog, NullBlocksAndObjectsAreIgnored)
{
    const long before = allocator.live();
    MorvexFramework::FreeMemory(nullptr);
    MorvexFramework::FreeAlignedMemory(nullptr);
    MorvexFramework::DeleteObject(static_cast<mvxString*>(nullptr));
    MorvexFramework::DeleteRaw(nullptr);
    EXPECT_EQ(allocator.live(), before);
}

TEST_F(FrameworkLog, DeleteObjectThroughASecondBaseFreesTheWholeBlock)
{
    const char text[] = "{\"FileReferences\":{\"Moc\":\"a.moc3\"}}";
    auto* setting = MorvexFramework::CreateObject<MorvexModelSettingJson>(MorvexAllocationTag{}, text,
                                                                          static_cast<int>(sizeof text - 1));
    ASSERT_NE(setting, nullptr);
    Utils::MorvexJsonHolder* holder = setting;
    ASSERT_NE(static_cast<void*>(holder), static_cast<void*>(setting));
    MorvexFramework::DeleteObject(holder);
    // The allocator checks that the freed address is the block's start.
}

TEST_F(FrameworkLog, AlignedAllocationGoesToTheAllocator)
{
    void* block = MorvexFramework::AllocateAlignedMemory(100, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    MorvexFramework::FreeAlignedMemory(block);
}

} // namespace

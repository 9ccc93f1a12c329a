#include "app/GpuPriority.h"

#include <gtest/gtest.h>

#include "framework/LogCapture.h"

namespace {

using namespace Vexalo::Orvena::Viza;

class RecordingGpu : public GpuSchedulingSystem
{
public:
    int setProcessSchedulingPriorityClass(int priorityClass) override
    {
        classes.push_back(priorityClass);
        return status;
    }
    bool hardwareSchedulingEnabled() override
    {
        ++probes;
        return hardware;
    }
    std::vector<int> classes;
    int probes = 0;
    bool hardware = false;
    int status = 0;
};

class GpuPriority : public ::testing::Test
{
protected:
    void SetUp() override { setGpuSchedulingSystem(gpu); }
    void TearDown() override { setGpuSchedulingSystem(nullptr); }
    std::shared_ptr<RecordingGpu> gpu = std::make_shared<RecordingGpu>();
};

TEST_F(GpuPriority, TheSettingsAndTheSchedulingStateChooseTheClass)
{
    const struct
    {
        bool enabled;
        bool hardware;
        bool realtime;
        int priorityClass;
        int probes;
        const char* logged;
    } cases[] = {
        {false, true, true, 2, 0, "Process scheduling priority class set to NORMAL"},
        {false, false, false, 2, 0, "Process scheduling priority class set to NORMAL"},
        // Without hardware scheduling (or a probe that cannot tell) the class is realtime.
        {true, false, false, 5, 1, "Process scheduling priority class set to REALTIME"},
        {true, false, true, 5, 1, "Process scheduling priority class set to REALTIME"},
        {true, true, false, 4, 1, "Process scheduling priority class set to HIGH"},
        {true, true, true, 5, 1, "Process scheduling priority class set to REALTIME"},
    };
    for (const auto& c : cases) {
        gpu->classes.clear();
        gpu->probes = 0;
        gpu->hardware = c.hardware;
        FrameworkTest::LogCapture log;
        applyGpuSchedulingPriority(c.enabled, c.realtime);
        EXPECT_EQ(gpu->classes, std::vector<int>{c.priorityClass});
        EXPECT_EQ(gpu->probes, c.probes);
        ASSERT_EQ(log.all().size(), 1u);
        EXPECT_EQ(log.all()[0].type, QtInfoMsg);
        EXPECT_EQ(log.all()[0].category, "orvena.win_system");
        EXPECT_EQ(log.all()[0].text, c.logged);
    }
}

TEST_F(GpuPriority, AFailedSetIsReportedTwice)
{
    gpu->status = -1073741637;
    FrameworkTest::LogCapture log;
    applyGpuSchedulingPriority(true, false);
    ASSERT_EQ(log.all().size(), 2u);
    EXPECT_EQ(log.all()[0].category, "orvena.win_system");
    EXPECT_EQ(log.all()[0].text, "Failed to set process scheduling priority class: -1073741637");
    EXPECT_EQ(log.all()[1].category, "default");
    EXPECT_EQ(log.all()[1].text, "Failed to set process scheduling priority class");
}

TEST_F(GpuPriority, AnUnknownLevelSetsNothing)
{
    FrameworkTest::LogCapture log;
    EXPECT_FALSE(setGpuSchedulingPriority(3));
    EXPECT_FALSE(setGpuSchedulingPriority(-1));
    EXPECT_TRUE(gpu->classes.empty());
    EXPECT_TRUE(log.has(QtWarningMsg, "Unknown priority class: 3"));
}

// This system has no such class: nothing claims to have set one, and the probe cannot tell.
TEST(GpuPriorityOnThisSystem, NoClassIsEverReportedAsSet)
{
    FrameworkTest::LogCapture log;
    EXPECT_FALSE(isHardwareGpuSchedulingEnabled());
    for (int level : {0, 1, 2})
        EXPECT_FALSE(setGpuSchedulingPriority(level));
    applyGpuSchedulingPriority(true, true);
    EXPECT_EQ(log.count(QtInfoMsg), 0);
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to set process scheduling priority class"), 5);
}

} // namespace

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/profile/ProfileQueue.h"

using namespace Vexalo::Orvena;
using Framework::ProfileQueue;

namespace {
struct ProfilingOn
{
    ProfilingOn() { Framework::setProfilingEnabled(true); }
    ~ProfilingOn() { Framework::setProfilingEnabled(false); }
};
} // namespace

TEST(ProfileQueue, AScopeOpenedWhileProfilingIsOffPostsNothing)
{
    QSignalSpy pops(ProfileQueue::instance(), &ProfileQueue::pop);
    {
        Framework::ProfileScope scope(ProfileQueue::Test);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(pops.count(), 0);
}

TEST(ProfileQueue, ASampleArrivesLaterAsOnePop)
{
    ProfilingOn on;
    QSignalSpy pops(ProfileQueue::instance(), &ProfileQueue::pop);
    {
        Framework::ProfileScope scope(ProfileQueue::Test);
    }
    // Posting never waits: the pop comes from the queue's event loop.
    EXPECT_EQ(pops.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(pops.count(), 1);
    EXPECT_EQ(pops[0][0].value<ProfileQueue::Category>(), ProfileQueue::Test);
    const auto time = pops[0][1].value<Framework::PerformanceTime>();
    EXPECT_GE(time.durationNs, 0);
    EXPECT_GE(time.endNs, time.durationNs - 1);
}

TEST(ProfileQueue, SamplesShareOneGrowingEpoch)
{
    ProfilingOn on;
    QSignalSpy pops(ProfileQueue::instance(), &ProfileQueue::pop);
    ProfileQueue::post(ProfileQueue::Face, {5, 1});
    { Framework::ProfileScope a(ProfileQueue::Hands); }
    { Framework::ProfileScope b(ProfileQueue::Hands); }
    QCoreApplication::processEvents();
    ASSERT_EQ(pops.count(), 3);
    EXPECT_EQ(pops[0][0].value<ProfileQueue::Category>(), ProfileQueue::Face);
    EXPECT_EQ(pops[0][1].value<Framework::PerformanceTime>().endNs, 5);
    EXPECT_LE(pops[1][1].value<Framework::PerformanceTime>().endNs, pops[2][1].value<Framework::PerformanceTime>().endNs);
}

TEST_F(CoreTest, EveryFrameThatRunsPostsOneMainSample)
{
    ProfilingOn on;
    QCoreApplication::processEvents();
    QSignalSpy pops(ProfileQueue::instance(), &ProfileQueue::pop);
    core->update(1);
    core->setUpdateSuspended(true);
    core->update(2);
    QCoreApplication::processEvents();
    ASSERT_EQ(pops.count(), 1);
    EXPECT_EQ(pops[0][0].value<ProfileQueue::Category>(), ProfileQueue::Main);
}

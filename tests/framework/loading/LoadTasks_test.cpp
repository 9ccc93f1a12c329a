#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QObject>
#include <gtest/gtest.h>

#include "framework/loading/LoadTasks.h"

namespace {

using Vexalo::Orvena::Framework::LoadTasks;
using namespace std::chrono_literals;

// A load that waits until the test lets it go, then tells whether it was asked to stop.
struct HeldLoad
{
    std::atomic<bool>* release;
    std::atomic<int>* started;

    bool operator()(std::stop_token stop) const
    {
        ++*started;
        while (!release->load() && !stop.stop_requested())
            std::this_thread::sleep_for(1ms);
        return stop.stop_requested();
    }
};

bool waitFor(const std::atomic<int>& count, int value)
{
    for (int i = 0; i < 10000 && count.load() < value; ++i)
        std::this_thread::sleep_for(1ms);
    return count.load() >= value;
}

TEST(LoadTasks, AGoneRequesterStopsItsOwnLoadAndNoOther)
{
    QObject owner;
    LoadTasks tasks(&owner);
    std::atomic<bool> release = false;
    std::atomic<int> started = 0;
    auto* gone = new QObject;
    QObject stays;
    auto stopped = tasks.run(gone, HeldLoad{&release, &started});
    auto kept = tasks.run(&stays, HeldLoad{&release, &started});
    ASSERT_TRUE(waitFor(started, 2));
    EXPECT_EQ(tasks.running(), 2);
    delete gone;
    stopped.waitForFinished();
    EXPECT_TRUE(stopped.result());
    EXPECT_FALSE(kept.isFinished());
    release = true;
    kept.waitForFinished();
    EXPECT_FALSE(kept.result());
    EXPECT_EQ(tasks.running(), 0);
}

TEST(LoadTasks, TheOwnerStopsAndWaitsForRunningAndQueuedLoads)
{
    std::atomic<bool> release = false;
    std::atomic<int> started = 0;
    QObject requester;
    QList<QFuture<bool>> loads;
    {
        QObject owner;
        LoadTasks tasks(&owner, 2);
        for (int i = 0; i < 5; ++i)
            loads.append(tasks.run(&requester, HeldLoad{&release, &started}));
        ASSERT_TRUE(waitFor(started, 2));
    }
    // All five ended before the tasks went, the queued ones too, each told to stop.
    EXPECT_EQ(started.load(), 5);
    for (const QFuture<bool>& load : loads) {
        ASSERT_TRUE(load.isFinished());
        EXPECT_TRUE(load.result());
    }
}

TEST(LoadTasks, ARequesterGoneAfterItsLoadEndedChangesNothing)
{
    QObject owner;
    LoadTasks tasks(&owner);
    std::atomic<bool> release = true;
    std::atomic<int> started = 0;
    auto requester = std::make_unique<QObject>();
    auto load = tasks.run(requester.get(), HeldLoad{&release, &started});
    load.waitForFinished();
    requester.reset();
    EXPECT_FALSE(load.result());
    auto next = tasks.run(nullptr, HeldLoad{&release, &started});
    next.waitForFinished();
    EXPECT_FALSE(next.result());
}

} // namespace

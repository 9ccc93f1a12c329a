#include "script/ScriptLogPool.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Framework::ScriptLogPool;
using LogItem = ScriptLogPool::LogItem;

LogItem line(int n)
{
    return {0, QString::number(n), QStringLiteral("a.js"), n, true};
}

class ScriptLogPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { pool->clear(); }
    void fill(int from, int to)
    {
        for (int n = from; n <= to; ++n)
            pool->append(line(n));
    }

    ScriptLogPool* pool = ScriptLogPool::instance();
};

TEST_F(ScriptLogPoolTest, ADefaultLineHasNoLineNumberAndIsNoConsoleOutput)
{
    const LogItem item;
    EXPECT_EQ(item.type, 0);
    EXPECT_EQ(item.lineNumber, -1);
    EXPECT_FALSE(item.consoleLog);
    EXPECT_EQ(pool, ScriptLogPool::instance());
}

// Lines 1 to 30,001 in steps: the block number rises at every 10,001st line, and the fourth
// block drops the first whole.
TEST_F(ScriptLogPoolTest, KeepsAtMostThreeBlocksAndDropsTheOldestWhole)
{
    struct Step
    {
        int upTo;
        int count, currentBlock, firstBlock, oldest;
    };
    const Step steps[] = {
        {0, 0, 0, 0, 0},         {10000, 10000, 0, 0, 1},     {10001, 10001, 1, 0, 1},     {20001, 20001, 2, 0, 1},
        {30000, 30000, 2, 0, 1}, {30001, 20001, 3, 1, 10001}, {40000, 30000, 3, 1, 10001}, {40001, 20001, 4, 2, 20001},
    };
    int written = 0;
    for (const Step& step : steps) {
        fill(written + 1, step.upTo);
        written = step.upTo;
        SCOPED_TRACE(step.upTo);
        EXPECT_EQ(pool->count(), step.count);
        EXPECT_EQ(pool->currentBlock(), step.currentBlock);
        EXPECT_EQ(pool->firstBlock(), step.firstBlock);
        if (step.count == 0)
            continue;
        EXPECT_EQ(pool->at(0), line(step.oldest));
        EXPECT_EQ(pool->at(step.count - 1), line(step.upTo));
    }
}

TEST_F(ScriptLogPoolTest, AnnouncesEveryLineAndEveryClearingAndStartsAgainAtBlockZero)
{
    QSignalSpy appended(pool, &ScriptLogPool::appended);
    QSignalSpy cleared(pool, &ScriptLogPool::cleared);
    pool->clear();
    EXPECT_EQ(cleared.size(), 1); // also when empty

    fill(1, 10001);
    ASSERT_EQ(appended.size(), 10001);
    EXPECT_EQ(appended.last().at(0).value<LogItem>(), line(10001));
    pool->clear();
    EXPECT_EQ(cleared.size(), 2);
    EXPECT_EQ(pool->count(), 0);
    EXPECT_EQ(pool->currentBlock(), 0);
    pool->append(line(7));
    EXPECT_EQ(pool->currentBlock(), 0);
    EXPECT_EQ(pool->at(0), line(7));
}

TEST_F(ScriptLogPoolTest, TheLineCrossesAQueuedConnectionUnderItsRegisteredName)
{
    EXPECT_TRUE(QMetaType::fromName("Vexalo::Orvena::Framework::ScriptLogPool::LogItem").isValid());
    QObject receiver;
    LogItem received;
    QObject::connect(
        pool, &ScriptLogPool::appended, &receiver, [&](const LogItem& item) { received = item; }, Qt::QueuedConnection);
    pool->append(line(3));
    EXPECT_EQ(received, LogItem());
    QCoreApplication::processEvents();
    EXPECT_EQ(received, line(3));
}

} // namespace

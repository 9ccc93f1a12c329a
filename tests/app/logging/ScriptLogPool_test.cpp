#include "script/ScriptLogPool.h"

#include <gtest/gtest.h>

namespace {

using Vexalo::Orvena::Framework::LogItem;
using Vexalo::Orvena::Framework::ScriptLogPool;

// The pool is process-wide: the test looks at what its own appends did.
TEST(ScriptLogPool, KeepsTheNewestPagesOfTenThousand)
{
    ScriptLogPool* pool = ScriptLogPool::instance();
    ASSERT_EQ(pool, ScriptLogPool::instance());
    // Fill the current page and three more, so at least one page must have been dropped.
    const qsizetype already = pool->items().size();
    const qsizetype total = 3 * ScriptLogPool::pageSize + (ScriptLogPool::pageSize - already % ScriptLogPool::pageSize);
    for (qsizetype i = 0; i < total; ++i)
        pool->append({QtInfoMsg, QString::number(i), QStringLiteral("a.js"), 1, true});
    // Three full pages are held; the next item drops the oldest one.
    QList<LogItem> items = pool->items();
    ASSERT_EQ(items.size(), 3 * ScriptLogPool::pageSize);
    EXPECT_EQ(items.last().message, QString::number(total - 1));
    EXPECT_EQ(items.first().message, QString::number(total - 3 * ScriptLogPool::pageSize));

    pool->append({QtWarningMsg, QStringLiteral("next"), QString(), 0, false});
    items = pool->items();
    ASSERT_EQ(items.size(), 2 * ScriptLogPool::pageSize + 1);
    EXPECT_EQ(items.first().message, QString::number(total - 2 * ScriptLogPool::pageSize));
    EXPECT_EQ(items.last(), (LogItem{QtWarningMsg, QStringLiteral("next"), QString(), 0, false}));
}

} // namespace

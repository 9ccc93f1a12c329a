// The performance table: rows in name order, in-place updates, its texts, and the rows the
// section timings of the profile queue make.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "core/profile/ProfileQueue.h"
#include "develop/PerformanceList.h"
#include "develop/PerformanceStatistics.h"
#include "framework/LogCapture.h"

using namespace Vexalo::Orvena;
using Viza::PerformanceList;
using Role = Viza::PerformanceList::Role;

namespace {

// Hands out indexes of any row, as a view holding a stale one would pass them in.
struct OpenList : PerformanceList
{
    using PerformanceList::createIndex;
};

PerformanceList::Row row(const QString& name, float frequency = 0, float last = 0)
{
    PerformanceList::Row r;
    r.name = name;
    r.frequency = frequency;
    r.lastDuration = last;
    r.average10Duration = last;
    r.average100Duration = last;
    r.maximum100Duration = last;
    r.maximumDuration = last;
    return r;
}

QStringList names(const PerformanceList& list)
{
    QStringList texts;
    for (int i = 0; i < list.rowCount(); ++i)
        texts << list.data(list.index(i), int(Role::name)).toString();
    return texts;
}

TEST(PerformanceList, RowsStayInNameOrderAndAnUpdateReplacesItsRowInPlace)
{
    PerformanceList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Warning);
    for (const char* name : {"b", "a", "c", "B"})
        list.update(row(QString::fromLatin1(name)));
    // Case-sensitive: capitals come first.
    EXPECT_EQ(names(list), (QStringList{"B", "a", "b", "c"}));

    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.update(row(QStringLiteral("a"), 30.0f, 2.0f));
    EXPECT_EQ(inserted.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 1);
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.data(list.index(1), int(Role::frequency)).toString(), QStringLiteral("30.0"));
}

TEST(PerformanceList, ValuesReachQmlAsTextsUnderTheirRoleNames)
{
    PerformanceList list;
    PerformanceList::Row r = row(QStringLiteral("Main"), 59.94f, 1.23456f);
    r.maximumDuration = 16.0f;
    list.update(r);
    const QModelIndex first = list.index(0);
    const struct
    {
        Role role;
        const char* name;
        const char* text;
    } cases[] = {
        {Role::name, "name", "Main"},
        {Role::frequency, "frequency", "59.9"},
        {Role::lastDuration, "lastDuration", "1.235"},
        {Role::average10Duration, "average10Duration", "1.235"},
        {Role::average100Duration, "average100Duration", "1.235"},
        {Role::maximum100Duration, "maximum100Duration", "1.235"},
        {Role::maximumDuration, "maximumDuration", "16.000"},
    };
    const QHash<int, QByteArray> roles = list.roleNames();
    EXPECT_EQ(roles.size(), 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roles.value(int(c.role)), QByteArray(c.name));
        EXPECT_EQ(list.data(first, int(c.role)), QVariant(QString::fromLatin1(c.text)));
    }
    EXPECT_FALSE(roles.contains(int(Role::None)));
}

TEST(PerformanceList, RowsOutsideTheListAreQuietAndUnknownRolesWarnOnce)
{
    OpenList list;
    list.update(row(QStringLiteral("Main")));
    FrameworkTest::LogCapture log;
    EXPECT_FALSE(list.data(list.index(0).siblingAtRow(-1), int(Role::name)).isValid());
    EXPECT_FALSE(list.data(list.createIndex(1, 0), int(Role::name)).isValid());
    EXPECT_EQ(log.count(QtWarningMsg), 0);
    for (int role : {int(Qt::DisplayRole), int(Role::None), 300}) {
        SCOPED_TRACE(role);
        log.clear();
        EXPECT_FALSE(list.data(list.index(0), role).isValid());
        EXPECT_EQ(log.count(QtWarningMsg), 1);
        EXPECT_TRUE(log.contains(QtWarningMsg, "Unknown role"));
    }
}

// The table the developer window shows is fed by the section timings of each frame.
TEST(PerformanceStatistics, TheFramesSectionsBecomeRowsWithTheirFigures)
{
    using Framework::ProfileQueue;
    PerformanceList list;
    Viza::PerformanceStatistics statistics(&list);
    // Ten runs of the main section 10 ms apart, lasting 1 to 10 ms; one face analysis.
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(ProfileQueue::post(ProfileQueue::Main, {i * 10'000'000LL, i * 1'000'000LL}));
    ASSERT_TRUE(ProfileQueue::post(ProfileQueue::Face, {50'000'000LL, 4'000'000LL}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.rowCount() == 2; }, 5000));
    QCoreApplication::processEvents();

    EXPECT_EQ(names(list), (QStringList{"Face", "Main"}));
    const QModelIndex main = list.index(1);
    EXPECT_EQ(list.data(main, int(Role::frequency)).toString(), QStringLiteral("100.0"));
    EXPECT_EQ(list.data(main, int(Role::lastDuration)).toString(), QStringLiteral("10.000"));
    EXPECT_EQ(list.data(main, int(Role::average10Duration)).toString(), QStringLiteral("5.500"));
    EXPECT_EQ(list.data(main, int(Role::maximum100Duration)).toString(), QStringLiteral("10.000"));
    const QModelIndex face = list.index(0);
    EXPECT_EQ(list.data(face, int(Role::frequency)).toString(), QStringLiteral("0.0"));
    EXPECT_EQ(list.data(face, int(Role::lastDuration)).toString(), QStringLiteral("4.000"));

    // Beyond ten runs the short average follows the newest ten; the maximum seen stays.
    for (int i = 11; i <= 20; ++i)
        ASSERT_TRUE(ProfileQueue::post(ProfileQueue::Main, {i * 10'000'000LL, 2'000'000LL}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list.data(list.index(1), int(Role::average10Duration)).toString() == QStringLiteral("2.000"); },
        5000));
    EXPECT_EQ(list.data(list.index(1), int(Role::maximumDuration)).toString(), QStringLiteral("10.000"));
    EXPECT_EQ(list.data(list.index(1), int(Role::average100Duration)).toString(),
              QString::number((55.0 + 20.0) / 20.0, 'f', 3));
}

} // namespace

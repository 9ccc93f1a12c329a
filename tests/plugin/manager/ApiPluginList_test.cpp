#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "plugin/ApiPluginDownloadList.h"
#include "plugin/ApiPluginList.h"
#include "plugin/ApiPluginManager.h"

using namespace Vexalo::Orvena::Viza;
using Role = ApiPluginList::Role;

namespace {

ApiPluginRecord plugin(const QString& token, bool enabled = false)
{
    ApiPluginRecord r;
    r.token = token;
    r.name = QStringLiteral("Plugin ") + token;
    r.enabled = enabled;
    return r;
}

int role(Role r)
{
    return static_cast<int>(r);
}

QList<int> rolesOf(const QSignalSpy& spy, qsizetype at)
{
    return spy.at(at).at(2).value<QList<int>>();
}

class ListTest : public testing::Test
{
protected:
    ListTest()
        : tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {}
    ApiPluginList list;
    QAbstractItemModelTester tester;
};

} // namespace

TEST(ApiPluginListRoles, NamesAreTheRoleKeysFrom256UpToNone)
{
    ApiPluginList list;
    const QHash<int, QByteArray> names = list.roleNames();
    const char* expected[] = {"pluginName",  "pluginDeveloper",  "pluginVersion",     "apiVersion",
                              "pluginIcon",  "pluginEnabled",    "pluginApproved",    "pluginConnected",
                              "programPath", "hasProgramPath",   "existsProgramFile", "checksumVerified",
                              "autoStart",   "isTrackingDevice", "pluginOrigin"};
    ASSERT_EQ(names.size(), 15);
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(names.value(256 + n), QByteArray(expected[n])) << n;
    EXPECT_FALSE(names.contains(271));

    ApiPluginDownloadList downloads(nullptr);
    const QHash<int, QByteArray> offered = downloads.roleNames();
    const char* downloadNames[] = {"pluginName",  "pluginIcon", "downloadPath", "programPath", "developer",
                                   "description", "version",    "isDownloaded", "hasUpdate",   "isNew"};
    ASSERT_EQ(offered.size(), 10);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(offered.value(256 + n), QByteArray(downloadNames[n])) << n;
}

TEST_F(ListTest, OnlyTheWindowsThreeFlagsAreWritableAndOnlyOnARealChange)
{
    ASSERT_TRUE(list.append(plugin("a")));
    const QModelIndex row = list.index(0);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    struct Case
    {
        const char* what;
        Role role;
        bool value;
        bool stored;
    };
    const Case cases[] = {
        {"enabled already false", Role::pluginEnabled, false, false},
        {"autoStart while disabled", Role::autoStart, true, false},
        {"connected is read-only", Role::pluginConnected, true, false},
        {"name is read-only", Role::pluginName, true, false},
        {"enable", Role::pluginEnabled, true, true},
        {"autoStart once enabled", Role::autoStart, true, true},
        {"approve", Role::pluginApproved, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        changed.clear();
        EXPECT_EQ(list.setData(row, c.value, role(c.role)), c.stored);
        ASSERT_EQ(changed.size(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(rolesOf(changed, 0), QList<int>{role(c.role)});
        }
    }
    const ApiPluginRecord r = list.recordAt(0);
    EXPECT_TRUE(r.enabled);
    EXPECT_TRUE(r.autoStart);
    EXPECT_TRUE(r.approved);
    EXPECT_FALSE(r.connected);
}

TEST_F(ListTest, RemovingRowsAnnouncesEachTokenInOrderAndKeepsTheRest)
{
    for (const char* token : {"t0", "t1", "t2", "t3", "t4"})
        ASSERT_TRUE(list.append(plugin(QLatin1String(token))));
    QSignalSpy removed(&list, &ApiPluginList::removed);
    ASSERT_TRUE(list.removeRows(0, 3));
    ASSERT_EQ(removed.size(), 3);
    EXPECT_EQ(removed.at(0).at(0).toString(), "t0");
    EXPECT_EQ(removed.at(1).at(0).toString(), "t1");
    EXPECT_EQ(removed.at(2).at(0).toString(), "t2");
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.tokenAt(0), "t3");
    EXPECT_EQ(list.tokenAt(1), "t4");
    EXPECT_EQ(list.rowOf("t4"), 1);
    EXPECT_EQ(list.rowOf("t0"), -1);
    EXPECT_FALSE(list.contains("t1"));
    // A range past the end is refused whole.
    EXPECT_FALSE(list.removeRows(1, 2));
    EXPECT_EQ(list.rowCount(), 2);
}

TEST_F(ListTest, ATokenIsListedOnceAndUnknownTokensReadAsDefaults)
{
    QSignalSpy appended(&list, &ApiPluginList::appended);
    ASSERT_TRUE(list.append(plugin("same")));
    ApiPluginRecord again = plugin("same");
    again.name = "Another";
    EXPECT_FALSE(list.append(again));
    EXPECT_EQ(appended.size(), 1);
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.record("same").name, "Plugin same");

    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.setConnected("missing", true);
    list.setVersion("missing", "2");
    list.setProgram("missing", "/bin/sh", "x");
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(list.record("missing").token.isEmpty());
    EXPECT_TRUE(list.tokenAt(5).isEmpty());
    EXPECT_EQ(list.subscriptions("missing"), ApiPluginSubscriptions{});
}

TEST_F(ListTest, ARestoredRowShowsNoApiVersionAndIsNotConnectedUntilItsPluginComesBack)
{
    ApiPluginRecord restored = plugin("r", true);
    restored.version = "1.0";
    restored.approved = true;
    ASSERT_TRUE(list.append(restored));
    const QModelIndex row = list.index(0);
    EXPECT_EQ(list.data(row, role(Role::apiVersion)).toString(), QString());
    EXPECT_FALSE(list.data(row, role(Role::pluginConnected)).toBool());
    EXPECT_FALSE(list.data(row, role(Role::None)).isValid());

    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.setApiVersion("r", "1.2.0");
    list.setConnected("r", true);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(rolesOf(changed, 0), QList<int>{role(Role::apiVersion)});
    EXPECT_EQ(rolesOf(changed, 1), QList<int>{role(Role::pluginConnected)});
    EXPECT_EQ(list.data(row, role(Role::apiVersion)).toString(), "1.2.0");
    EXPECT_TRUE(list.data(row, role(Role::pluginConnected)).toBool());
}

TEST_F(ListTest, TheChecksumFollowsTheProgramFilesBytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("plugin.sh");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hello\n");
    file.close();
    const QByteArray digest = ApiPluginManager::programFileHash(path, QCryptographicHash::Sha256);
    ASSERT_EQ(digest.size(), 32);

    ASSERT_TRUE(list.append(plugin("none", true)));
    ASSERT_TRUE(list.append(plugin("prog", true)));
    const QModelIndex none = list.index(0);
    const QModelIndex prog = list.index(1);
    // Without a program the row is never "changed".
    EXPECT_FALSE(list.data(none, role(Role::hasProgramPath)).toBool());
    EXPECT_FALSE(list.data(none, role(Role::existsProgramFile)).toBool());
    EXPECT_TRUE(list.data(none, role(Role::checksumVerified)).toBool());

    list.setAutoStart("prog", true);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.setProgram("prog", path, digest);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(rolesOf(changed, 0).isEmpty());
    EXPECT_FALSE(list.recordAt(1).autoStart);
    EXPECT_TRUE(list.data(prog, role(Role::hasProgramPath)).toBool());
    EXPECT_TRUE(list.data(prog, role(Role::existsProgramFile)).toBool());
    EXPECT_TRUE(list.data(prog, role(Role::checksumVerified)).toBool());

    // The same path and digest again keep the auto-start choice.
    list.setAutoStart("prog", true);
    changed.clear();
    list.setProgram("prog", path, digest);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(list.recordAt(1).autoStart);

    // One byte changed in place, same size.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(15);
    file.write("j");
    file.close();
    EXPECT_FALSE(list.data(prog, role(Role::checksumVerified)).toBool());
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(list.data(prog, role(Role::existsProgramFile)).toBool());
    EXPECT_FALSE(list.data(prog, role(Role::checksumVerified)).toBool());
}

TEST(ApiPluginDownloadListTest, OnlyIsDownloadedIsWritableAndFlagsOutsideTheListAreIgnored)
{
    ApiPluginDownloadList list(nullptr);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ApiPluginDownloadRecord entry;
    entry.name = "Official";
    entry.descriptions = {{"ja", "日本語"}, {"en", "English"}};
    list.appendRecord(entry);
    list.appendRecord({});
    const QModelIndex row = list.index(0);
    using DRole = ApiPluginDownloadList::Role;
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(list.setData(row, false, int(DRole::isDownloaded)));
    EXPECT_FALSE(list.setData(row, true, int(DRole::hasUpdate)));
    EXPECT_TRUE(list.setData(row, true, int(DRole::isDownloaded)));
    list.setHasUpdate(0, true);
    list.setDownloaded(2, true);
    list.setHasUpdate(-1, true);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(rolesOf(changed, 0), QList<int>{int(DRole::isDownloaded)});
    EXPECT_EQ(rolesOf(changed, 1), QList<int>{int(DRole::hasUpdate)});
    EXPECT_TRUE(list.recordAt(0).hasUpdate);
    // No core: not Japanese, so the English text.
    EXPECT_EQ(list.data(row, int(DRole::description)).toString(), "English");
    EXPECT_EQ(list.data(list.index(1), int(DRole::description)).toString(), QString());

    list.clear();
    EXPECT_EQ(list.rowCount(), 0);
}

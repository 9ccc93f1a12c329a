// The official plug-ins over a live core: the download list from the download manager's
// catalogue, download requests, finished packages, the language, and the folder actions, which
// reach nothing outside the plug-ins folder whatever the catalogue says.
#include <QAbstractItemModelTester>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ManagerFixture.h"
#include "core/settings/Settings.h"
#include "online/content/DownloadManager.h"
#include "plugin/ApiPluginDownloadList.h"

namespace {

using namespace plugin_manager_test;
using DRole = ApiPluginDownloadList::Role;

OfficialPluginInfo entry(const QString& file, const QString& program, QDate date = {})
{
    OfficialPluginInfo info;
    info.name = file.section(u'.', 0, 0);
    info.file = file;
    info.program = program;
    info.version = QVersionNumber(1, 2);
    info.date = date;
    return info;
}

void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

class ManagerDownloadsTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        downloads = core->downloadManager();
        ASSERT_NE(downloads, nullptr);
        offered = manager->downloadList();
        QDir(DownloadManager::pluginsDir()).removeRecursively();
        DownloadManager::setFolderOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        DownloadManager::setFolderOpener({});
        QDir(DownloadManager::pluginsDir()).removeRecursively();
        ManagerTest::TearDown();
    }
    void offer(QList<OfficialPluginInfo> plugins)
    {
        OfficialContentInfo catalogue;
        catalogue.plugins = std::move(plugins);
        downloads->setCatalogue(QUrl("https://content.test/viza"), catalogue);
    }
    QString path(int row) const { return offered->recordAt(row).programPath; }

    DownloadManager* downloads = nullptr;
    ApiPluginDownloadList* offered = nullptr;
    QList<QUrl> opened;
};

TEST_F(ManagerDownloadsTest, TheCatalogueFillsTheListAndAnEmptyOneKeepsIt)
{
    QAbstractItemModelTester tester(offered, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QDate today = QDate::currentDate();
    const QString root = QDir::cleanPath(DownloadManager::pluginsDir());
    writeFile(root + "/orvena_official_there/bin/run");
    OfficialPluginInfo first = entry("tool.beta.zip", "tool", today.addDays(-29));
    first.icon = "iVBO";
    first.newVersion = true;
    first.developer = "Maker";
    offer({first, entry("there.zip", "bin/run", today.addDays(-30)), entry("undated.zip", "u"),
           entry("future.zip", "f", today.addDays(3))});
    ASSERT_EQ(offered->rowCount(), 4);

    const ApiPluginDownloadRecord tool = offered->recordAt(0);
    EXPECT_EQ(tool.icon, "data:image/png;base64,iVBO");
    EXPECT_EQ(tool.downloadUrl, QUrl("https://content.test/viza/plugins/tool.beta.zip"));
    EXPECT_EQ(tool.programPath, root + "/orvena_official_tool/tool");
    EXPECT_EQ(tool.version, "1.2");
    EXPECT_EQ(tool.developer, "Maker");
    EXPECT_TRUE(tool.hasUpdate);
    EXPECT_FALSE(tool.isDownloaded);
    EXPECT_TRUE(offered->recordAt(1).isDownloaded);
    EXPECT_TRUE(offered->recordAt(2).icon.isEmpty());
    // 29 days ago, no date and a future date are new; exactly 30 days ago is not.
    const bool fresh[] = {true, false, true, true};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(offered->data(offered->index(row), int(DRole::isNew)).toBool(), fresh[row]) << row;

    offer({});
    EXPECT_EQ(offered->rowCount(), 4);
}

TEST_F(ManagerDownloadsTest, ACataloguePathLeavingItsFolderGetsNoProgramPath)
{
    struct Case
    {
        const char* file;
        const char* program;
        bool kept;
    } cases[] = {
        {"a.zip", "sub/dir/../run", true},
        {"b.zip", "../../victim", false},
        {"c.zip", "..", false},
        {"sub/up.zip", "run", false},
        {"d.zip", "", false},
        {"e.zip", "../e/run", false},
    };
    QList<OfficialPluginInfo> plugins;
    for (const Case& c : cases)
        plugins.append(entry(c.file, c.program));
    LogCapture log;
    offer(plugins);
    ASSERT_EQ(offered->rowCount(), std::size(cases));
    for (int row = 0; row < int(std::size(cases)); ++row)
        EXPECT_EQ(!path(row).isEmpty(), cases[row].kept) << cases[row].file << " " << cases[row].program;
    EXPECT_TRUE(log.contains("Plugin program outside its folder"));
}

TEST_F(ManagerDownloadsTest, DownloadsAreRequestedAndAFinishedPackageMarksItsRow)
{
    offer({entry("one.zip", "one"), entry("two.zip", "two")});
    offered->setHasUpdate(1, true);
    QSignalSpy requested(manager, &ApiPluginManager::downloadRequested);
    manager->requestDownload(1);
    manager->requestDownload(5);
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested[0][0].toUrl(), QUrl("https://content.test/viza/plugins/two.zip"));

    QSignalSpy changed(offered, &QAbstractItemModel::dataChanged);
    emit downloads->pluginDownloaded(QUrl("https://content.test/viza/plugins/other.zip"), {});
    EXPECT_EQ(changed.size(), 0);
    emit downloads->pluginDownloaded(QUrl("https://content.test/viza/plugins/two.zip"), {});
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(offered->recordAt(1).isDownloaded);
    EXPECT_FALSE(offered->recordAt(1).hasUpdate);
    EXPECT_FALSE(offered->recordAt(0).isDownloaded);
}

TEST_F(ManagerDownloadsTest, DescriptionsFollowTheLanguage)
{
    OfficialPluginInfo described = entry("d.zip", "d");
    described.descriptions = {{"ja", "日本語"}, {"en", "English"}};
    offer({described, entry("e.zip", "e")});
    Settings* settings = core->settings();
    QSignalSpy changed(offered, &QAbstractItemModel::dataChanged);
    struct Case
    {
        int languageIndex; // 0 "ja", 1 "en", 3 "ko"
        const char* text;
    } cases[] = {{0, "日本語"}, {1, "English"}, {3, "English"}};
    for (const Case& c : cases) {
        changed.clear();
        settings->setLanguageIndex(c.languageIndex);
        EXPECT_EQ(offered->data(offered->index(0), int(DRole::description)).toString(), c.text) << c.languageIndex;
        EXPECT_TRUE(offered->data(offered->index(1), int(DRole::description)).toString().isEmpty());
        ASSERT_EQ(changed.size(), 2) << c.languageIndex;
        EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
        EXPECT_EQ(changed[1][0].toModelIndex().row(), 1);
        EXPECT_EQ(changed[1][2].value<QList<int>>(), QList<int>{int(DRole::description)});
    }
}

TEST_F(ManagerDownloadsTest, RemovingDeletesTheInstallFolderAndNothingOutsideThePluginsFolder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString root = QDir::cleanPath(DownloadManager::pluginsDir());
    writeFile(root + "/orvena_official_deep/bin/x/run");
    writeFile(root + "/orvena_official_deep/readme");
    writeFile(root + "/orvena_official_keep/run");
    // A victim beside the plug-ins folder and one the install folder's link points at.
    writeFile(root + "/../victim/precious");
    writeFile(outside.filePath("target/precious"));
    QDir().mkpath(root);
    ASSERT_TRUE(QFile::link(outside.filePath("target"), root + "/orvena_official_linked"));
    OfficialPluginInfo deep = entry("deep.zip", "bin/x/run");
    deep.newVersion = true;
    offer({deep, entry("victim.zip", "../../victim"), entry("linked.zip", "precious")});
    ASSERT_TRUE(offered->recordAt(0).isDownloaded);

    manager->removeDownloadedPlugin(0);
    EXPECT_FALSE(QFileInfo::exists(root + "/orvena_official_deep"));
    EXPECT_FALSE(offered->recordAt(0).isDownloaded);
    EXPECT_TRUE(offered->recordAt(0).hasUpdate);
    EXPECT_TRUE(QFileInfo::exists(root + "/orvena_official_keep/run"));

    manager->removeDownloadedPlugin(1);
    manager->removeDownloadedPlugin(9);
    EXPECT_TRUE(QFileInfo::exists(root + "/../victim/precious"));
    manager->removeDownloadedPlugin(2);
    EXPECT_FALSE(QFileInfo(root + "/orvena_official_linked").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("target/precious")));
    QDir(root + "/../victim").removeRecursively();
}

TEST_F(ManagerDownloadsTest, FolderActionsOpenTheProgramsFolderOnlyWhereThereIsOne)
{
    const QString root = QDir::cleanPath(DownloadManager::pluginsDir());
    offer({entry("a.zip", "bin/run"), entry("b.zip", "../../x")});
    manager->openDownloadDirectory(0);
    manager->openDownloadDirectory(1);
    manager->openDownloadDirectory(7);
    // The download's folder is opened whether or not it was installed yet.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(root + "/orvena_official_a/bin")});

    opened.clear();
    QTemporaryDir folder;
    const QString program = folder.filePath("run.sh");
    writeFile(program);
    ApiPluginRecord installed;
    installed.token = "t";
    installed.name = "Installed";
    installed.programPath = program;
    manager->addPlugin(installed);
    manager->openParentDirectory(list->rowOf("t"));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    ASSERT_TRUE(QFile::remove(program));
    manager->openParentDirectory(list->rowOf("t"));
    manager->openParentDirectory(42);
    EXPECT_EQ(opened.size(), 1);
}

} // namespace

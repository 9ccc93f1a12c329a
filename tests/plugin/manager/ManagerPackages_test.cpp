// Official plug-in packages end to end: the window's download asks the download manager, which
// fetches the package from the services stand-in and installs it; the row turns downloaded and
// its removal deletes the install folder. A hostile package installs nothing anywhere.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ManagerFixture.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "online/ServicesStub.h"
#include "online/content/DownloadManager.h"
#include "plugin/ApiPluginDownloadList.h"

#ifdef VIZA_SERVICES_EXE

namespace {

using namespace plugin_manager_test;
using ArchiveFixtures::makeArchive;
using ArchiveFixtures::RawEntry;

OfficialPluginInfo package(const QString& file, const QString& program)
{
    OfficialPluginInfo info;
    info.name = file;
    info.file = file;
    info.program = program;
    info.version = QVersionNumber(1);
    return info;
}

class ManagerPackagesTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        ASSERT_TRUE(served.isValid());
        QDir(DownloadManager::pluginsDir()).removeRecursively();
        DownloadManager::setFolderOpener([](const QUrl&) { return true; });
    }
    void TearDown() override
    {
        DownloadManager::setFolderOpener({});
        QDir(DownloadManager::pluginsDir()).removeRecursively();
        ManagerTest::TearDown();
    }
    void publish(const QString& file, const QByteArray& zip)
    {
        QDir().mkpath(served.filePath("plugins"));
        QFile out(served.filePath("plugins/" + file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(zip);
    }

    QTemporaryDir served;
};

TEST_F(ManagerPackagesTest, ADownloadedPackageMarksItsRowAndItsRemovalDeletesOnlyItsFolder)
{
    publish("tool.zip", makeArchive({RawEntry("tool/run.sh", "#!/bin/sh\n"), RawEntry("tool/readme", "r")}));
    publish("escape.zip", makeArchive({RawEntry("escape/run.sh", "x"), RawEntry("../escaped", "x")}));
    publish("linked.zip", makeArchive({RawEntry("linked/run.sh", "x"),
                                       RawEntry("linked/out", "", AE_IFLNK, "/tmp")}));
    ServicesStub stub({"--content", served.path()});
    ASSERT_TRUE(stub.isRunning());
    OfficialContentInfo catalogue;
    catalogue.plugins = {package("tool.zip", "run.sh"), package("escape.zip", "run.sh"),
                         package("linked.zip", "run.sh")};
    DownloadManager* downloads = core->downloadManager();
    downloads->setCatalogue(QUrl(stub.url() + "/content"), catalogue);
    ApiPluginDownloadList* offered = manager->downloadList();
    ASSERT_EQ(offered->rowCount(), 3);

    QSignalSpy finished(downloads, &DownloadManager::downloadFinished);
    manager->requestDownload(0);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished[0][1].toBool());
    EXPECT_TRUE(offered->recordAt(0).isDownloaded);
    const QString folder = QDir::cleanPath(DownloadManager::pluginsDir()) + "/orvena_official_tool";
    EXPECT_TRUE(QFile::exists(offered->recordAt(0).programPath));
    EXPECT_TRUE(QFile::exists(folder + "/readme"));

    for (int row : {1, 2}) {
        finished.clear();
        manager->requestDownload(row);
        ASSERT_TRUE(finished.wait(20000)) << row;
        EXPECT_FALSE(finished[0][1].toBool()) << row;
        EXPECT_FALSE(offered->recordAt(row).isDownloaded) << row;
    }
    EXPECT_FALSE(QFileInfo::exists(DownloadManager::pluginsDir() + "/../escaped"));
    EXPECT_FALSE(QFileInfo::exists(DownloadManager::pluginsDir() + "/orvena_official_linked"));

    manager->removeDownloadedPlugin(0);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(DownloadManager::pluginsDir()));
    EXPECT_FALSE(offered->recordAt(0).isDownloaded);
}

// The catalogue as the program gets it at start-up: version.json, then the lists it names,
// fetched from the stand-in; the plug-in list is the "plugins" object's "win" array.
TEST_F(ManagerPackagesTest, TheFetchedCatalogueListsItsOfficialPluginsAndTheirPackagesInstall)
{
    publish("tool.zip", makeArchive({RawEntry("tool/run.sh", "#!/bin/sh\n")}));
    QDir().mkpath(served.filePath("info"));
    const auto info = [this](const QString& name, const QJsonObject& document) {
        QFile out(served.filePath("info/" + name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(document).toJson());
    };
    QJsonObject versions;
    for (const char* kind : {"model", "aiModel", "item", "background", "effect", "plugin", "script"})
        versions.insert(QString::fromLatin1(kind), "1.0.0");
    info("version.json", {{"version", "1.0.0"}, {"versions", versions}});
    const QJsonObject entry{{"name", "Tool"},       {"file", "tool.zip"},        {"version", "1.2.0"},
                            {"program", "run.sh"},  {"developer", "Tests"},       {"date", "20000101"},
                            {"descriptions", QJsonObject{{"en", "A tool"}, {"ja", "道具"}}}};
    const QJsonObject other{{"name", "Other"}, {"file", "other.zip"}, {"program", "other.sh"}};
    info("pluginInfo.json", {{"plugins", QJsonObject{{"win", QJsonArray{entry}}, {"mac", QJsonArray{other}}}}});
    for (const char* name : {"modelInfo.json", "aiModelInfo.json", "itemInfo.json", "backgroundInfo.json",
                             "effectInfo.json", "scriptInfo.json"})
        info(QString::fromLatin1(name), {});
    ServicesStub stub({"--content", served.path()});
    ASSERT_TRUE(stub.isRunning());
    const QString previousBase = DownloadManager::catalogueBaseUrl();
    DownloadManager::setCatalogueBaseUrl(stub.url() + "/content");
    struct RestoreBase
    {
        QString url;
        ~RestoreBase() { DownloadManager::setCatalogueBaseUrl(url); }
    } restore{previousBase};

    DownloadManager* downloads = core->downloadManager();
    downloads->requestVersionInfo();
    ApiPluginDownloadList* offered = manager->downloadList();
    ASSERT_TRUE(waitUntil([offered] { return offered->rowCount() == 1; }));
    const ApiPluginDownloadRecord record = offered->recordAt(0);
    EXPECT_EQ(record.name, "Tool");
    EXPECT_EQ(record.version, "1.2.0");
    EXPECT_EQ(record.downloadUrl, QUrl(stub.url() + "/content/plugins/tool.zip"));
    EXPECT_EQ(record.programPath, QDir::cleanPath(DownloadManager::pluginsDir()) + "/orvena_official_tool/run.sh");
    EXPECT_FALSE(record.isDownloaded);
    EXPECT_FALSE(record.isNew);

    // The catalogue's other files may still be coming in and end with the same signal: the
    // package's own end is what is waited for.
    QSignalSpy finished(downloads, &DownloadManager::downloadFinished);
    manager->requestDownload(0);
    const auto packageEnd = [&finished, &record] {
        return std::find_if(finished.begin(), finished.end(),
                            [&record](const QList<QVariant>& end) { return end[0].toUrl() == record.downloadUrl; });
    };
    ASSERT_TRUE(waitUntil([&] { return packageEnd() != finished.end(); }));
    EXPECT_TRUE(packageEnd()->at(1).toBool());
    EXPECT_TRUE(offered->recordAt(0).isDownloaded);
    EXPECT_TRUE(QFile::exists(record.programPath));
}

} // namespace

#endif

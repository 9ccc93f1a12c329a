// Official plug-in packages end to end: the window's download asks the download manager, which
// fetches the package from the services stand-in and installs it; the row turns downloaded and
// its removal deletes the install folder. A hostile package installs nothing anywhere.
#include <QDir>
#include <QFile>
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

} // namespace

#endif

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "online/update/FakeMaintenanceTool.h"
#include "online/update/MaintenanceTool.h"
#include "online/update/MaintenanceToolAdapter.h"
#include "online/update/UpdateServices.h"
#include "support/CaptureLog.h"

using Vexalo::Orvena::Viza::MaintenanceTool;
using Vexalo::Orvena::Viza::updateServices;
using Adapter = Vexalo::Orvena::MaintenanceTool::Adapter;

namespace {

// The update repository for one test.
struct Repository
{
    explicit Repository(const QString& url) : saved(updateServices().repository) { updateServices().repository = url; }
    ~Repository() { updateServices().repository = saved; }
    QString saved;
};

// Waits until the notice's first refresh has ended, one way or the other.
bool refreshed(MaintenanceTool& notice)
{
    Adapter* adapter = notice.adapter();
    return QTest::qWaitFor([adapter] { return adapter->state() == Adapter::Ready || adapter->state() == Adapter::Error; },
                           20000) &&
        QTest::qWaitFor([] { return true; }, 50);
}

} // namespace

TEST(UpdateNotice, ANewerVersionIsAnnouncedByItsNumbers)
{
    struct Case
    {
        const char* installed;
        const char* offered;
        bool announced;
    } cases[] = {
        {"1.2.0", "1.10.0", true},
        {"2.7.2", "2.8.0", true},
        {"2.8.0", "2.8.0", false},
        {"1.10.0", "1.9.0", false},
    };
    QNetworkAccessManager network;
    for (const Case& c : cases) {
        FakeMaintenanceTool tool(FakeMaintenanceTool::offering(c.installed, c.offered));
        CaptureLog capture;
        MaintenanceTool notice(&network, tool.folder());
        QSignalSpy changed(&notice, &MaintenanceTool::latestVersionChanged);
        QSignalSpy available(&notice, &MaintenanceTool::latestVersionAvailableChanged);
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() == 1; }, 20000)) << c.installed;
        QTest::qWait(50);
        EXPECT_EQ(notice.latestVersion(), QString(c.offered)) << c.installed;
        ASSERT_EQ(available.size(), c.announced ? 1 : 0) << c.installed << " " << c.offered;
        if (c.announced) {
            EXPECT_TRUE(available[0][0].toBool());
        }
        EXPECT_EQ(capture.hasExactly(QtInfoMsg, QStringLiteral("Update available: %1 -> %2").arg(c.installed, c.offered).toStdString()),
                  c.announced);
        // The program is listed offered and then installed, without a latest version there: the
        // first record decides, or the notice would find no latest version.
        int listed = 0;
        for (const auto& p : notice.adapter()->allPackages())
            listed += p.name == MaintenanceTool::rootPackageName();
        EXPECT_EQ(listed, 2);
        EXPECT_FALSE(capture.has(QtCriticalMsg, "not found"));
        EXPECT_TRUE(capture.hasExactly(QtInfoMsg, ("MaintenanceTool Path: " + tool.path()).toStdString()));
    }
}

TEST(UpdateNotice, MissingPackageDataAnnouncesNothing)
{
    QJsonObject noRoot = FakeMaintenanceTool::offering("1.0.0", "2.0.0");
    QJsonArray packages = noRoot["packages"].toArray();
    packages.removeFirst();
    noRoot["packages"] = packages;
    QJsonObject notOffered = FakeMaintenanceTool::offering("1.0.0", "");
    QJsonObject notInstalled = FakeMaintenanceTool::offering("", "2.0.0");
    struct Case
    {
        QJsonObject state;
        const char* message;
    } cases[] = {
        {noRoot, "Root package is not found!"},
        {notOffered, "Latest version is not found!"},
        {notInstalled, "Installed version is not found!"},
    };
    QNetworkAccessManager network;
    for (const Case& c : cases) {
        FakeMaintenanceTool tool(c.state);
        CaptureLog capture;
        MaintenanceTool notice(&network, tool.folder());
        QSignalSpy changed(&notice, &MaintenanceTool::latestVersionChanged);
        QSignalSpy available(&notice, &MaintenanceTool::latestVersionAvailableChanged);
        ASSERT_TRUE(QTest::qWaitFor([&] { return capture.has(QtCriticalMsg, c.message); }, 20000)) << c.message;
        QTest::qWait(50);
        EXPECT_TRUE(changed.isEmpty()) << c.message;
        EXPECT_TRUE(available.isEmpty()) << c.message;
        EXPECT_EQ(notice.latestVersion(), QString()) << c.message;
    }
}

TEST(UpdateNotice, WithoutAToolBesideTheProgramNothingIsAnnounced)
{
    QTemporaryDir empty;
    QNetworkAccessManager network;
    CaptureLog capture;
    MaintenanceTool notice(&network, empty.path());
    QSignalSpy changed(&notice, &MaintenanceTool::latestVersionChanged);
    notice.reset();
    notice.setupUpdate();
    QTest::qWait(200);
    EXPECT_TRUE(capture.hasExactly(QtInfoMsg, "MaintenanceTool Not Exist(Empty)"));
    EXPECT_EQ(notice.adapter()->state(), Adapter::NotFound);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(notice.latestVersion(), QString());
    EXPECT_EQ(notice.networkManager(), &network);
    EXPECT_TRUE(capture.has(QtCriticalMsg, "Latest version is not found: "));
}

TEST(UpdateNotice, TheUpdaterStartsOnceAsTheProgramQuits)
{
    Repository repository("https://updates.example/repo");
    FakeMaintenanceTool latest(FakeMaintenanceTool::offering("2.8.0", "2.8.0"));
    FakeMaintenanceTool newer(FakeMaintenanceTool::offering("2.7.2", "2.8.0"));
    QNetworkAccessManager network;
    CaptureLog capture;
    MaintenanceTool upToDate(&network, latest.folder());
    MaintenanceTool outdated(&network, newer.folder());
    ASSERT_TRUE(refreshed(upToDate));
    ASSERT_TRUE(refreshed(outdated));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outdated.latestVersion() == "2.8.0"; }, 20000));

    upToDate.setupUpdate();
    EXPECT_TRUE(capture.hasExactly(QtInfoMsg, "Already latest version: 2.8.0"));
    outdated.setupUpdate();
    outdated.setupUpdate();
    const std::string started = ("process: " + newer.path() +
                                 " --start-updater --set-temp-repository https://updates.example/repo autoProgress=true")
                                    .toStdString();
    EXPECT_EQ(capture.count(QtInfoMsg, started), 1);
    EXPECT_EQ(capture.count(QtInfoMsg, "process: "), 1);
    EXPECT_EQ(newer.updaterArguments(), QString()) << "nothing starts before the quit";

    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !newer.updaterArguments().isEmpty(); }, 20000));
    EXPECT_EQ(newer.updaterArguments(), "--start-updater --set-temp-repository https://updates.example/repo autoProgress=true");
    QTest::qWait(300);
    EXPECT_EQ(newer.commands().count("--start-updater"), 1);
    EXPECT_EQ(latest.commands().count("--start-updater"), 0);
}

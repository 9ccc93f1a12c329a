#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "online/update/FakeMaintenanceTool.h"
#include "online/update/MaintenanceToolAdapter.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::MaintenanceTool;

namespace {

const QString root = QStringLiteral("com.vexalo.orvena.viza");
const QString repository = QStringLiteral("https://updates.example/repo");

// The adapter's signals by name, in the order they came.
struct SignalLog
{
    explicit SignalLog(Adapter& adapter)
    {
        QObject::connect(&adapter, &Adapter::ready, [this] { names << "ready"; });
        QObject::connect(&adapter, &Adapter::localPackagesUpdated, [this] { names << "local"; });
        QObject::connect(&adapter, &Adapter::remotePackagesUpdated, [this] { names << "remote"; });
        QObject::connect(&adapter, &Adapter::updatablePackagesUpdated, [this] { names << "updatable"; });
        QObject::connect(&adapter, &Adapter::allPackagesUpdated, [this] { names << "all"; });
        QObject::connect(&adapter, &Adapter::maintenanceToolUpdated, [this] { names << "toolUpdated"; });
        QObject::connect(&adapter, &Adapter::installed, [this](const QString& name) { names << "installed " + name; });
        QObject::connect(&adapter, &Adapter::errorOccured, [this] { names << "error"; });
    }
    QStringList names;
};

QStringList listArguments(const char* command)
{
    QStringList arguments{command, "--verbose"};
    if (QLatin1String(command) != QLatin1String("check-updates"))
        arguments << "--show-virtual-components";
    return arguments << "--set-temp-repository" << repository << "LogFileName=NotExistDir/InstallationLog.txt";
}

QJsonObject withSwitch(QJsonObject state, const char* kind, const QJsonValue& value)
{
    state.insert(QLatin1String(kind), value);
    return state;
}

void refreshed(Adapter& adapter, SignalLog& log)
{
    adapter.refreshPackages();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.names.contains("all") || log.names.contains("error"); }, 20000));
}

} // namespace

TEST(MaintenanceToolAdapter, ConstructionIsReadyOnlyWhenTheToolAnswers)
{
    FakeMaintenanceTool answering;
    FakeMaintenanceTool silent(withSwitch(FakeMaintenanceTool::offering("1", "2"), "version", ""));
    struct Case
    {
        const char* what;
        QString path;
        Adapter::State state;
    } cases[] = {
        {"an answering tool", answering.path(), Adapter::Ready},
        {"empty output", silent.path(), Adapter::NotFound},
        {"a missing file", answering.folder() + "/missing", Adapter::NotFound},
        {"an empty path", QString(), Adapter::NotFound},
    };
    for (const Case& c : cases) {
        CaptureLog capture;
        Adapter adapter(c.path);
        EXPECT_EQ(adapter.state(), c.state) << c.what;
        EXPECT_EQ(capture.has(QtWarningMsg, "MaintenanceTool for orvena VIZA is not found."),
                  c.state == Adapter::NotFound)
            << c.what;
        if (c.state != Adapter::NotFound)
            continue;
        // Nothing runs afterwards: no refresh, no version, no install or update.
        SignalLog log(adapter);
        const qsizetype calls = silent.calls().size();
        adapter.refreshPackages();
        adapter.install(root);
        EXPECT_FALSE(adapter.update(root)) << c.what;
        EXPECT_EQ(adapter.version(), QString()) << c.what;
        QTest::qWait(100);
        EXPECT_TRUE(log.names.isEmpty()) << c.what;
        EXPECT_EQ(silent.calls().size(), calls) << c.what;
    }
    EXPECT_EQ(answering.commands(), QStringList({"--version"}));
}

TEST(MaintenanceToolAdapter, ARefreshListsSearchesAndChecksInOrder)
{
    FakeMaintenanceTool tool;
    Adapter adapter(tool.path());
    adapter.setTempRepository(repository);
    SignalLog log(adapter);
    QSignalSpy all(&adapter, &Adapter::allPackagesUpdated);
    refreshed(adapter, log);
    EXPECT_EQ(log.names, QStringList({"ready", "local", "ready", "remote", "ready", "updatable", "all"}));
    EXPECT_EQ(adapter.state(), Adapter::Ready);
    // The tool itself with its argument vector, no shell: the command line of each step.
    const QList<QStringList> calls = tool.calls();
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0], QStringList({"--version"}));
    EXPECT_EQ(calls[1], listArguments("list"));
    EXPECT_EQ(calls[2], listArguments("search"));
    EXPECT_EQ(calls[3], listArguments("check-updates"));

    // Offered first, then installed: the program and its runtime twice, the extra once.
    ASSERT_EQ(all.size(), 1);
    const QList<Package> packages = all[0][0].value<QList<Package>>();
    QStringList names;
    for (const Package& p : packages)
        names << p.name;
    EXPECT_EQ(names, QStringList({root, root + ".runtime", root + ".extra", root, root + ".runtime"}));
    EXPECT_EQ(packages, adapter.allPackages());
    EXPECT_EQ(packages[0].latestVersion, QString("2.8.0"));
    EXPECT_EQ(packages[0].installedVersion, QString("2.7.2"));
    EXPECT_EQ(packages[3].latestVersion, std::nullopt);
    EXPECT_EQ(packages[0].totalSize, 1250u) << "its dependency's size added";

    // The merged record: the offered one's fields, the update's latest version and size.
    const Package merged = adapter.package(root);
    EXPECT_EQ(merged.latestVersion, QString("2.8.0"));
    EXPECT_EQ(merged.installedVersion, QString("2.7.2"));
    EXPECT_EQ(merged.dependencies, QString(root + ".runtime"));
    EXPECT_EQ(merged.totalSize, 1250u);
    EXPECT_FALSE(merged.isLatest());
    const Package offeredOnly = adapter.package(root + ".extra");
    EXPECT_EQ(offeredOnly.latestVersion, QString("0.1"));
    EXPECT_FALSE(offeredOnly.installedVersion.has_value());
    EXPECT_TRUE(adapter.package("nobody").isEmpty());
}

TEST(MaintenanceToolAdapter, CallsWhileACommandRunsStartNothing)
{
    FakeMaintenanceTool tool(
        withSwitch(FakeMaintenanceTool::offering("2.7.2", "2.8.0"), "delayMs", QJsonObject{{"list", 700}}));
    Adapter adapter(tool.path());
    SignalLog log(adapter);
    adapter.refreshPackages();
    ASSERT_EQ(adapter.state(), Adapter::Listing);
    adapter.refreshPackages();
    adapter.install(root + ".extra");
    EXPECT_FALSE(adapter.update(root));
    EXPECT_EQ(adapter.version(), QString()) << "the version is asked only while ready";
    // Whether the tool answers is asked of a process of its own: the list goes on untouched.
    EXPECT_TRUE(adapter.isAvailable());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.names.contains("all"); }, 20000));
    QTest::qWait(300);
    EXPECT_EQ(log.names, QStringList({"ready", "local", "ready", "remote", "ready", "updatable", "all"}));
    // The list and the second version query ran side by side: their calls come in either order.
    const QStringList commands = tool.commands();
    EXPECT_EQ(commands.count("list"), 1);
    EXPECT_EQ(commands.count("--version"), 2);
    EXPECT_EQ(commands.mid(3), QStringList({"search", "check-updates"}));
    EXPECT_EQ(adapter.package(root).installedVersion, QString("2.7.2")) << "the list's output was read whole";
    EXPECT_EQ(adapter.version(), QString("4.0.0\n"));
}

TEST(MaintenanceToolAdapter, AFailedSearchStopsTheRefreshForGood)
{
    FakeMaintenanceTool tool(
        withSwitch(FakeMaintenanceTool::offering("2.7.2", "2.8.0"), "exit", QJsonObject{{"search", 1}}));
    Adapter adapter(tool.path());
    SignalLog log(adapter);
    refreshed(adapter, log);
    QTest::qWait(200);
    EXPECT_EQ(log.names, QStringList({"ready", "local", "error"}));
    EXPECT_EQ(adapter.state(), Adapter::Error);
    // The installed list was replaced; nothing was offered or found updatable.
    EXPECT_EQ(adapter.package(root).installedVersion, QString("2.7.2"));
    EXPECT_FALSE(adapter.package(root).latestVersion.has_value());
    EXPECT_EQ(adapter.allPackages().size(), 2);
    const qsizetype calls = tool.calls().size();
    adapter.refreshPackages();
    QTest::qWait(200);
    EXPECT_EQ(tool.calls().size(), calls);
    EXPECT_EQ(log.names.size(), 3);
}

TEST(MaintenanceToolAdapter, InstallStartsOnlyForAnOfferedPackageNotInstalled)
{
    FakeMaintenanceTool tool;
    Adapter adapter(tool.path());
    adapter.setTempRepository(repository);
    SignalLog log(adapter);
    refreshed(adapter, log);
    log.names.clear();
    {
        CaptureLog capture;
        adapter.install(root);
        adapter.install("nobody");
        EXPECT_TRUE(capture.has(QtDebugMsg, "Already installed:"));
        EXPECT_TRUE(capture.has(QtDebugMsg, "Adapter::install: Not found "));
    }
    EXPECT_EQ(adapter.state(), Adapter::Ready);
    EXPECT_EQ(tool.calls().size(), 4);

    adapter.install(root + ".extra");
    EXPECT_EQ(adapter.state(), Adapter::Installing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.names.contains("ready"); }, 20000));
    EXPECT_EQ(log.names, QStringList({"installed " + root + ".extra", "ready"}));
    EXPECT_EQ(tool.calls().last(),
              QStringList({"install", root + ".extra", "--verbose", "--accept-licenses", "--default-answer",
                           "--confirm-command", "--set-temp-repository", repository}));
    EXPECT_EQ(tool.state()["packages"].toArray()[2].toObject()["installed"].toString(), "0.1");
}

TEST(MaintenanceToolAdapter, AfterAnUpdateItWaitsUntilTheToolAnswersAgain)
{
    FakeMaintenanceTool tool(withSwitch(FakeMaintenanceTool::offering("2.7.2", "2.8.0"), "silentAfterUpdateMs", 2000));
    Adapter adapter(tool.path());
    adapter.setTempRepository(repository);
    SignalLog log(adapter);
    refreshed(adapter, log);
    log.names.clear();
    EXPECT_FALSE(adapter.update(root + ".runtime")) << "no update for it";
    ASSERT_TRUE(adapter.update(root));
    EXPECT_EQ(adapter.state(), Adapter::Updating);
    ASSERT_TRUE(QTest::qWaitFor([&] { return adapter.state() == Adapter::WaitingForTool; }, 20000));
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return adapter.state() == Adapter::Ready; }, 20000));
    EXPECT_GT(waited.elapsed(), 400) << "it answered while the tool was silent";
    EXPECT_EQ(log.names, QStringList({"toolUpdated", "ready"}));
    EXPECT_EQ(tool.calls()[4], QStringList({"update", root, "--verbose", "--accept-licenses", "--default-answer",
                                            "--confirm-command", "--set-temp-repository", repository}));
    EXPECT_GE(tool.commands().count("--version"), 3) << "polled until it answered";
    // The next refresh sees the new version.
    refreshed(adapter, log);
    EXPECT_TRUE(adapter.package(root).isLatest());
}

TEST(MaintenanceToolAdapter, AToolThatCannotStartAnyMoreEndsInError)
{
    FakeMaintenanceTool tool;
    Adapter adapter(tool.path());
    ASSERT_EQ(adapter.state(), Adapter::Ready);
    ASSERT_TRUE(QFile::remove(tool.path()));
    SignalLog log(adapter);
    adapter.refreshPackages();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.names.isEmpty(); }, 20000));
    EXPECT_EQ(log.names, QStringList({"error"}));
    EXPECT_EQ(adapter.state(), Adapter::Error);
    EXPECT_FALSE(adapter.isAvailable());
}

TEST(MaintenanceToolAdapter, TheElevatedStartHereIsTheToolItself)
{
    const QStringList arguments{"update", "it's $(x)", "--set-temp-repository", "C:/a b"};
    const auto [program, given] = Adapter::elevatedCommand("/opt/orvena VIZA/maintenancetool", arguments);
    EXPECT_EQ(program, "/opt/orvena VIZA/maintenancetool");
    EXPECT_EQ(given, arguments);
}

TEST(MaintenanceToolAdapter, AnAdapterGoneWhileItsCommandHangsLeavesNothingRunning)
{
    FakeMaintenanceTool tool(withSwitch(FakeMaintenanceTool::offering("2.7.2", "2.8.0"), "hang", QJsonArray{"list"}));
    QElapsedTimer clock;
    clock.start();
    {
        Adapter adapter(tool.path());
        adapter.refreshPackages();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool.commands().contains("list"); }, 20000));
    }
    EXPECT_LT(clock.elapsed(), 10000);
    // No process of the tool is left: a fresh query of it is the only one that runs.
    QProcess probe;
    probe.start("pgrep", {"-f", tool.path() + " list"});
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.readAllStandardOutput(), QByteArray());
}

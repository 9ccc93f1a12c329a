#include "app/logging/MessageRouting.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QLoggingCategory>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "app/logging/FileLogger.h"
#include "app/logging/LoggingCategories.h"
#include "app/logging/LogTestSupport.h"
#include "script/ScriptLogPool.h"

namespace {

using namespace Vexalo::Orvena::Viza;
using LogItem = Vexalo::Orvena::Framework::ScriptLogPool::LogItem;
using Vexalo::Orvena::Framework::ScriptLogPool;
using LogTest::TempAppData;
using LogTest::withoutTime;

// What reached the handler that was installed before routeMessage.
struct Passed
{
    QtMsgType type;
    QString text;
};
std::mutex passedMutex;
std::vector<Passed> passed;

void previousHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const std::lock_guard lock(passedMutex);
    passed.push_back({type, message});
}

// routeMessage installed over a recording handler, with a file logger in a folder of its own.
class Routing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        passed.clear();
        applyMessagePattern();
        qInstallMessageHandler(previousHandler);
        installMessageHandler();
        setFileLogger(std::make_shared<FileLogger>());
    }
    void TearDown() override { shutDownLogging(); }

    // The file's lines after the logger was closed.
    QList<QByteArray> fileLines()
    {
        releaseFileLogger();
        QList<QByteArray> lines;
        for (const QByteArray& line : data.lines())
            lines.append(withoutTime(line));
        return lines;
    }

    TempAppData data;
};

TEST_F(Routing, UserScriptOutputGoesToTheScriptConsoleAndProgramOutputToTheFile)
{
    const struct
    {
        const char* category;
        const char* file;
        int line;
        const char* text;
        bool console;
    } cases[] = {
        {"js", "file:///home/user/scripts/hello.js", 3, "from a user script", true},
        {"js", "/home/user/scripts/hello.js", 4, "from a path", true},
        {"js", nullptr, 0, "without a source file", true},
        {"js", "", 0, "with an empty source file", true},
        // Only the resource scheme, as written, is the program's own.
        {"js", "QRC:/qml/Main.qml", 1, "upper-case scheme", true},
        {"js", "qrc:/qml/MainWindow.qml", 12, "from the program's QML", false},
        {"js.sub", "file:///x.js", 1, "another category", false},
        {"orvena.main", "file:///x.js", 1, "the program's category", false},
        {nullptr, nullptr, 0, "no category", false},
    };
    QSignalSpy appended(ScriptLogPool::instance(), &ScriptLogPool::appended);
    for (const auto& c : cases) {
        const QMessageLogContext context(c.file, c.line, nullptr, c.category);
        routeMessage(QtInfoMsg, context, QString::fromUtf8(c.text));
    }
    QStringList console;
    for (const QList<QVariant>& signal : appended) {
        const auto item = signal.at(0).value<LogItem>();
        EXPECT_TRUE(item.consoleLog);
        EXPECT_EQ(item.type, QtInfoMsg);
        console.append(item.message);
    }
    QStringList expectedConsole;
    for (const auto& c : cases)
        if (c.console)
            expectedConsole.append(QString::fromUtf8(c.text));
    EXPECT_EQ(console, expectedConsole);

    const LogItem first = appended.at(0).at(0).value<LogItem>();
    EXPECT_EQ(first.fileName, QStringLiteral("file:///home/user/scripts/hello.js"));
    EXPECT_EQ(first.lineNumber, 3);

    // Everything reaches the previous handler.
    ASSERT_EQ(passed.size(), std::size(cases));
    const QList<QByteArray> lines = fileLines();
    QList<QByteArray> expectedLines{"[info] [js] from the program's QML", "[info] [js.sub] another category",
                                    "[info] [orvena.main] the program's category", "[info] no category"};
    EXPECT_EQ(lines, expectedLines);
}

TEST_F(Routing, TheAccessibilityWarningStaysOutOfTheFileButIsPassedOn)
{
    const QMessageLogContext context(nullptr, 0, nullptr, "default");
    routeMessage(QtWarningMsg, context, QStringLiteral("Text: cannot set property Accessible.name"));
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_TRUE(fileLines().isEmpty());
}

TEST_F(Routing, WithoutAFileLoggerMessagesArePassedOnAndScriptsStillReachTheConsole)
{
    releaseFileLogger();
    const int before = ScriptLogPool::instance()->count();
    routeMessage(QtWarningMsg, QMessageLogContext(nullptr, 0, nullptr, "orvena.main"), QStringLiteral("nowhere"));
    routeMessage(QtInfoMsg, QMessageLogContext("a.js", 1, nullptr, "js"), QStringLiteral("console"));
    EXPECT_EQ(passed.size(), 2u);
    EXPECT_EQ(ScriptLogPool::instance()->count(), before + 1);
    EXPECT_TRUE(data.lines().isEmpty());
}

// A thread that read the logger just before its release may still call into it: the released
// logger stays valid, has closed its file and writes nothing more.
TEST_F(Routing, AReleasedLoggerStaysValidClosedAndSilent)
{
    const QMessageLogContext context(nullptr, 0, nullptr, "orvena.main");
    routeMessage(QtWarningMsg, context, QStringLiteral("before"));
    const std::weak_ptr<FileLogger> weak = currentFileLogger();
    releaseFileLogger();
    const std::shared_ptr<FileLogger> late = weak.lock();
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(LogTest::isOpenInThisProcess(data.file(QStringLiteral("log.txt"))));
    messageHandler(*late, QtWarningMsg, context, QStringLiteral("late"));
    routeMessage(QtWarningMsg, context, QStringLiteral("after"));
    EXPECT_EQ(fileLines(), QList<QByteArray>{"[warning] [orvena.main] before"});
    EXPECT_EQ(passed.size(), 2u);
}

TEST_F(Routing, MessagesOfQtsOwnMacrosTakeTheSameRoad)
{
    qCWarning(lcMain) << "from the main category";
    qInfo("plain %d", 42);
    EXPECT_EQ(fileLines(), (QList<QByteArray>{"[warning] [orvena.main] from the main category", "[info] plain 42"}));
}

// Eight threads log while a fatal message arrives: the fatal message is the file's last own
// line, the logger is released, and no thread reaches it afterwards (under the sanitizers no
// use after free either).
TEST_F(Routing, AFatalMessageClosesTheFileWhileOtherThreadsLog)
{
    std::atomic<int> written{0};
    std::atomic<bool> fatalDone{false};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i) {
                const bool after = fatalDone.load();
                qWarning("%s thread %d message %d", after ? "after" : "before", t, i);
                written.fetch_add(1);
            }
        });
    }
    while (written.load() < 2000)
        std::this_thread::yield();
    routeMessage(QtFatalMsg, QMessageLogContext(nullptr, 0, nullptr, "default"), QStringLiteral("the end"));
    fatalDone.store(true);
    EXPECT_EQ(currentFileLogger(), nullptr);
    const int atFatal = written.load();
    while (written.load() < atFatal + 2000)
        std::this_thread::yield();
    stop.store(true);
    for (std::thread& thread : threads)
        thread.join();

    const QList<QByteArray> lines = data.lines();
    ASSERT_FALSE(lines.isEmpty());
    bool sawFatal = false;
    for (const QByteArray& line : lines) {
        const QByteArray body = withoutTime(line);
        EXPECT_TRUE(body.startsWith("[warning] before thread") || body == "[fatal] the end") << body.constData();
        sawFatal = sawFatal || body == "[fatal] the end";
    }
    EXPECT_TRUE(sawFatal);
    const std::lock_guard lock(passedMutex);
    EXPECT_GE(passed.size(), static_cast<std::size_t>(atFatal + 2000));
}

// A process that ends through exit() with the logger still installed writes the pending
// summary and closes the file before the logging library goes (no use after free at exit).
TEST(LoggingAtExit, AProcessEndingWithoutShutDownStillWritesItsPendingRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from its start and finds the parent's folder in the
    // environment.
    const char* folderVariable = "VIZA_TEST_LOG_AT_EXIT";
    std::optional<QTemporaryDir> own;
    QString folder = qEnvironmentVariable(folderVariable);
    if (folder.isEmpty()) {
        own.emplace();
        folder = own->path();
        qputenv(folderVariable, folder.toLocal8Bit());
    }
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", folder.toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
    QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
    EXPECT_EXIT(
        {
            applyMessagePattern();
            installMessageHandler();
            setFileLogger(std::make_shared<FileLogger>());
            for (int i = 0; i < 3; ++i)
                qWarning("the same again");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    qunsetenv(folderVariable);
    qputenv("XDG_DATA_HOME", previous);

    QFile file(folder + QStringLiteral("/Vexalo/orvena VIZA/log/log.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.append(withoutTime(line));
    EXPECT_EQ(lines, (QList<QByteArray>{"[warning] the same again\r", "[warning] the same again [suppress 2 logs]\r"}));
}

TEST(LoggingRules, DebugIsOffEverywhereButInTheScriptCategory)
{
    applyFilterRules();
    QLoggingCategory js("js");
    const struct
    {
        const QLoggingCategory& category;
        bool debug, info, warning, critical;
    } cases[] = {
        {lcMain(), false, true, true, true},           {lcMorvex(), false, true, true, true},
        {lcIni(), false, true, true, true},            {lcPhoton(), false, true, true, true},
        {lcWinSystem(), false, true, true, true},      {lcViewport(), false, true, true, true},
        {lcApiDownloader(), false, true, true, true},  {lcApiUploader(), false, true, true, true},
        {lcPhotonVerbose(), false, false, false, false}, {js, true, true, true, true},
        {*QLoggingCategory::defaultCategory(), false, true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.category.isDebugEnabled(), c.debug) << c.category.categoryName();
        EXPECT_EQ(c.category.isInfoEnabled(), c.info) << c.category.categoryName();
        EXPECT_EQ(c.category.isWarningEnabled(), c.warning) << c.category.categoryName();
        EXPECT_EQ(c.category.isCriticalEnabled(), c.critical) << c.category.categoryName();
    }
    // A rule can still switch the viewport category like any other.
    QLoggingCategory::setFilterRules(QStringLiteral("orvena.viewport.debug=true"));
    EXPECT_TRUE(lcViewport().isDebugEnabled());
    QLoggingCategory::setFilterRules(QString());
}

} // namespace

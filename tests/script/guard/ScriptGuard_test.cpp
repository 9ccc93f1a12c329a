// A script that takes its program down, run in starts of a program of its own
// (script_guard_peer): the start it ends does so within the entry's limit and the watchdog's
// escalation, and is followed by one that leaves that script off and the others on, says why in
// the script console and the main window, and it stays off.
#include <chrono>
#include <optional>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "script/ScriptWatchdog.h"

namespace {

struct Start
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QJsonObject report;
    QByteArray errors;
};

class ScriptGuardTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    Start start(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QDir root(home.path());
        for (const char* folder : {"data", "config", "cache", "run"})
            root.mkpath(folder);
        QFile::setPermissions(root.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", root.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
        environment.insert("XDG_CACHE_HOME", root.filePath("cache"));
        environment.insert("XDG_RUNTIME_DIR", root.filePath("run"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LP_NUM_THREADS", "1");
        // The log's and the crash log's local times then never jump between two lines.
        environment.insert("TZ", "UTC");
        QProcess peer;
        peer.setProcessEnvironment(environment);
        peer.start(QStringLiteral(SCRIPT_GUARD_PEER), arguments);
        Start result;
        // Far beyond the watchdog's limits, for a loaded machine.
        result.finished = peer.waitForStarted(30000) && peer.waitForFinished(120000);
        if (!result.finished) {
            peer.kill();
            peer.waitForFinished(10000);
        }
        result.status = peer.exitStatus();
        result.code = peer.exitCode();
        result.errors = peer.readAllStandardError();
        for (const QByteArray& line : peer.readAllStandardOutput().split('\n')) {
            if (line.startsWith('{'))
                result.report = QJsonDocument::fromJson(line).object();
        }
        return result;
    }

    static bool enabled(const QJsonObject& report, const QString& name)
    {
        for (const QJsonValue& context : report.value("contexts").toArray()) {
            if (context.toObject().value("name").toString() == name)
                return context.toObject().value("enabled").toBool();
        }
        ADD_FAILURE() << "no script " << name.toStdString();
        return false;
    }

    QTemporaryDir home;
};

// The time of a line of the program's log ("[MM-dd HH:mm:ss] ...", to the second) or of the crash
// log's first line ("yyyy-MM-dd_HH-mm-ss.fffffff Crash!"), in a year of its own: the log's lines
// name none.
std::optional<QDateTime> stampOf(const QByteArray& line)
{
    QDate day;
    QTime time;
    if (line.startsWith('[') && line.size() > 16 && line.at(15) == ']') {
        day = QDate::fromString(QStringLiteral("2000-") + QString::fromLatin1(line.mid(1, 5)),
                                QStringLiteral("yyyy-MM-dd"));
        time = QTime::fromString(QString::fromLatin1(line.mid(7, 8)), QStringLiteral("HH:mm:ss"));
    } else if (line.size() > 27 && line.at(19) == '.') {
        day = QDate::fromString(QStringLiteral("2000-") + QString::fromLatin1(line.mid(5, 5)),
                                QStringLiteral("yyyy-MM-dd"));
        time = QTime::fromString(QString::fromLatin1(line.mid(11, 8)), QStringLiteral("HH-mm-ss"));
        time = time.addMSecs(line.mid(20, 3).toInt());
    }
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC);
}

// How long the start took from the peer's last line before its scripts were entered to its end
// (the watchdog's line, or the crash log's time), by the child's own clock: the same on a
// loaded machine as on an idle one.
std::optional<std::chrono::milliseconds> entryToEnd(const QDir& data, bool crashed)
{
    QFile log(data.filePath("log/log.txt"));
    if (!log.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no log";
        return std::nullopt;
    }
    std::optional<QDateTime> entered;
    std::optional<QDateTime> ended;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.contains("[script_guard_peer]"))
            entered = stampOf(line);
        else if (!crashed && line.contains("did not stop"))
            ended = stampOf(line);
    }
    if (crashed) {
        QFile crash(data.filePath("crash/crash.txt"));
        if (crash.open(QIODevice::ReadOnly))
            ended = stampOf(crash.readLine());
    }
    if (!entered || !ended) {
        ADD_FAILURE() << (entered ? "no time of the end" : "no time of the scripts' entry");
        return std::nullopt;
    }
    // A start over the turn of the year.
    if (*ended < *entered)
        ended = ended->addYears(1);
    return std::chrono::milliseconds(entered->msecsTo(*ended));
}

TEST_F(ScriptGuardTest, AScriptThatEndsItsStartIsOffAtTheNextAndStaysOffWhileTheOthersRun)
{
    enum End { Fault, Watchdog, Lives };
    struct Case
    {
        const char* name;
        const char* script;
        End end;
    };
    const char* const hugeLength = "{length: Math.pow(2, 53) - 1}";
    const Case cases[] = {
        {"a fault in a native call at the top level", "hooks.segfault();\n", Fault},
        {"a fault in a timer's callback", "Viza.setTimeout(0, function () { hooks.segfault() });\n", Fault},
        {"a copy over a huge length", "Array.prototype.copyWithin.call(%1, 0, 1);\n", Fault},
        {"a search that does not stop when interrupted", "Array.prototype.includes.call(%1, 1);\n", Watchdog},
        {"the same search in start", "function start() { Array.prototype.includes.call(%1, 1) }\n", Watchdog},
        // Cut off, but the program's own code it waited for is no script that never stops.
        {"a wait in the program's code past every limit", "function start() { hooks.busy(6000) }\n", Lives},
    };
    // An entry is interrupted at its limit and the process ended at the escalation after that.
    // The margin: two lines a second apart in the log's seconds can be almost two seconds apart,
    // and the watchdog looks at its entries in steps of a fraction of the limit.
    const std::chrono::milliseconds limit(1000);
    const std::chrono::milliseconds endedWithin =
        limit + Vexalo::Orvena::Framework::ScriptTimeLimits().escalation + std::chrono::milliseconds(2500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home.path()));

        const Start prepared = start({"prepare", "bad.js", "good.js"});
        ASSERT_TRUE(prepared.finished);
        ASSERT_EQ(prepared.code, 0) << prepared.errors.toStdString();
        const QDir scripts(prepared.report.value("scriptsDir").toString());
        QString bad = QString::fromLatin1(c.script);
        if (bad.contains("%1"))
            bad = bad.arg(hugeLength);
        for (const auto& [name, text] :
             {std::pair{"bad.js", bad}, std::pair{"good.js", QStringLiteral("frames = 0; function update() { ++frames }\n")}}) {
            QFile file(scripts.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }

        const Start run = start({"run", QString::number(limit.count())});
        ASSERT_TRUE(run.finished) << "the start never ended";
        if (c.end != Lives) {
            const auto took = entryToEnd(QDir(scripts.filePath("..")), c.end == Fault);
            ASSERT_TRUE(took);
            EXPECT_LE(took->count(), endedWithin.count()) << "the start ended so long after its scripts were entered";
        }
        if (c.end == Fault) {
            EXPECT_EQ(run.status, QProcess::CrashExit) << run.errors.toStdString();
        } else if (c.end == Watchdog) {
            EXPECT_EQ(run.status, QProcess::NormalExit);
            EXPECT_EQ(run.code, Vexalo::Orvena::Framework::ScriptWatchdog::runawayExitCode)
                << run.errors.toStdString();
            // On disk before the end, though the log is flushed only every few seconds.
            QFile log(QDir(scripts.filePath("..")).filePath("log/log.txt"));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(log.readAll().contains("bad.js did not stop")) << run.errors.toStdString();
        } else {
            EXPECT_EQ(run.status, QProcess::NormalExit);
            EXPECT_EQ(run.code, 0) << run.errors.toStdString();
        }

        const Start next = start({"run"});
        ASSERT_TRUE(next.finished);
        ASSERT_EQ(next.code, 0) << next.errors.toStdString();
        EXPECT_TRUE(enabled(next.report, "good.js"));
        const QJsonArray mainWindow = next.report.value("mainWindow").toArray();
        if (c.end == Lives) {
            EXPECT_TRUE(next.report.value("leftOff").toString().isEmpty());
            EXPECT_TRUE(enabled(next.report, "bad.js"));
            EXPECT_TRUE(mainWindow.isEmpty());
            continue;
        }
        EXPECT_TRUE(next.report.value("leftOff").toString().endsWith("/bad.js"));
        EXPECT_FALSE(enabled(next.report, "bad.js"));
        const QStringList paths = next.report.value("enabledPaths").toVariant().toStringList();
        EXPECT_EQ(paths, QStringList{scripts.filePath("good.js")});
        bool told = false;
        for (const QJsonValue& line : next.report.value("console").toArray())
            told = told || line.toString().contains("bad.js");
        EXPECT_TRUE(told) << "the script console does not say why";
        // The main window shows the console's line, once, in the interface's language, which
        // loads after the core that found the script was made.
        ASSERT_EQ(mainWindow.size(), 1) << "the main window was not told why";
        EXPECT_TRUE(mainWindow.at(0).toString().contains("bad.js"));
        EXPECT_TRUE(mainWindow.at(0).toString().startsWith("[translated] "))
            << mainWindow.at(0).toString().toStdString();
        EXPECT_TRUE(next.report.value("console").toArray().contains(mainWindow.at(0)));

        const Start later = start({"run"});
        ASSERT_TRUE(later.finished);
        ASSERT_EQ(later.code, 0) << later.errors.toStdString();
        EXPECT_TRUE(later.report.value("leftOff").toString().isEmpty());
        EXPECT_FALSE(enabled(later.report, "bad.js"));
        EXPECT_TRUE(enabled(later.report, "good.js"));
        EXPECT_TRUE(later.report.value("mainWindow").toArray().isEmpty());
    }
}

} // namespace

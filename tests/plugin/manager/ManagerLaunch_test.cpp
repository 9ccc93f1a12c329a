#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "ManagerFixture.h"
#include "core/settings/SettingsIni.h"

using namespace plugin_manager_test;

namespace {

// A plug-in program that writes the arguments it was started with, one a line, to <name>.args
// beside itself.
QString writeProgram(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Whether a process runs whose command line names the folder: a program started from it.
bool runsFrom(const QString& folder)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (isPid && command.open(QIODevice::ReadOnly) && command.readAll().contains(QFile::encodeName(folder)))
            return true;
    }
    return false;
}

QStringList startedWith(const QString& program, int waitMs)
{
    QFile args(program + ".args");
    (void)QTest::qWaitFor([&] { return args.exists(); }, waitMs);
    if (!args.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
}

ApiPluginRecord withProgram(const QString& token, const QString& path, bool enabled, bool autoStart)
{
    ApiPluginRecord r;
    r.token = token;
    r.name = QStringLiteral("Program ") + token.left(1);
    r.enabled = enabled;
    r.autoStart = autoStart;
    r.programPath = path;
    r.programHash = ApiPluginManager::programFileHash(path, QCryptographicHash::Sha256);
    return r;
}

} // namespace

TEST_F(ManagerTest, ListeningStartsTheEnabledAutoStartProgramsWithTheAdoptedPort)
{
    QTemporaryDir folder;
    const QString started = writeProgram(folder, "started.sh");
    const QString disabled = writeProgram(folder, "disabled.sh");
    const QString manual = writeProgram(folder, "manual.sh");
    const QString changed = writeProgram(folder, "changed.sh");
    manager->addPlugin(withProgram(QString(64, 'a'), started, true, true));
    manager->addPlugin(withProgram(QString(64, 'b'), disabled, false, true));
    manager->addPlugin(withProgram(QString(64, 'c'), manual, true, false));
    manager->addPlugin(withProgram(QString(64, 'd'), changed, true, true));
    ApiPluginRecord noProgram;
    noProgram.token = QString(64, 'e');
    noProgram.enabled = true;
    noProgram.autoStart = true;
    manager->addPlugin(noProgram);
    // The last program gains a line after it was registered; it would still run.
    {
        QFile file(changed);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("true\n");
    }
    LogCapture log;
    listen();

    const QStringList arguments = startedWith(started, 10000);
    EXPECT_EQ(arguments, (QStringList{"-l", "-p", QString::number(manager->port())}));
    EXPECT_NE(manager->port(), 0);
    EXPECT_TRUE(log.contains("Failed to launch plugin"));
    EXPECT_FALSE(log.contains(QString(64, 'd')));
    // Every program the listening started has run to its end (it writes its arguments before):
    // one started by mistake has left its file by now.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !runsFrom(folder.path()); }, 10000));
    for (const QString& program : {disabled, manual, changed})
        EXPECT_FALSE(QFile::exists(program + ".args")) << program.toStdString();

    // The launch button of the window starts the manual one.
    manager->launchPlugin(2);
    EXPECT_EQ(startedWith(manual, 10000).size(), 3);
}

TEST_F(ManagerTest, AProgramPathIsCheckedAndStoredAsTheFileItNames)
{
    listen();
    QString token;
    auto plugin = registered("Programs", &token);
    enable(token);
    QTemporaryDir folder;
    const QString program = writeProgram(folder, "real.sh");
    const QString link = folder.filePath("link.sh");
    ASSERT_TRUE(QFile::link(program, link));
    QFile plain(folder.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a program");
    plain.close();

    const auto announce = [&](const QString& path) {
        return answer(*plugin, request("RegisterPluginPath", {{"PluginPath", path}}));
    };
    struct Case
    {
        const char* what;
        QString path;
    };
    const Case refused[] = {
        {"relative", "real.sh"},
        {"missing", folder.filePath("missing.sh")},
        {"not executable", plain.fileName()},
        {"a folder", folder.path()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorType(announce(c.path)), "InvalidPluginPathError");
        EXPECT_TRUE(list->record(token).programPath.isEmpty());
    }

    const QJsonObject accepted = announce(link);
    EXPECT_EQ(accepted.value("Type").toString(), "Response") << plugin_test::text(accepted).toStdString();
    const ApiPluginRecord stored = list->record(token);
    EXPECT_EQ(stored.programPath, QFileInfo(program).canonicalFilePath());
    EXPECT_EQ(stored.programHash, ApiPluginManager::programFileHash(program, QCryptographicHash::Sha256));

    // Pointing the link elsewhere later changes nothing that is started.
    list->setAutoStart(token, true);
    EXPECT_EQ(announce(program).value("Type").toString(), "Response");
    EXPECT_TRUE(list->record(token).autoStart) << "same file, same digest";
    manager->launchPlugin(list->rowOf(token));
    EXPECT_EQ(startedWith(program, 10000).size(), 3);
}

// The stored plug-ins as an independent writer leaves them: the rows come back with their
// flags and icons, the port is applied before listening starts, and the exit writes them back.
class StoredPluginsTest : public ManagerTest
{
protected:
    StoredPluginsTest()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir().mkpath(QFileInfo(settingsIniPath()).path());
        QSettings ini(settingsIniPath(), QSettings::IniFormat);
        ini.setValue("pluginApiEnabled", true);
        ini.setValue("pluginApiPort", 0);
        ini.beginWriteArray("ApiPlugin");
        const char* names[] = {"First", "Second", "First again"};
        const QString tokens[] = {QString(64, 'f'), QString(64, 's'), QString(64, 'f')};
        for (int n = 0; n < 3; ++n) {
            ini.setArrayIndex(n);
            ini.setValue("token", tokens[n]);
            ini.setValue("name", names[n]);
            ini.setValue("developer", "Dev");
            ini.setValue("version", "3.1");
            ini.setValue("approved", n == 0);
            ini.setValue("enabled", n == 0);
            ini.setValue("isTrackingDevice", n == 1);
            if (n == 1) {
                QImage icon(2, 2, QImage::Format_ARGB32);
                icon.fill(Qt::blue);
                ini.setValue("icon", icon);
            }
        }
        ini.endArray();
    }
};

TEST_F(StoredPluginsTest, TheBindingRestoresTheRowsAndStartsListeningOnTheStoredPort)
{
    EXPECT_TRUE(manager->isListening());
    EXPECT_NE(manager->port(), 0);
    ASSERT_EQ(list->rowCount(), 2) << "a repeated token is dropped";
    const ApiPluginRecord first = list->recordAt(0);
    EXPECT_EQ(first.name, "First");
    EXPECT_TRUE(first.approved);
    EXPECT_TRUE(first.enabled);
    EXPECT_FALSE(first.connected);
    EXPECT_TRUE(first.apiVersion.isEmpty());
    EXPECT_TRUE(first.iconId.isEmpty());
    const ApiPluginRecord second = list->recordAt(1);
    EXPECT_TRUE(second.isTrackingDevice);
    EXPECT_FALSE(second.enabled);
    ASSERT_FALSE(second.iconId.isEmpty());
    EXPECT_EQ(core->imageProvider()->image(second.iconId).pixelColor(0, 0), QColor(Qt::blue));

    // The stored token connects without registering again.
    auto plugin = connect();
    ASSERT_TRUE(plugin);
    const QJsonObject answer = plugin->ask(request("EstablishConnection", {{"Token", first.token}, {"Name", "First"}}));
    EXPECT_TRUE(data(answer).value("Enabled").toBool());

    // The exit writes the rows back, in order, with the flags changed meanwhile.
    enable(second.token);
    core.reset();
    QSettings ini(settingsIniPath(), QSettings::IniFormat);
    EXPECT_NE(ini.value("pluginApiPort").toInt(), 0);
    ASSERT_EQ(ini.beginReadArray("ApiPlugin"), 2);
    ini.setArrayIndex(1);
    EXPECT_EQ(ini.value("token").toString(), second.token);
    EXPECT_TRUE(ini.value("enabled").toBool());
    EXPECT_EQ(ini.value("icon").value<QImage>().pixelColor(0, 0), QColor(Qt::blue));
}

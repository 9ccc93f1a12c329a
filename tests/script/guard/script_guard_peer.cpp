// One start of the live core with its scripts, as the program makes it, for the tests of a script
// that takes its process down: the test runs it in a home of its own, once per start.
//   script_guard_peer prepare <name>...   switch scripting and the named scripts of the
//                                         application scripts folder on; print the folder
//   script_guard_peer run [limit-ms]      load the scripts, make the first scene, run 30 frames,
//                                         print what became of the scripts and what the main
//                                         window was told as one JSON line, end
// Each start logs to the program's log file, log/log.txt of the data folder, in the program's
// line format; a line of the peer's own, on disk at once, marks where the scripts are entered.
// The scripts see `hooks`, whose segfault() faults at once, as a fault inside the engine would,
// and whose busy(ms) holds the script in the program's own code, as a slow load would.
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <spdlog/spdlog.h>

#include "app/crash/CrashHandler.h"
#include "app/logging/FileLogger.h"
#include "app/logging/LogLineFormat.h"
#include "app/logging/MessageRouting.h"
#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/settings/DataFolders.h"
#include "framework/FrameworkStartup.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/rooms/CollaborationManager.h"
#include "plugin/ApiPluginManager.h"
#include "qml/MainContext.h"
#include "qml/VizaGui.h"
#include "qml/script/ScriptDelegate.h"
#include "script/ScriptCalls.h"
#include "script/ScriptContext.h"
#include "script/ScriptDelegateInterface.h"
#include "script/ScriptLogPool.h"
#include "script/ScriptManager.h"
#include "script/ScriptWatchdog.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

class Hooks : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void segfault() { std::raise(SIGSEGV); }
    Q_INVOKABLE void busy(int ms)
    {
        Framework::scriptGuardedDo([ms] { QThread::msleep(static_cast<unsigned long>(ms)); });
    }
};

CoreParts upperParts()
{
    CoreParts parts;
    parts.collaborationManager = &createCollaborationManager;
    parts.apiPluginManager = &createApiPluginManager;
    parts.scriptManager = &createScriptManager;
    parts.collaborationReceiveSource = &createCollaborationReceiveSource;
    return parts;
}

// A line that stays on disk though the process ends the next moment: the time the scripts are
// entered, for the test that reads how soon a runaway entry ended the process.
void mark(const char* what)
{
    qInfo().noquote() << "[script_guard_peer]" << what;
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
}

// The interface's language, which the program loads after the core was made: the script
// manager's texts come back marked.
class MarkingTranslator final : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArrayView(context) != "Vexalo::Orvena::Viza::ScriptManager")
            return {};
        return QStringLiteral("[translated] ") + QString::fromUtf8(source);
    }
};

void print(const QJsonObject& report)
{
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int prepare(int count, char** names)
{
    QNetworkAccessManager network;
    VizaCore core(&network);
    ScriptManagerPort* scripts = core.scriptManagerPort();
    if (!scripts)
        return 3;
    QDir().mkpath(appScriptsDir());
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QDir(appScriptsDir()).filePath(QString::fromLocal8Bit(names[i])));
    // Kept by the core at its end, as the program keeps them.
    scripts->setEnabled(true);
    scripts->setEnabledScriptPaths(paths);
    print({{"scriptsDir", appScriptsDir()}});
    return 0;
}

int run(QApplication& app, int limitMs)
{
    if (limitMs > 0)
        Framework::ScriptWatchdog::setLimits(
            {std::chrono::milliseconds(limitMs), std::chrono::milliseconds(limitMs)});
    QNetworkAccessManager network;
    VizaCore core(&network);
    ScriptManagerPort* scripts = core.scriptManagerPort();
    if (!scripts)
        return 3;
    MarkingTranslator language;
    QCoreApplication::installTranslator(&language);
    Hooks hooks;
    QJSEngine::setObjectOwnership(&hooks, QJSEngine::CppOwnership);
    QObject::connect(scripts, &Framework::ScriptManager::appended, &hooks, [&hooks](Framework::ScriptContext* c) {
        if (QJSEngine* engine = c->engine())
            engine->globalObject().setProperty(QStringLiteral("hooks"), engine->newQObject(&hooks));
        // A script switched on is evaluated right after it is listed.
        mark(qPrintable(QStringLiteral("listing %1").arg(c->name())));
    });
    // The main window's side as the program sets it up: the GUI root with a window context per
    // scene, and the script delegate that shows a script's messages in the current one.
    QJsonArray told;
    Qml::VizaGui gui(&core, nullptr, false);
    ScriptDelegate delegate(&core, &gui);
    Framework::ScriptDelegateInterface::setInstance(&delegate);
    const auto listen = [&told](Qml::MainContext* context) {
        QObject::connect(context, &Qml::MainContext::userMessageChanged, context, [&told](const QString& message) {
            if (!message.isEmpty())
                told.append(message);
        });
    };
    for (Qml::MainContext* context : gui.findChildren<Qml::MainContext*>())
        listen(context);
    QObject::connect(&gui, &Qml::VizaGui::mainContextAdded, &gui, listen);

    core.initialLoad();
    mark("making the first scene, which starts the scripts");
    core.createInitialScene();

    int frames = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
        core.update(clock.nsecsElapsed());
        if (++frames >= 30)
            app.quit();
    });
    ticks.start(16);
    app.exec();

    QJsonArray contexts;
    for (const QPointer<Framework::ScriptContext>& c : scripts->contexts()) {
        if (c)
            contexts.append(QJsonObject{{"name", c->name()}, {"enabled", c->isEnabled()}});
    }
    QJsonArray console;
    Framework::ScriptLogPool* pool = Framework::ScriptLogPool::instance();
    for (int i = 0; i < pool->count(); ++i)
        console.append(pool->at(i).message);
    const auto* live = qobject_cast<ScriptManager*>(scripts);
    print({{"contexts", contexts},
           {"enabledPaths", QJsonArray::fromStringList(scripts->enabledScriptPaths())},
           {"leftOff", live ? live->scriptLeftOff() : QString()},
           {"console", console},
           {"mainWindow", told}});
    for (Scene* scene : core.scenes())
        core.removeScene(scene);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("script_guard"));
    std::setlocale(LC_NUMERIC, "C");
    // The program's own crash handler, which a fault passes through before the process ends.
    const QString crashes = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("crash");
    QDir().mkpath(crashes);
    setCrashDirectory(QFile::encodeName(crashes).constData());
    installCrashHandler();
    // The program's log file, line format and message handler, which also feeds the script
    // console.
    applyMessagePattern();
    setFileLogger(std::make_shared<FileLogger>());
    installMessageHandler();
    Framework::startFramework();
    CoreParts::install(upperParts());
    int status = 2;
    if (argc >= 2 && std::strcmp(argv[1], "prepare") == 0)
        status = prepare(argc - 2, argv + 2);
    else if (argc >= 2 && std::strcmp(argv[1], "run") == 0)
        status = run(app, argc >= 3 ? std::atoi(argv[2]) : 0);
    Framework::disposeFramework();
    shutDownLogging();
    return status;
}

#include "script_guard_peer.moc"

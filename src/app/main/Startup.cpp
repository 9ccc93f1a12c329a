#include "app/main/Startup.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimeZone>
#include <QWindow>
#include <spdlog/spdlog.h>

#include "app/ApplicationSetup.h"
#include "app/ClosedWindowMemory.h"
#include "app/CustomApplication.h"
#include "app/DisplayDelay.h"
#include "app/ExitCodes.h"
#include "app/ExposeEventInterceptor.h"
#include "app/FrameReport.h"
#include "app/FrameTimer.h"
#include "app/GpuPriority.h"
#include "app/ImageProvider.h"
#include "app/LayoutReport.h"
#include "app/QuitSignals.h"
#include "app/ScreenFit.h"
#include "app/StartupInformation.h"
#include "app/TranslationLoader.h"
#include "app/UploadManager.h"
#include "app/logging/FileLogger.h"
#include "app/logging/LoggingCategories.h"
#include "app/logging/MessageRouting.h"
#include "app/logging/MorvexLogHandler.h"
#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/profile/ProfileQueue.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "develop/DevTools.h"
#include "framework/FreedMemory.h"
#include "framework/FrameworkStartup.h"
#include "framework/rendering/FrameGate.h"
#include "framework/rendering/RhiTextureItem.h"
#include "framework/rendering/SceneRenderer.h"
#include "online/account/AccountManager.h"
#include "online/account/AccountServices.h"
#include "online/account/CredentialBackend.h"
#include "online/account/CredentialStore.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/content/DownloadManager.h"
#include "online/http/HttpRequest.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/rooms/CollaborationManager.h"
#include "online/rooms/RoomService.h"
#include "online/stt/SttManager.h"
#include "online/update/UpdateChecker.h"
#include "online/update/UpdateServices.h"
#include "online/voice/VvmDownloader.h"
#include "plugin/ApiPluginManager.h"
#include "qml/MainContext.h"
#include "qml/VizaGui.h"
#include "qml/script/ScriptDelegate.h"
#include "qtex/Splash.h"
#include "script/ScriptDelegateInterface.h"
#include "script/ScriptManager.h"
#include "tracking/camera/AnalyzerDisplayInfo.h"

namespace Vexalo::Orvena::Viza {

namespace {

// Whether a scene item under `item` drew a model in the frame being synchronised; the walk is
// safe only then, with the GUI thread waiting.
bool sceneDrewModel(const QQuickItem* item)
{
    if (const auto* scene = qobject_cast<const Framework::Rendering::RhiTextureItem*>(item)) {
        if (const Framework::Rendering::SceneRenderer* renderer = scene->sceneRenderer();
            renderer && renderer->modelsDrawn() > 0)
            return true;
    }
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [](const QQuickItem* child) { return sceneDrewModel(child); });
}

const QString mainWindowUrl = QStringLiteral("qrc:/qml/MainWindow.qml");
const QString signInWindowUrl = QStringLiteral("qrc:/qml/SignInWindow.qml");
const QString reauthDialogUrl = QStringLiteral("qrc:/qml/AccountReauthDialog.qml");

QString appDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// A forced end after a quit signal lets the log write out what it holds, as its own timer does
// every few seconds; not once the log is shut down and the logging library's state may be going.
std::atomic<bool> logFileOpen = false;

void flushLogFile()
{
    if (logFileOpen)
        spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
}

// The maker's services may be pointed elsewhere (a local stand-in) in the default settings
// store, group "services"; without an entry the shipped addresses stay.
void applyServiceAddresses()
{
    QSettings store;
    store.beginGroup(QStringLiteral("services"));
    AccountServices& account = accountServices();
    if (const QString url = store.value(QStringLiteral("signIn")).toString(); !url.isEmpty())
        account.signIn.production = url;
    if (const QString url = store.value(QStringLiteral("accountApi")).toString(); !url.isEmpty())
        account.accountApi.production = url;
    if (const QString url = store.value(QStringLiteral("accountWeb")).toString(); !url.isEmpty())
        account.accountWeb.production = url;
    if (const QString url = store.value(QStringLiteral("version")).toString(); !url.isEmpty())
        VersionChecker::versionService().productionUrl = url;
    if (const QString url = store.value(QStringLiteral("voiceData")).toString(); !url.isEmpty())
        VvmDownloader::setDataHost(url);
    if (const QString url = store.value(QStringLiteral("sttModel")).toString(); !url.isEmpty())
        SttManager::setModelHost(url);
    if (const int ms = store.value(QStringLiteral("sttModelTransferTimeoutMs")).toInt(); ms > 0)
        SttManager::setTransferTimeout(std::chrono::milliseconds(ms));
    if (const QString url = store.value(QStringLiteral("content")).toString(); !url.isEmpty())
        DownloadManager::setCatalogueBaseUrl(url);
    // Updates: the maintenance tool's repository, the release notes and the download page.
    UpdateServices& updates = updateServices();
    if (const QString url = store.value(QStringLiteral("updateRepository")).toString(); !url.isEmpty())
        updates.repository = url;
    if (const QString url = store.value(QStringLiteral("releaseNotes")).toString(); !url.isEmpty())
        updates.releaseNotes = url;
    if (const QString url = store.value(QStringLiteral("download")).toString(); !url.isEmpty())
        updates.download = url;
    // Tests shorten the wait after which a download that receives nothing fails.
    if (const int ms = store.value(QStringLiteral("contentTransferTimeoutMs")).toInt(); ms > 0)
        DownloadManager::setTransferTimeout(std::chrono::milliseconds(ms));
    // The file storage of shared models: its address, the access key every upload and remove
    // carries (never logged) and the further hosts whose object links are fetched.
    ModelUploader::StorageService& storage = ModelUploader::storageService();
    if (const QString url = store.value(QStringLiteral("storage")).toString(); !url.isEmpty())
        storage.productionUrl = url;
    if (const QString key = store.value(QStringLiteral("storageKey")).toString(); !key.isEmpty())
        storage.accessKey = key;
    if (store.contains(QStringLiteral("storageDownloadHosts")))
        storage.downloadHosts = store.value(QStringLiteral("storageDownloadHosts")).toStringList();
    // Hosts besides its own that a server may redirect any request to (a mirror, a CDN); a
    // redirect anywhere else is refused.
    if (store.contains(QStringLiteral("redirectHosts")))
        Http::setRedirectHosts(store.value(QStringLiteral("redirectHosts")).toStringList());
    store.endGroup();
    // The room service of co-streaming, group "rooms": which application this program is within
    // it and where its name server is.
    store.beginGroup(QStringLiteral("rooms"));
    Photon::RoomService& rooms = Photon::roomService();
    if (const QString id = store.value(QStringLiteral("appId")).toString(); !id.isEmpty())
        rooms.applicationId = id;
    if (const QString address = store.value(QStringLiteral("nameServer")).toString(); !address.isEmpty())
        rooms.nameServer = address;
}

void checkWindowPosition()
{
    QSettings store;
    store.beginGroup(QStringLiteral("mainWindow"));
    const QPoint saved(store.value(QStringLiteral("x"), 0).toInt(), store.value(QStringLiteral("y"), 0).toInt());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(saved))
            return;
    }
    qWarning() << "Outside Display!" << saved;
    QScreen* primary = QGuiApplication::primaryScreen();
    const QPoint moved = primary ? primary->availableGeometry().topLeft() + QPoint(100, 100) : QPoint(100, 100);
    qCDebug(lcMain) << "new pos" << moved;
    store.setValue(QStringLiteral("x"), moved.x());
    store.setValue(QStringLiteral("y"), moved.y());
}

CoreParts upperCoreParts()
{
    CoreParts parts;
    parts.collaborationManager = &createCollaborationManager;
    parts.apiPluginManager = &createApiPluginManager;
    parts.scriptManager = &createScriptManager;
    parts.collaborationReceiveSource = &createCollaborationReceiveSource;
    return parts;
}

struct StartState
{
    bool crashDetected = false;
    QString previousRun;
};

StartState detectUncleanShutdown(CustomApplication& app)
{
    StartState state;
    const QString folder = appDataFolder();
    if (!QDir().mkpath(folder)) {
        qWarning() << "Failed to create AppDataLocation:" << folder;
        return state;
    }
    const QString path = runningLockPath();
    QFile previous(path);
    if (previous.open(QIODevice::ReadOnly | QIODevice::Text)) {
        state.crashDetected = true;
        state.previousRun = QString::fromUtf8(previous.readAll()).trimmed();
    }
    previous.close();
    QFile lock(path);
    if (lock.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        lock.write(QStringLiteral("started=%1 version=%2 pid=%3")
                       .arg(QDateTime::currentDateTime().toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc()).toString(Qt::ISODate),
                            QCoreApplication::applicationVersion(), QString::number(QCoreApplication::applicationPid()))
                       .toUtf8());
    } else {
        qWarning() << "Failed to create lock file:" << path;
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [path] { QFile::remove(path); });
    return state;
}

void setUpLogging()
{
    try {
        qSetMessagePattern(QStringLiteral(
            "[%{time MM-dd HH:mm:ss}] [%{type}]%{if-category} [%{category}]%{endif} %{message}"));
        setFileLogger(std::make_shared<FileLogger>());
        logFileOpen = true;
        installMessageHandler();
    } catch (const std::exception&) {
        MessageBoxManager::showInitializationFailed();
    }
}

void reportPreviousCrash(const StartState& state)
{
    if (!state.crashDetected)
        return;
    qWarning() << "Previous session did not shut down cleanly (crash detected)";
    if (!state.previousRun.isEmpty())
        qWarning().noquote() << "  Previous session:" << state.previousRun;
    const QString crashLog = appDataFolder() + QStringLiteral("/log/crash.txt");
    if (QFile::exists(crashLog))
        qWarning().noquote() << "  Crash log:" << crashLog;
    else
        qWarning() << "  Crash log not found (crash may not have been captured)";
}

void finishSplash(QtEx::Splash& splash)
{
    if (!splash.isVisible())
        return;
    qCDebug(lcMain) << "スプラッシュ画面終了";
    splash.finish(nullptr);
}

// The main body between the application object and the end of the event loop; its objects
// go in the reverse order of their making.
int runMainBody(CustomApplication& app, const StartState& start)
{
    setUpLogging();
    // The stored sign-in is read on the credential store's thread while the program sets itself
    // up (the secret service answers in its own time); the start-up check takes what it read.
    // A first run, which clears the store first, reads nothing ahead.
    if (QFileInfo::exists(AccountManager::accountIniPath()))
        Keychain::prefetchChunkedPassword(AccountManager::refreshTokenKey);
    StartupVersions versions = currentStartupVersions();
    versions.logRoomVersions = &CollaborationManager::logVersions;
    writeStartupInformation(versions);
    reportPreviousCrash(start);

    // No window opens larger than its screen or partly off it.
    ScreenFit screenFit;

    qCDebug(lcMain) << "スプラッシュ画面表示開始";
    QtEx::Splash splash(QCoreApplication::applicationVersion());
    splash.setPixmap(QPixmap(QStringLiteral(":/widget/splash.png")));
    splash.show();

    QNetworkAccessManager network;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    applyServiceAddresses();
    qRegisterMetaType<Framework::AnalyzerDisplayInfo>();

    Vexalo::Morvex::Framework::MorvexFrameworkOption options;
    options.LogCallback = &morvexLogHandler;
    options.MinimumLogLevel = 1;
    Framework::startFramework(nullptr, options);

    CoreParts::install(upperCoreParts());
    VizaCore core(&network);
    Settings* settings = core.settings();
    if (start.crashDetected && settings && settings->gpuPriorityRealtimeEnabled()) {
        qInfo() << "Crash detected. Disabling gpuPriorityRealtimeEnabled for safety.";
        settings->setGpuPriorityRealtimeEnabled(false);
    }
    if (settings) {
        const auto applyPriority = [settings] {
            applyGpuSchedulingPriority(settings->gpuPriorityEnabled(), settings->gpuPriorityRealtimeEnabled());
        };
        applyPriority();
        QObject::connect(settings, &Settings::gpuPriorityEnabledChanged, &core, applyPriority);
        QObject::connect(settings, &Settings::gpuPriorityRealtimeEnabledChanged, &core, applyPriority);
    }
    Framework::setProfilingEnabled(true);

    AccountManager account(&network);
    if (UploadManager* uploads = core.uploadManager())
        uploads->setAccountManager(&account);

    Qml::VizaGui gui(&core, &account, start.crashDetected);
    qmlRegisterSingletonInstance("XWContext", 1, 0, "VizaGui", &gui);

    checkWindowPosition();

    VersionChecker::UpdateChecker updates;
    QObject::connect(&updates, &VersionChecker::UpdateChecker::infoReceived, &gui,
                     [&splash, &gui](VersionChecker::Status status, const QString& message, const QDateTime& date) {
                         if (status == VersionChecker::Status::Stable || status == VersionChecker::Status::Expired)
                             finishSplash(splash);
                         gui.updateCheckMessage(status, message, date);
                     });
    // The version service answers for the user's plan: the check asks with the plan of the
    // account document just applied.
    QObject::connect(&account, &AccountManager::accountInfoLoaded, &updates, [&updates, &account, &network] {
        updates.setPlanId(account.planId());
        updates.requestInfo(&network);
    });

    qCDebug(lcMain) << "Start main update timer. frame time:"
                    << (settings ? 1000 / FrameTimer::clampedRate(settings->animationFps()) : 0);
    // The frames run so far, for the program test's hook.
    qint64 framesRun = 0;
    FrameTimer frames([settings = QPointer<Settings>(settings)] { return settings ? settings->animationFps() : 60; },
                      [&core, &framesRun](std::int64_t now) {
                          core.update(now);
                          ++framesRun;
                      });
    frames.start();

    // The developer window (F12) outlives the engine, whose windows bind to it.
    std::unique_ptr<DevTools> devTools;
    QQmlApplicationEngine engine;
    startTestHooksIfAsked(&engine, [&framesRun] { return framesRun; });
    devTools = std::make_unique<DevTools>(&gui, &engine);
    engine.rootContext()->setContextProperty(QStringLiteral("devTools"), devTools.get());
    // Its log watch: the hook goes after the log's own handler, which it passes everything on to.
    installDeveloperMessageHook();
    if (ImageProvider* images = core.imageProvider())
        engine.addImageProvider(QStringLiteral("livecore"), images);

    TranslationLoader translations;
    if (settings) {
        QObject::connect(settings, &Settings::languageChanged, &engine, [&translations, &engine](const QString& key) {
            translations.load(key);
            engine.retranslate();
        });
        translations.load(settings->language());
    }

    const QUrl mainWindow(mainWindowUrl);
    bool firstWindow = true;
    // The one main window whose frames tell how old the stage on the screen is: the swaps of
    // two windows taken together would measure neither.
    QPointer<QQuickWindow> delayWindow;
    const auto windowCreated = [&core, &delayWindow](QObject* object, const QUrl& url) {
        if (!object || url.toString() != mainWindowUrl)
            return;
        auto* window = qobject_cast<QQuickWindow*>(object);
        reportFramesIfAsked(window, [window] { return sceneDrewModel(window->contentItem()); });
        DisplayDelay* delay = window && !delayWindow ? core.displayDelay() : nullptr;
        if (delay) {
            delayWindow = window;
            // How long the stage's frames take to the screen: both signals come on the render
            // thread, the first with the GUI thread waiting. The core outlives the engine and
            // its windows.
            QObject::connect(
                window, &QQuickWindow::afterSynchronizing, window, [delay] { delay->synchronized(); },
                Qt::DirectConnection);
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window,
                [delay] { delay->swapped(FrameTimer::steadyNanoseconds()); }, Qt::DirectConnection);
        }
        QObject::connect(object, SIGNAL(closed()), object, SLOT(deleteLater()));
        const QString name = object->objectName();
        QObject::connect(object, &QObject::destroyed, object,
                         [name] { qCDebug(lcMain).noquote() << QStringLiteral("%1(MainWindow.qml) deleted.").arg(name); });
    };
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, windowCreated);

    ScriptDelegate scriptDelegate(&core, &gui);
    Framework::ScriptDelegateInterface::setInstance(&scriptDelegate);
    // The core follows the scripts folder itself (a file dropped in or taken away).
    core.initialLoad();

    // The main window's types load on the engine's loader thread while the stored sign-in is
    // checked (the keyring and the account service answer in their own time), so the window
    // that follows a silent sign-in is made from types already loaded. Kept until the first
    // main window is made: the loader keeps the types it holds for as long as they are used.
    QPointer<QQmlComponent> mainWindowTypes =
        new QQmlComponent(&engine, mainWindow, QQmlComponent::Asynchronous, &engine);

    QObject::connect(&gui, &Qml::VizaGui::mainContextAdded, &engine,
                     [&engine, &mainWindow, &mainWindowTypes, &firstWindow, settings](Qml::MainContext* context) {
                         if (!context) {
                             qCritical() << "Null Main Context Added";
                             QCoreApplication::exit(ExitNullMainContext);
                             return;
                         }
                         qCDebug(lcMain) << "New Scene" << context->description();
                         const QString name = context->contextName();
                         QObject::connect(context, &QObject::destroyed, context, [name] {
                             qCDebug(lcMain).noquote() << QStringLiteral("%1 deleted.").arg(name);
                         });
                         engine.setInitialProperties({
                             {QStringLiteral("objectName"), QStringLiteral("RootWindow%1").arg(context->id())},
                             {QStringLiteral("contextId"), name},
                             {QStringLiteral("firstWindow"), firstWindow},
                         });
                         engine.load(mainWindow);
                         engine.setInitialProperties({});
                         if (mainWindowTypes)
                             mainWindowTypes->deleteLater();
                         emit context->stayOnTopChanged(settings && settings->staysOnTop());
                     });

    auto signInWindowOpen = std::make_shared<bool>(false);
    const auto showSignInWindow = [&engine, &account, signInWindowOpen] {
        if (*signInWindowOpen)
            return;
        const qsizetype before = engine.rootObjects().size();
        engine.setInitialProperties({{QStringLiteral("offline"), account.isStartupOffline()}});
        engine.load(QUrl(signInWindowUrl));
        engine.setInitialProperties({});
        if (engine.rootObjects().size() <= before)
            return;
        *signInWindowOpen = true;
        if (auto* window = qobject_cast<QWindow*>(engine.rootObjects().last())) {
            QObject::connect(window, &QWindow::visibleChanged, window, [window, signInWindowOpen](bool visible) {
                if (visible)
                    return;
                *signInWindowOpen = false;
                window->deleteLater();
            });
        }
    };
    QObject::connect(&account, &AccountManager::uiReady, &account, [&splash] { finishSplash(splash); });
    QObject::connect(&account, &AccountManager::signedIn, &account, [&core, &firstWindow] {
        if (!firstWindow && !core.scenes().isEmpty())
            return;
        core.createInitialScene();
        firstWindow = false;
        if (DownloadManager* downloads = core.downloadManager())
            downloads->requestVersionInfo();
    });
    QObject::connect(&account, &AccountManager::authenticationFailed, &account,
                     [&engine] { engine.load(QUrl(reauthDialogUrl)); });
    QObject::connect(&account, &AccountManager::loggedOut, &account, showSignInWindow);

    // Every window comes after this: on a software renderer each passes the frame gate.
    Framework::Rendering::serialiseWindowFramesOnSoftwareRenderer();

    qCDebug(lcMain) << "前回の認証情報をチェック開始(非同期)";
    account.startupCheck();

    quitIfSignalledBeforeLoop();
    blockGuiThreadIfAsked();
    const int result = app.exec();
    qInfo() << "Close Application: " << result;
    return result;
}

} // namespace

QString runningLockPath()
{
    return QDir::cleanPath(appDataFolder() + QDir::separator() + QStringLiteral("running.lock"));
}

QString instanceLockPath()
{
    return QDir::cleanPath(appDataFolder() + QDir::separator() + QStringLiteral("instance.lock"));
}

int runApplication(int argc, char** argv)
{
    Framework::keepFreedBlocksReturnable();
    // Before any thread or bus connection: without a session bus nothing of ours may start one.
    Keychain::preventSessionBusAutolaunch();
    preApplicationSetup();
    bool anotherInstance = false;
    const int result = exitCodeOfGuardedRun([&] {
        int code = ExitNormal;
        auto interceptor = std::make_unique<ExposeEventInterceptor>();
        {
            CustomApplication app(argc, argv);
            ClosedWindowMemory closedWindows;
            // A lock that goes with its process: a crashed instance never keeps the next one out.
            // running.lock, which must outlive a crash, is a separate file.
            QDir().mkpath(appDataFolder());
            auto instance = std::make_unique<QLockFile>(instanceLockPath());
            instance->setStaleLockTime(0);
            if (!instance->tryLock(0)) {
                qDebug() << "already running!";
                anotherInstance = true;
                return int(ExitAnotherInstance);
            }
            // A quit signal ends the program in order; a watchdog ends it when its GUI thread is
            // stuck. Settings are not saved then: they are the GUI thread's, and each change is
            // saved a second after it was made.
            QuitSignalOptions quit;
            quit.runningLock = runningLockPath();
            quit.logFile = QDir::cleanPath(appDataFolder() + QStringLiteral("/log/log.txt"));
            quit.flushLog = &flushLogFile;
            const std::unique_ptr<QSocketNotifier> quitSignals = watchQuitSignals(quit);
            const StartState start = detectUncleanShutdown(app);
            // The renderer is probed while the program sets itself up; runMainBody takes the
            // answer before the first window.
            Framework::Rendering::startRendererProbe();
            const auto probeDropped = qScopeGuard([] { Framework::Rendering::dropRendererProbe(); });
            code = runMainBody(app, start);
            instance.reset();
        }
        interceptor.reset();
        return code;
    });
    // A second instance leaves before it has set up anything.
    if (anotherInstance)
        return result;
    if (Framework::isFrameworkStarted())
        Framework::disposeFramework();
    if (endedByException(result))
        resetSettingsIni();
    qDebug() << "End Log";
    logFileOpen = false;
    shutDownLogging();
    return result;
}

} // namespace Vexalo::Orvena::Viza

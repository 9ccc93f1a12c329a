#include "develop/DevTools.h"

#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantMap>
#include <QtDebug>

#include "app/GpuPriority.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "develop/CpuUsage.h"
#include "develop/ItemDebugViewer.h"
#include "develop/LogListModel.h"
#include "develop/PerformanceList.h"
#include "develop/PerformanceStatistics.h"
#include "develop/SchedulingPriority.h"
#include "online/account/UrlOpener.h"
#include "online/model_uploader/SplitUploader.h"
#include "online/rooms/CollaborationManager.h"
#include "qml/MainContext.h"
#include "qml/VizaGui.h"
#include "qml/develop/ModelStructureTreeModel.h"
#include "qtex/Dialogs.h"
#include "qtex/GuiMessageHandler.h"
#include "qtex/MessagePool.h"
#include "tracking/mobile/MobileManager.h"

namespace Vexalo::Orvena::Viza {

namespace {

QPointer<DevTools> currentDevTools;
QString qmlFolderText = QStringLiteral("qrc:/qml/develop/");

// The pool the message hook fills, apart from the guarded pointer: the hook runs on any
// thread, and a QPointer may only be read on the object's own.
std::mutex hookMutex;
std::shared_ptr<QtEx::MessagePool> hookPool;
QtMessageHandler previousHandler = nullptr;

void developerMessageHook(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::shared_ptr<QtEx::MessagePool> pool;
    {
        const std::lock_guard lock(hookMutex);
        pool = hookPool;
    }
    if (pool)
        pool->add(type, context, message);
    // The log file and the console keep receiving everything.
    if (previousHandler)
        previousHandler(type, context, message);
}

QUrl developUrl(const char* file)
{
    return QUrl(qmlFolderText + QLatin1String(file));
}

// A resource URL exists when its file does; anything else is taken as present and left to the
// engine to report.
bool resourceExists(const QUrl& url)
{
    if (url.scheme() != QLatin1String("qrc"))
        return true;
    return QFileInfo::exists(QLatin1Char(':') + url.path());
}

void openFile(const QString& path)
{
    Oidc::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

struct DevTools::Impl
{
    explicit Impl(QObject* guiObject)
        : gui(qobject_cast<Qml::VizaGui*>(guiObject))
        , core(gui ? gui->vizaCore() : nullptr)
        , pool(std::make_shared<QtEx::MessagePool>())
    {
    }

    Settings* settings() const { return core ? core->settings() : nullptr; }
    CollaborationManager* collaboration() const { return core ? core->collaborationManager() : nullptr; }

    QPointer<Qml::VizaGui> gui;
    QPointer<VizaCore> core;
    QPointer<QQmlApplicationEngine> engine;
    QPointer<QtEx::GuiMessageHandler> handler;
    std::shared_ptr<QtEx::MessagePool> pool;
    QPointer<QQuickWindow> window;
    // A load of the window has been asked for and its object not yet seen.
    QMetaObject::Connection windowLoad;
    QTimer cpuTimer;
    QList<QPointer<QQuickWindow>> fpsWindows;
    bool detailLog = false;
};

DevTools::DevTools(QObject* gui, QQmlApplicationEngine* qmlEngine)
    : d(std::make_unique<Impl>(gui))
    , performance(new PerformanceList(this))
    , structureTree(new ModelStructureTreeModel(this))
{
    currentDevTools = this;
    d->engine = qmlEngine;
    new PerformanceStatistics(performance, this);
    auto* logList = new LogListModel(this);
    d->handler = new QtEx::GuiMessageHandler(this);
    connect(d->handler.data(), &QtEx::GuiMessageHandler::viewportLog, logList, &LogListModel::setLog);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new GlobalKeyFilter(this));
    d->handler->setMessagePool(d->pool);
    {
        const std::lock_guard lock(hookMutex);
        hookPool = d->pool;
    }
    connect(&d->cpuTimer, &QTimer::timeout, this, &DevTools::sampleCpu);
    d->cpuTimer.start(1000);

    connect(this, &DevTools::visibleChanged, this, [this](bool shown) {
        if (shown)
            openFpsCounters();
        else
            closeFpsCounters();
    });
    if (d->core) {
        connect(d->core.data(), &VizaCore::sceneAdded, this, &DevTools::openFpsCounters);
        connect(d->core.data(), &VizaCore::currentModelChanged, this, &DevTools::currentModelChanged);
    }
    if (d->engine)
        connect(d->engine.data(), &QQmlApplicationEngine::objectCreated, this, &DevTools::registerFpsCounter);
    if (Settings* settings = d->settings()) {
        connect(settings, &Settings::animationFpsChanged, this, &DevTools::animationFpsChanged);
        connect(settings, &Settings::physicsFpsChanged, this, &DevTools::physicsFpsChanged);
        connect(settings, &Settings::maskTextureSizeChanged, this, &DevTools::maskWidthChanged);
        connect(settings, &Settings::maskTextureSizeChanged, this, &DevTools::maskHeightChanged);
    }
}

DevTools::~DevTools()
{
    {
        const std::lock_guard lock(hookMutex);
        if (hookPool == d->pool)
            hookPool.reset();
    }
    if (currentDevTools == this)
        currentDevTools = nullptr;
    closeFpsCounters();
}

DevTools* DevTools::current()
{
    return currentDevTools.data();
}

void DevTools::setQmlFolder(const QString& folder)
{
    qmlFolderText = folder;
}

QString DevTools::qmlFolder()
{
    return qmlFolderText;
}

QObject* DevTools::qxVizaApp() const
{
    return d->core.data();
}

QObject* DevTools::qxVizaGui() const
{
    return d->gui.data();
}

QQmlApplicationEngine* DevTools::qmlEngine() const
{
    return d->engine.data();
}

QList<QObject*> DevTools::qmlRootObjects() const
{
    return d->engine ? d->engine->rootObjects() : QList<QObject*>();
}

bool DevTools::detailLog() const
{
    return d->detailLog;
}

void DevTools::setDetailLog(bool detail)
{
    if (detail == d->detailLog)
        return;
    d->detailLog = detail;
    qSetMessagePattern(detail ? QStringLiteral("%{if-category}%{category}: %{endif}%{message} %{file}:%{line}")
                              : QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));
    emit detailLogChanged(detail);
}

QObject* DevTools::photonLib() const
{
    CollaborationManager* collaboration = d->collaboration();
    return collaboration ? collaboration->roomClient() : nullptr;
}

QObject* DevTools::mobileNetworkManager() const
{
    return d->core ? d->core->mobileManager() : nullptr;
}

bool DevTools::visible() const
{
    return d->window && d->window->isVisible();
}

void DevTools::setVisible(bool shown)
{
    if (shown == visible())
        return;
    if (d->window) {
        if (shown)
            d->window->show();
        else
            d->window->close();
        return;
    }
    if (!shown || !d->engine || d->windowLoad)
        return;
    const QUrl url = developUrl("DevTools.qml");
    // Only the program's own window is ever loaded: nothing is taken from a folder outside it.
    if (!resourceExists(url)) {
        qWarning() << "Failed to load DevTools";
        return;
    }
    d->windowLoad = connect(d->engine.data(), &QQmlApplicationEngine::objectCreated, this,
                            [this](QObject* object, const QUrl&) { captureWindow(object); }, Qt::QueuedConnection);
    d->engine->setInitialProperties({});
    d->engine->load(url);
}

void DevTools::captureWindow(QObject* object)
{
    if (!object) {
        qWarning() << "Failed to load DevTools";
        disconnect(d->windowLoad);
        return;
    }
    if (object->objectName() != QLatin1String("DevTools"))
        return;
    disconnect(d->windowLoad);
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        qWarning() << "Failed to cast DevTools to QQuickWindow*";
        return;
    }
    d->window = window;
    connect(window, &QWindow::visibleChanged, this, &DevTools::visibleChanged);
    emit visibleChanged(true);
    window->raise();
}

QObject* DevTools::logModel() const
{
    return findChild<LogListModel*>();
}

QQuickWindow* DevTools::currentMainWindow() const
{
    if (!d->gui || !d->engine)
        return nullptr;
    for (QObject* object : d->engine->rootObjects()) {
        if (auto* window = qobject_cast<QQuickWindow*>(object))
            return window;
    }
    return nullptr;
}

QObject* DevTools::currentModel() const
{
    if (!d->core)
        return nullptr;
    Scene* scene = d->core->currentScene();
    return scene ? scene->currentModel() : nullptr;
}

QAbstractListModel* DevTools::performanceList() const
{
    return performance;
}

QAbstractItemModel* DevTools::modelStructureTree() const
{
    return structureTree;
}

void DevTools::setCpuUsage(const QString& text)
{
    if (text == cpuUsageText)
        return;
    cpuUsageText = text;
    emit cpuUsageChanged(text);
}

void DevTools::sampleCpu()
{
    const QString text = processCpuUsageSampler().sample();
    if (!text.isEmpty()) {
        cpuUsageText = text;
        emit cpuUsageChanged(text);
    }
}

QString DevTools::processSchedulingPriority() const
{
    return SchedulingPriority::name(*gpuSchedulingSystem());
}

int DevTools::animationFps() const
{
    Settings* settings = d->settings();
    return settings ? settings->animationFps() : 0;
}

void DevTools::setAnimationFps(int fps)
{
    if (Settings* settings = d->settings())
        settings->setAnimationFps(fps);
}

int DevTools::physicsFps() const
{
    Settings* settings = d->settings();
    return settings ? settings->physicsFps() : 0;
}

void DevTools::setPhysicsFps(int fps)
{
    if (Settings* settings = d->settings())
        settings->setPhysicsFps(fps);
}

int DevTools::maskWidth() const
{
    Settings* settings = d->settings();
    return settings ? settings->maskTextureSize().width() : 0;
}

void DevTools::setMaskWidth(int width)
{
    if (Settings* settings = d->settings()) {
        QSize size = settings->maskTextureSize();
        size.setWidth(width);
        settings->setMaskTextureSize(size);
    }
}

int DevTools::maskHeight() const
{
    Settings* settings = d->settings();
    return settings ? settings->maskTextureSize().height() : 0;
}

void DevTools::setMaskHeight(int height)
{
    if (Settings* settings = d->settings()) {
        QSize size = settings->maskTextureSize();
        size.setHeight(height);
        settings->setMaskTextureSize(size);
    }
}

QList<QQuickWindow*> DevTools::fpsWindows() const
{
    QList<QQuickWindow*> windows;
    for (const QPointer<QQuickWindow>& window : d->fpsWindows) {
        if (window)
            windows.append(window.data());
    }
    return windows;
}

std::shared_ptr<QtEx::MessagePool> DevTools::messagePool() const
{
    return d->pool;
}

void DevTools::update()
{
    if (d->handler)
        d->handler->flush();
}

void DevTools::openTree(QObject*)
{
    qWarning() << "No dev tools";
}

void DevTools::saveSettings()
{
    if (Settings* settings = d->settings())
        settings->save();
}

void DevTools::capture()
{
    qDebug() << "capture";
    if (!d->engine)
        return;
    Settings* settings = d->settings();
    // The screenshot folder, as the scene windows' own captures use it: the working directory
    // of a program started from the desktop is nowhere the user looks.
    QString folder = settings ? settings->screenshotDir() : QString();
    if (folder.isEmpty())
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
                     .filePath(QStringLiteral("orvena VIZA"));
    const QString fileName = QDir(folder).filePath(QStringLiteral("capture.png"));
    for (QObject* object : d->engine->rootObjects()) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (!window)
            continue;
        const QImage image = window->grabWindow();
        qDebug() << image;
        QDir().mkpath(folder);
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            continue;
        if (!image.save(&file, "PNG") || !file.commit()) {
            qWarning() << "Failed to save png.";
            continue;
        }
        qDebug() << fileName;
        openFile(fileName);
    }
}

void DevTools::openFocusChecker()
{
    qWarning() << "No dev tools.";
}

void DevTools::openHighlighter()
{
    qWarning() << "No dev tools.";
}

void DevTools::openInputEventPopup()
{
    qWarning() << "No dev tools.";
}

void DevTools::closeInputEventPopup()
{
    qWarning() << "No dev tools.";
}

void DevTools::openTextEditor()
{
    qWarning() << "No dev tools.";
}

void DevTools::openQtInfo()
{
    qWarning() << "No dev tools.";
}

void DevTools::openDefaultIni()
{
    const QSettings settings;
    qDebug() << settings.fileName();
    openFile(settings.fileName());
}

void DevTools::openItemAttachViewer()
{
    auto* viewer = new ItemDebugViewer(d->core);
    viewer->show();
}

void DevTools::hello()
{
    qDebug() << "hellooo";
}

QJSValue DevTools::evaluate(const QString& program)
{
    if (!d->engine)
        return {};
    return d->engine->evaluate(program, QString(), 1);
}

QJSValue DevTools::evaluateJs(const QUrl& url)
{
    qDebug() << "evaluateJs" << url;
    if (!d->engine)
        return {};
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open" << url;
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    return d->engine->evaluate(text, file.fileName(), 1);
}

QJSValue DevTools::evaluateQml(const QUrl& url)
{
    qDebug() << "evaluateQml" << url;
    if (d->engine) {
        d->engine->clearComponentCache();
        d->engine->load(url);
    }
    return {};
}

void DevTools::open()
{
    if (!d->gui)
        return;
    const QString path = QtEx::openFileName(QStringLiteral("open"), QString());
    d->gui->openFileUrl(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

QString DevTools::appDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString DevTools::tempDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

void DevTools::abort()
{
    qFatal("DevTools: the program was ended from the developer window");
}

void DevTools::forceDisconnect()
{
    if (!d->gui)
        return;
    for (Qml::MainContext* context : d->gui->findChildren<Qml::MainContext*>())
        context->setUserMessage(tr("コラボから強制切断されました【開発用】"), QString());
    if (CollaborationManager* collaboration = d->collaboration())
        collaboration->forceDisconnect();
}

void DevTools::dumpPhoton()
{
    if (CollaborationManager* collaboration = d->collaboration())
        collaboration->dumpServerInfo();
}

void DevTools::dumpUploader()
{
    CollaborationManager* collaboration = d->collaboration();
    if (!collaboration)
        return;
    if (ModelUploader::SplitUploader* uploader = collaboration->shareModelUploader())
        qDebug() << uploader;
}

void DevTools::dumpCollaboration()
{
    if (CollaborationManager* collaboration = d->collaboration())
        collaboration->dumpManagerInfo();
}

bool DevTools::increaseProcessSchedulingPriority()
{
    const bool changed = SchedulingPriority::increase(*gpuSchedulingSystem());
    if (changed)
        emit processSchedulingPriorityChanged();
    return changed;
}

bool DevTools::decreaseProcessSchedulingPriority()
{
    const bool changed = SchedulingPriority::decrease(*gpuSchedulingSystem());
    if (changed)
        emit processSchedulingPriorityChanged();
    return changed;
}

void DevTools::reloadProcessSchedulingPriority()
{
    emit processSchedulingPriorityChanged();
}

void DevTools::openFpsCounters()
{
    if (!visible() || !d->engine)
        return;
    const QUrl url = developUrl("FpsCounter.qml");
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (!window->objectName().startsWith(QLatin1String("RootWindow")))
            continue;
        bool counted = false;
        for (const QPointer<QQuickWindow>& counter : std::as_const(d->fpsWindows)) {
            if (counter && counter->property("target").value<QObject*>() == window)
                counted = true;
        }
        if (counted)
            continue;
        d->engine->setInitialProperties({{QStringLiteral("target"), QVariant::fromValue(static_cast<QObject*>(window))}});
        d->engine->load(url);
        d->engine->setInitialProperties({});
    }
}

void DevTools::registerFpsCounter(QObject* object, const QUrl& url)
{
    if (!object || url != developUrl("FpsCounter.qml"))
        return;
    auto* counter = qobject_cast<QQuickWindow*>(object);
    if (!counter)
        return;
    d->fpsWindows.append(counter);
    if (QObject* target = counter->property("target").value<QObject*>()) {
        connect(target, &QObject::destroyed, counter, [self = QPointer<DevTools>(this), counter] {
            if (self)
                self->d->fpsWindows.removeAll(QPointer<QQuickWindow>(counter));
            counter->close();
            counter->deleteLater();
        });
    }
}

void DevTools::closeFpsCounters()
{
    for (const QPointer<QQuickWindow>& counter : std::as_const(d->fpsWindows)) {
        if (counter) {
            counter->close();
            counter->deleteLater();
        }
    }
    d->fpsWindows.clear();
}

GlobalKeyFilter::GlobalKeyFilter(DevTools* tools)
    : devTools(tools)
{
}

bool GlobalKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!devTools || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = dynamic_cast<QKeyEvent*>(event);
    if (!key || key->key() != Qt::Key_F12 || key->isAutoRepeat())
        return QObject::eventFilter(watched, event);
    qDebug() << "DevTools Shortcut";
    devTools->setVisible(!devTools->visible());
    return true;
}

void installDeveloperMessageHook()
{
    static std::once_flag installed;
    std::call_once(installed, [] { previousHandler = qInstallMessageHandler(developerMessageHook); });
}

} // namespace Vexalo::Orvena::Viza

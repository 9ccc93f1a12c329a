#include "output/MediaManager.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QVideoSink>

#include "output/MediaDistributor.h"
#include "output/media/Capture.h"

namespace Media = Vexalo::Orvena::Viza::Media;

namespace {

// Drops the entries the rebuild no longer finds, and deletes their distributors: one out of
// reach of every stop would otherwise capture on for good.
template <typename Distributor>
void dropMissing(QHash<QString, QPointer<Distributor>>& table, QStringList& order, const QSet<QString>& listed)
{
    for (auto it = order.begin(); it != order.end();) {
        QPointer<Distributor> distributor = table.value(*it);
        if (listed.contains(*it) && distributor) {
            ++it;
            continue;
        }
        table.remove(*it);
        it = order.erase(it);
        delete distributor.data();
    }
}

} // namespace

MediaManager::MediaManager(QObject* parent)
    : QObject(parent)
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, &MediaManager::updateScreenDistributors);
        connect(app, &QGuiApplication::screenRemoved, this, &MediaManager::updateScreenDistributors);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &MediaManager::updateScreenDistributors);
    }
    updateScreenDistributors();
    updateWindowDistributors();
}

MediaManager::~MediaManager()
{
    // Every capture stops with its distributor.
    for (const QPointer<ScreenDistributor>& distributor : std::as_const(screens))
        delete distributor.data();
    for (const QPointer<WindowDistributor>& distributor : std::as_const(windows))
        delete distributor.data();
}

QString MediaManager::screenId(const QScreen* screen)
{
    if (!screen) {
        qWarning() << "screenId: null screen provided";
        return {};
    }
    return screenId(Media::ScreenInfo{screen->manufacturer(), screen->serialNumber(), screen->name(), {}, {}});
}

QString MediaManager::screenId(const Media::ScreenInfo& screen)
{
    const QString id = screen.manufacturer + screen.serialNumber;
    return id.isEmpty() ? screen.name : id;
}

void MediaManager::updateScreenDistributors()
{
    const QList<Media::ScreenInfo> listed = Media::applicationScreens();
    QSet<QString> ids;
    for (const Media::ScreenInfo& screen : listed)
        ids.insert(screenId(screen));
    dropMissing(screens, screenOrder, ids);
    for (const Media::ScreenInfo& screen : listed) {
        const QString id = screenId(screen);
        if (screens.contains(id))
            continue;
        screens.insert(id, new ScreenDistributor(screen));
        screenOrder.append(id);
    }
}

void MediaManager::updateWindowDistributors()
{
    const QList<Media::CapturableWindow> listed = Media::capturableWindows();
    QSet<QString> ids;
    for (const Media::CapturableWindow& window : listed)
        ids.insert(window.description());
    dropMissing(windows, windowOrder, ids);
    for (const Media::CapturableWindow& window : listed) {
        const QString id = window.description();
        if (windows.contains(id))
            continue;
        auto* distributor = new WindowDistributor(window);
        // A closed window leaves the table with its capture.
        connect(distributor, &WindowDistributor::windowGone, this, [this, id, distributor] {
            if (windows.value(id) != distributor)
                return;
            windows.remove(id);
            windowOrder.removeAll(id);
            distributor->deleteLater();
        });
        windows.insert(id, distributor);
        windowOrder.append(id);
    }
}

void MediaManager::stopCapture(QVideoSink* sink)
{
    stopScreenCapture(sink);
    stopWindowCapture(sink);
}

void MediaManager::startScreenCapture(QVideoSink* sink, const QString& screenId)
{
    stopScreenCapture(sink);
    qDebug() << "startScreenCapture" << sink << "for screenId:" << screenId;
    ScreenDistributor* distributor = screens.value(screenId);
    if (!distributor) {
        qWarning() << "startScreenCapture: no screen distributor found for screenId" << screenId;
        dump();
        return;
    }
    distributor->startCapture(sink);
}

void MediaManager::stopScreenCapture(QVideoSink* sink)
{
    qDebug() << "stopScreenCapture" << sink;
    for (const QString& id : std::as_const(screenOrder))
        if (ScreenDistributor* distributor = screens.value(id))
            distributor->stopCapture(sink);
}

QStringList MediaManager::capturableWindows()
{
    QStringList ids;
    for (const Media::CapturableWindow& window : Media::capturableWindows())
        if (!window.description().startsWith(QLatin1String("Window 0x")))
            ids.append(window.description());
    return ids;
}

void MediaManager::startWindowCapture(QVideoSink* sink, const QString& windowId)
{
    stopWindowCapture(sink);
    qDebug() << "startWindowCapture" << sink << "for windowId:" << windowId;
    if (!windows.contains(windowId))
        updateWindowDistributors();
    WindowDistributor* distributor = windows.value(windowId);
    if (!distributor) {
        qWarning() << "startWindowCapture: no window distributor found for windowId" << windowId;
        dump();
        return;
    }
    distributor->startCapture(sink);
}

void MediaManager::stopWindowCapture(QVideoSink* sink)
{
    qDebug() << "stopWindowCapture" << sink;
    for (const QString& id : std::as_const(windowOrder))
        if (WindowDistributor* distributor = windows.value(id))
            distributor->stopCapture(sink);
}

QStringList MediaManager::screenIds() const
{
    return screenOrder;
}

QStringList MediaManager::windowIds() const
{
    return windowOrder;
}

ScreenDistributor* MediaManager::screenDistributor(const QString& id) const
{
    return screens.value(id);
}

WindowDistributor* MediaManager::windowDistributor(const QString& id) const
{
    return windows.value(id);
}

void MediaManager::dump() const
{
    const auto sinksOf = [](const MediaDistributor* distributor) {
        for (const QPointer<QVideoSink>& sink : distributor->sinks())
            qInfo() << "      Video Sink:" << sink.data();
    };
    qDebug() << "MediaManager Info:";
    qDebug() << "  Screen Distributors:";
    for (const QString& id : screenOrder) {
        qDebug() << "    Screen ID:" << id;
        if (const ScreenDistributor* distributor = screens.value(id))
            sinksOf(distributor);
        else
            qDebug() << "      Distributor is null!";
    }
    qDebug() << "  Window Distributors:";
    for (const QString& id : windowOrder) {
        qDebug() << "    Window ID:" << id;
        if (const WindowDistributor* distributor = windows.value(id))
            sinksOf(distributor);
        else
            qDebug() << "      Distributor is null!";
    }
}

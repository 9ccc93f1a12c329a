#include "output/MediaDistributor.h"

#include <QDebug>

namespace Media = Vexalo::Orvena::Viza::Media;

namespace {

// A sink stands once in a list; entries compare by the sink they still point to.
bool holds(const QList<QPointer<QVideoSink>>& sinks, QVideoSink* sink)
{
    for (const QPointer<QVideoSink>& entry : sinks)
        if (entry.data() == sink)
            return true;
    return false;
}

void removeSink(QList<QPointer<QVideoSink>>& sinks, QVideoSink* sink)
{
    sinks.removeIf([sink](const QPointer<QVideoSink>& entry) { return entry.data() == sink; });
}

} // namespace

MediaDistributor::MediaDistributor(QObject* parent)
    : QObject(parent)
{}

MediaDistributor::~MediaDistributor() = default;

Media::CaptureSession* MediaDistributor::captureSession()
{
    if (!session) {
        session = new Media::CaptureSession(this);
        captureSink = new QVideoSink(this);
        session->setVideoSink(captureSink);
        connect(captureSink, &QVideoSink::videoFrameChanged, this, &MediaDistributor::fanOut);
    }
    return session;
}

bool MediaDistributor::attachSink(QVideoSink* sink)
{
    if (holds(videoSinks, sink)) {
        qWarning() << "startCapture: already capturing for" << sink;
        return false;
    }
    videoSinks.append(sink);
    return true;
}

void MediaDistributor::stopCapture(QVideoSink* sink)
{
    if (!holds(videoSinks, sink))
        return;
    removeSink(videoSinks, sink);
    if (!videoSinks.isEmpty())
        return;
    stopCapturing();
}

QList<QPointer<QVideoSink>> MediaDistributor::sinks() const
{
    return videoSinks;
}

void MediaDistributor::fanOut(const QVideoFrame& frame)
{
    for (auto entry = videoSinks.begin(); entry != videoSinks.end();) {
        if (QVideoSink* sink = entry->data()) {
            sink->setVideoFrame(frame);
            ++entry;
            continue;
        }
        qWarning() << "MediaDistributor: videoSink is null, removing";
        entry = videoSinks.erase(entry);
    }
    // Nobody sees this source any more: a capture kept running would copy it for nothing.
    if (videoSinks.isEmpty())
        stopCapturing();
}

ScreenDistributor::ScreenDistributor(const Media::ScreenInfo& screen, QObject* parent)
    : MediaDistributor(parent),
      screen(screen)
{}

ScreenDistributor::~ScreenDistributor()
{
    stopCapturing();
}

QString ScreenDistributor::screenName() const
{
    const Media::ScreenInfo info = screenCapture ? screenCapture->screen() : Media::ScreenInfo{};
    return info.name.isEmpty() ? QStringLiteral("unknown") : info.name;
}

bool ScreenDistributor::isCapturing() const
{
    return screenCapture && screenCapture->isActive();
}

void ScreenDistributor::startCapture(QVideoSink* sink)
{
    if (!screenCapture) {
        screenCapture = new Media::ScreenCapture(this);
        screenCapture->setScreen(screen);
        captureSession()->setScreenCapture(screenCapture);
    }
    if (!attachSink(sink))
        return;
    if (screenCapture->isActive())
        return;
    qInfo() << "startCapture: starting screen capture for" << screenName();
    screenCapture->setActive(true);
}

void ScreenDistributor::stopCapturing()
{
    if (!screenCapture || !screenCapture->isActive())
        return;
    qInfo() << "stopCapture: no video sinks left, stopping screen capture for" << screenName();
    screenCapture->setActive(false);
}

WindowDistributor::WindowDistributor(const Media::CapturableWindow& window, QObject* parent)
    : MediaDistributor(parent),
      window(window)
{}

WindowDistributor::~WindowDistributor()
{
    stopCapturing();
}

bool WindowDistributor::isCapturing() const
{
    return windowCapture && windowCapture->isActive();
}

void WindowDistributor::startCapture(QVideoSink* sink)
{
    if (!windowCapture) {
        windowCapture = new Media::WindowCapture(this);
        windowCapture->setWindow(window);
        captureSession()->setWindowCapture(windowCapture);
        connect(windowCapture, &Media::WindowCapture::windowGone, this, &WindowDistributor::windowGone);
    }
    if (!attachSink(sink))
        return;
    if (windowCapture->isActive())
        return;
    qInfo() << "startCapture: starting window capture for" << window.description();
    windowCapture->setActive(true);
}

void WindowDistributor::stopCapturing()
{
    if (!windowCapture || !windowCapture->isActive())
        return;
    qInfo() << "stopCapture: no video sinks left, stopping window capture for" << window.description();
    windowCapture->setActive(false);
}

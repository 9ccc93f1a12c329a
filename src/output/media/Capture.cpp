#include "output/media/Capture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstring>

#include "output/media/CaptureSession.h"

namespace Vexalo::Orvena::Viza::Media {

namespace {

struct Desktop
{
    std::shared_ptr<platform::capture::Source> source;
    std::function<QList<ScreenInfo>()> screens;
};

Desktop& desktop()
{
    static Desktop current;
    return current;
}

QList<ScreenInfo> qtScreens()
{
    QList<ScreenInfo> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        screens.append({screen->manufacturer(), screen->serialNumber(), screen->name(),
                        QRect((logical.topLeft() * ratio), logical.size() * ratio), screen});
    }
    return screens;
}

} // namespace

std::shared_ptr<platform::capture::Source> captureSource()
{
    if (!desktop().source)
        desktop().source = platform::capture::x11Source();
    return desktop().source;
}

QList<ScreenInfo> applicationScreens()
{
    return desktop().screens ? desktop().screens() : qtScreens();
}

QList<CapturableWindow> capturableWindows()
{
    QList<CapturableWindow> windows;
    for (const platform::capture::WindowInfo& info : captureSource()->windows())
        windows.append({info.id, QString::fromStdString(info.title)});
    return windows;
}

void setCaptureSourceForTesting(std::shared_ptr<platform::capture::Source> source,
                                std::function<QList<ScreenInfo>()> screens)
{
    desktop().source = std::move(source);
    desktop().screens = std::move(screens);
}

Capture::~Capture()
{
    // Stopped before the object goes, so no picture arrives for it.
    running.reset();
}

bool Capture::isActive() const
{
    return running != nullptr;
}

void Capture::setActive(bool active)
{
    if (active == isActive())
        return;
    if (active) {
        if (!captureSource()->isAvailable()) {
            qWarning() << "Capture: no desktop to capture (an X11 session is needed)";
            return;
        }
        running = begin();
        if (!running)
            return;
    } else {
        running.reset();
    }
    emit activeChanged(active);
}

void Capture::setSession(CaptureSession* value)
{
    session = value;
}

void Capture::deliver(const platform::capture::Picture& picture)
{
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0)
        return;
    // One copy into a video frame, made here on the capture's thread; every sink shares it.
    QVideoFrame frame(
        QVideoFrameFormat(QSize(picture.width, picture.height),
                          picture.opaque ? QVideoFrameFormat::Format_BGRX8888 : QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return;
    const std::size_t rowBytes = std::size_t(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(frame.bits(0) + std::ptrdiff_t(y) * frame.bytesPerLine(0),
                    picture.pixels + std::ptrdiff_t(y) * picture.stride, rowBytes);
    frame.unmap();
    QMetaObject::invokeMethod(
        this,
        [this, frame] {
            if (!isActive())
                return;
            if (QVideoSink* sink = session ? session->videoSink() : nullptr)
                sink->setVideoFrame(frame);
        },
        Qt::QueuedConnection);
}

ScreenInfo ScreenCapture::screen() const
{
    return info;
}

void ScreenCapture::setScreen(const ScreenInfo& screen)
{
    info = screen;
}

std::unique_ptr<platform::capture::Capture> ScreenCapture::begin()
{
    const QRect area = info.geometry;
    if (area.isEmpty())
        return nullptr;
    return captureSource()->captureArea({area.x(), area.y(), area.width(), area.height()},
                                        [this](const platform::capture::Picture& picture) { deliver(picture); });
}

CapturableWindow WindowCapture::window() const
{
    return target;
}

void WindowCapture::setWindow(const CapturableWindow& window)
{
    target = window;
}

std::unique_ptr<platform::capture::Capture> WindowCapture::begin()
{
    if (!target.isValid())
        return nullptr;
    return captureSource()->captureWindow(
        target.id(), [this](const platform::capture::Picture& picture) { deliver(picture); },
        [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    setActive(false);
                    emit windowGone();
                },
                Qt::QueuedConnection);
        });
}

} // namespace Vexalo::Orvena::Viza::Media

#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

#include "capture/CaptureSource.h"

class QScreen;

namespace Vexalo::Orvena::Viza::Media {

class CaptureSession;

// A screen as the captures know it: the texts its id is made of, and the part of the desktop it
// shows, in device pixels.
struct ScreenInfo
{
    QString manufacturer;
    QString serialNumber;
    QString name;
    QRect geometry;
    QPointer<QScreen> screen;
};

// Another program's window that can be captured.
class CapturableWindow
{
public:
    CapturableWindow() = default;
    CapturableWindow(quint32 id, QString description)
        : windowId(id),
          text(std::move(description))
    {}
    bool isValid() const { return windowId != 0; }
    quint32 id() const { return windowId; }
    QString description() const { return text; }

private:
    quint32 windowId = 0;
    QString text;
};

// The desktop the captures read, and the screens of the application. Tests give their own.
std::shared_ptr<platform::capture::Source> captureSource();
QList<ScreenInfo> applicationScreens();
QList<CapturableWindow> capturableWindows();
void setCaptureSourceForTesting(std::shared_ptr<platform::capture::Source> source,
                                std::function<QList<ScreenInfo>()> screens = {});

// What screen and window captures share: switched on and off, their pictures go to the video
// sink of the session they are attached to, on the GUI thread.
class Capture : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Capture() override;

    bool isActive() const;
    void setActive(bool active);
    void setSession(CaptureSession* session);

signals:
    void activeChanged(bool active);

protected:
    virtual std::unique_ptr<platform::capture::Capture> begin() = 0;
    // Hands one picture to the session's sink; safe to call from the capture's thread.
    void deliver(const platform::capture::Picture& picture);

private:
    QPointer<CaptureSession> session;
    std::unique_ptr<platform::capture::Capture> running;
};

// Captures a screen's part of the desktop.
class ScreenCapture : public Capture
{
    Q_OBJECT
public:
    using Capture::Capture;
    ScreenInfo screen() const;
    void setScreen(const ScreenInfo& screen);

protected:
    std::unique_ptr<platform::capture::Capture> begin() override;

private:
    ScreenInfo info;
};

// Captures another program's window; windowGone() says it was closed (the capture stops).
class WindowCapture : public Capture
{
    Q_OBJECT
public:
    using Capture::Capture;
    CapturableWindow window() const;
    void setWindow(const CapturableWindow& window);

signals:
    void windowGone();

protected:
    std::unique_ptr<platform::capture::Capture> begin() override;

private:
    CapturableWindow target;
};

} // namespace Vexalo::Orvena::Viza::Media

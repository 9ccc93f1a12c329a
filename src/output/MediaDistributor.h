#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVideoSink>

#include "output/media/Capture.h"
#include "output/media/CaptureSession.h"

// One source captured once for any number of video sinks: every frame of its capture goes to
// each sink attached to it, the same frame for all.
class MediaDistributor : public QObject
{
    Q_OBJECT
public:
    explicit MediaDistributor(QObject* parent = nullptr);
    ~MediaDistributor() override;

    // The sinks attached, in the order they came; gone ones read as null until the next frame.
    QList<QPointer<QVideoSink>> sinks() const;
    // Detaches the sink; the capture stops with the last one.
    void stopCapture(QVideoSink* sink);

protected:
    // Attaches the sink; false (and a warning) when it is attached already.
    bool attachSink(QVideoSink* sink);
    // Switches the capture off; what the source calls it is for the log.
    virtual void stopCapturing() = 0;
    // The capture's session with its sink, made with the first capture: a video sink loads the
    // multimedia backend, which the program's start need not wait for with every screen and
    // window that might be captured one day.
    Vexalo::Orvena::Viza::Media::CaptureSession* captureSession();

    QList<QPointer<QVideoSink>> videoSinks;

private:
    void fanOut(const QVideoFrame& frame);

    QPointer<Vexalo::Orvena::Viza::Media::CaptureSession> session;
    QPointer<QVideoSink> captureSink;
};

class ScreenDistributor : public MediaDistributor
{
    Q_OBJECT
public:
    ScreenDistributor(const Vexalo::Orvena::Viza::Media::ScreenInfo& screen, QObject* parent = nullptr);
    ~ScreenDistributor() override;

    void startCapture(QVideoSink* sink);
    bool isCapturing() const;

protected:
    void stopCapturing() override;

private:
    QString screenName() const;

    QPointer<Vexalo::Orvena::Viza::Media::ScreenCapture> screenCapture;
    Vexalo::Orvena::Viza::Media::ScreenInfo screen;
};

class WindowDistributor : public MediaDistributor
{
    Q_OBJECT
public:
    WindowDistributor(const Vexalo::Orvena::Viza::Media::CapturableWindow& window, QObject* parent = nullptr);
    ~WindowDistributor() override;

    void startCapture(QVideoSink* sink);
    bool isCapturing() const;

signals:
    // The window was closed; its capture has stopped.
    void windowGone();

protected:
    void stopCapturing() override;

private:
    QPointer<Vexalo::Orvena::Viza::Media::WindowCapture> windowCapture;
    Vexalo::Orvena::Viza::Media::CapturableWindow window;
};

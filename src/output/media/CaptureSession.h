#pragma once
#include <QObject>
#include <QPointer>

class QAudioInput;
class QVideoSink;

namespace Vexalo::Orvena::Viza::Media {

class MediaRecorder;
class ScreenCapture;
class VideoFrameInput;
class WindowCapture;

// Ties a recording to its inputs (pushed pictures and, when set, a microphone), or a screen or
// window capture to the sink that receives its pictures.
class CaptureSession : public QObject
{
    Q_OBJECT
public:
    explicit CaptureSession(QObject* parent = nullptr);
    ~CaptureSession() override;

    QAudioInput* audioInput() const;
    void setAudioInput(QAudioInput* input);
    VideoFrameInput* videoFrameInput() const;
    void setVideoFrameInput(VideoFrameInput* input);
    MediaRecorder* recorder() const;
    void setRecorder(MediaRecorder* recorder);
    ScreenCapture* screenCapture() const;
    void setScreenCapture(ScreenCapture* capture);
    WindowCapture* windowCapture() const;
    void setWindowCapture(WindowCapture* capture);
    QVideoSink* videoSink() const;
    void setVideoSink(QVideoSink* sink);

private:
    QPointer<QAudioInput> audio;
    QPointer<VideoFrameInput> video;
    QPointer<MediaRecorder> mediaRecorder;
    QPointer<ScreenCapture> screen;
    QPointer<WindowCapture> window;
    QPointer<QVideoSink> sink;
};

} // namespace Vexalo::Orvena::Viza::Media

#pragma once
#include <QObject>
#include <QPointer>

class QAudioInput;

namespace Vexalo::Orvena::Viza::Media {

class MediaRecorder;
class VideoFrameInput;

// Ties a recording to its inputs: pushed pictures and, when set, a microphone.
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

private:
    QPointer<QAudioInput> audio;
    QPointer<VideoFrameInput> video;
    QPointer<MediaRecorder> mediaRecorder;
};

} // namespace Vexalo::Orvena::Viza::Media

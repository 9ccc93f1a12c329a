#include "output/media/CaptureSession.h"

#include <QAudioInput>
#include <QVideoSink>

#include "output/media/Capture.h"
#include "output/media/MediaRecorder.h"
#include "output/media/VideoFrameInput.h"

namespace Vexalo::Orvena::Viza::Media {

CaptureSession::CaptureSession(QObject* parent)
    : QObject(parent)
{}

CaptureSession::~CaptureSession() = default;

QAudioInput* CaptureSession::audioInput() const
{
    return audio;
}

void CaptureSession::setAudioInput(QAudioInput* input)
{
    audio = input;
}

VideoFrameInput* CaptureSession::videoFrameInput() const
{
    return video;
}

void CaptureSession::setVideoFrameInput(VideoFrameInput* input)
{
    video = input;
}

MediaRecorder* CaptureSession::recorder() const
{
    return mediaRecorder;
}

void CaptureSession::setRecorder(MediaRecorder* recorder)
{
    if (mediaRecorder && mediaRecorder != recorder)
        mediaRecorder->setCaptureSession(nullptr);
    mediaRecorder = recorder;
    if (recorder)
        recorder->setCaptureSession(this);
}

ScreenCapture* CaptureSession::screenCapture() const
{
    return screen;
}

void CaptureSession::setScreenCapture(ScreenCapture* capture)
{
    screen = capture;
    if (capture)
        capture->setSession(this);
}

WindowCapture* CaptureSession::windowCapture() const
{
    return window;
}

void CaptureSession::setWindowCapture(WindowCapture* capture)
{
    window = capture;
    if (capture)
        capture->setSession(this);
}

QVideoSink* CaptureSession::videoSink() const
{
    return sink;
}

void CaptureSession::setVideoSink(QVideoSink* value)
{
    sink = value;
}

} // namespace Vexalo::Orvena::Viza::Media

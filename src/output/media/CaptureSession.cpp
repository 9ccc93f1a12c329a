#include "output/media/CaptureSession.h"

#include <QAudioInput>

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

} // namespace Vexalo::Orvena::Viza::Media

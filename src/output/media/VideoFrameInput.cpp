#include "output/media/VideoFrameInput.h"

#include "output/media/Encoder.h"

namespace Vexalo::Orvena::Viza::Media {

VideoFrameInput::VideoFrameInput(QObject* parent)
    : QObject(parent)
{}

VideoFrameInput::~VideoFrameInput() = default;

bool VideoFrameInput::sendVideoFrame(const VideoFrame& frame)
{
    Encoder* current = encoder;
    return current && frame.isValid() && current->offerFrame(frame);
}

void VideoFrameInput::setEncoder(Encoder* next)
{
    disconnect(ready);
    encoder = next;
    if (next)
        ready = connect(next, &Encoder::readyForFrame, this, &VideoFrameInput::readyToSendVideoFrame);
}

} // namespace Vexalo::Orvena::Viza::Media

#pragma once
#include "output/media/VideoFrame.h"
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza::Media {

class Encoder;

// Pictures pushed into a recording: refused while the encoder's queue is full, with
// readyToSendVideoFrame() once it has room again.
class VideoFrameInput : public QObject
{
    Q_OBJECT
public:
    explicit VideoFrameInput(QObject* parent = nullptr);
    ~VideoFrameInput() override;

    // False while nothing records or the queue is full.
    bool sendVideoFrame(const VideoFrame& frame);

    // The recording that takes the pictures, or none.
    void setEncoder(Encoder* encoder);

signals:
    void readyToSendVideoFrame();

private:
    QPointer<Encoder> encoder;
    QMetaObject::Connection ready;
};

} // namespace Vexalo::Orvena::Viza::Media

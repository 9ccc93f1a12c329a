#pragma once
#include <QImage>

namespace Vexalo::Orvena::Viza::Media {

// A picture pushed into a recording with the time it covers, in microseconds from the start.
// It shares the picture's pixels instead of copying them into a video buffer, so handing a
// frame over costs the window nothing.
class VideoFrame
{
public:
    VideoFrame() = default;
    explicit VideoFrame(QImage image)
        : picture(std::move(image))
    {}

    bool isValid() const { return !picture.isNull(); }
    const QImage& image() const { return picture; }
    qint64 startTime() const { return start; }
    void setStartTime(qint64 time) { start = time; }
    qint64 endTime() const { return end; }
    void setEndTime(qint64 time) { end = time; }

private:
    QImage picture;
    qint64 start = 0;
    qint64 end = 0;
};

} // namespace Vexalo::Orvena::Viza::Media

#pragma once

#include <functional>

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QVideoFrame>

class QVideoSink;

namespace Vexalo::Orvena::QtEx {

// Turns the frames a video sink shows into pictures on a thread of its own. The media
// back-end ends a playback whose frames the main thread does not take up within a fraction
// of a second, and the first conversion on a display sets up GPU pipelines, which took
// longer than that with software GL: the file then failed as invalid media. Only the newest
// frame waits its turn; one that comes while another is converted takes its place, so a
// slow conversion skips frames rather than falling behind.
class VideoFrameConverter : public QObject
{
    Q_OBJECT
public:
    // Runs on the converting thread; a null picture is not passed on.
    using Conversion = std::function<QImage(const QVideoFrame&)>;

    VideoFrameConverter(QVideoSink* sink, Conversion conversion, QObject* parent = nullptr);
    ~VideoFrameConverter() override;

    // Taken from the next frame on.
    void setConversion(Conversion conversion);

signals:
    // Emitted on the converting thread: receivers on other threads get it queued.
    void converted(QImage image);

private:
    void take(const QVideoFrame& frame);
    void convertPending();

    QThread m_thread;
    QObject* m_worker = nullptr;
    QMutex m_mutex;
    Conversion m_conversion;
    QVideoFrame m_pending;
    bool m_scheduled = false;
    bool m_closing = false;
};

} // namespace Vexalo::Orvena::QtEx

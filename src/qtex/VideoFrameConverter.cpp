#include "qtex/VideoFrameConverter.h"

#include <utility>

#include <QMutexLocker>
#include <QVideoSink>

namespace Vexalo::Orvena::QtEx {

VideoFrameConverter::VideoFrameConverter(QVideoSink* sink, Conversion conversion, QObject* parent)
    : QObject(parent), m_conversion(std::move(conversion))
{
    m_thread.setObjectName(QStringLiteral("video frames"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    connect(sink, &QVideoSink::videoFrameChanged, this, &VideoFrameConverter::take);
}

VideoFrameConverter::~VideoFrameConverter()
{
    // A conversion under way ends first; a frame still waiting is not converted.
    {
        QMutexLocker lock(&m_mutex);
        m_closing = true;
        m_pending = QVideoFrame();
    }
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void VideoFrameConverter::setConversion(Conversion conversion)
{
    QMutexLocker lock(&m_mutex);
    m_conversion = std::move(conversion);
}

void VideoFrameConverter::take(const QVideoFrame& frame)
{
    QMutexLocker lock(&m_mutex);
    if (m_closing)
        return;
    m_pending = frame;
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(m_worker, [this] { convertPending(); }, Qt::QueuedConnection);
}

void VideoFrameConverter::convertPending()
{
    QVideoFrame frame;
    Conversion conversion;
    {
        QMutexLocker lock(&m_mutex);
        frame = std::exchange(m_pending, QVideoFrame());
        m_scheduled = false;
        conversion = m_conversion;
    }
    if (!conversion || !frame.isValid())
        return;
    QImage image = conversion(frame);
    if (!image.isNull())
        emit converted(std::move(image));
}

} // namespace Vexalo::Orvena::QtEx

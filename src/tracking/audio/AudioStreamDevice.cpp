#include "tracking/audio/AudioStreamDevice.h"

#include <algorithm>
#include <cstring>

namespace Vexalo::Orvena::Audio {

AudioStreamDevice::AudioStreamDevice() = default;

AudioStreamDevice::~AudioStreamDevice() = default;

bool AudioStreamDevice::isSequential() const
{
    return true;
}

qint64 AudioStreamDevice::bytesAvailable() const
{
    qint64 left = 0;
    {
        QMutexLocker lock(&m_lock);
        left = m_data.size() - m_position;
    }
    return left + QIODevice::bytesAvailable();
}

qint64 AudioStreamDevice::taken() const
{
    QMutexLocker lock(&m_lock);
    return m_taken;
}

void AudioStreamDevice::setData(const QByteArray& bytes)
{
    {
        QMutexLocker lock(&m_lock);
        m_data = bytes;
        m_position = 0;
    }
    emit readyRead();
}

void AudioStreamDevice::clear()
{
    QMutexLocker lock(&m_lock);
    m_data.clear();
    m_position = 0;
}

qint64 AudioStreamDevice::readData(char* data, qint64 maxSize)
{
    QMutexLocker lock(&m_lock);
    if (m_position >= m_data.size() || maxSize <= 0)
        return 0;
    const qint64 n = std::min<qint64>(maxSize, m_data.size() - m_position);
    std::memcpy(data, m_data.constData() + m_position, std::size_t(n));
    m_position += n;
    m_taken += n;
    return n;
}

qint64 AudioStreamDevice::writeData(const char*, qint64)
{
    return -1;
}

} // namespace Vexalo::Orvena::Audio

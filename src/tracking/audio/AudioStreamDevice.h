#pragma once
#include <QByteArray>
#include <QIODevice>

namespace Vexalo::Orvena::Audio {

// One block of PCM bytes for an audio sink in pull mode: read-only and sequential. Its end
// reads as 0 bytes (never -1), so the sink goes idle instead of stopping with an error.
class AudioStreamDevice : public QIODevice
{
    Q_OBJECT
public:
    AudioStreamDevice();
    ~AudioStreamDevice() override;

    bool isSequential() const override;
    qint64 bytesAvailable() const override;

    void setData(const QByteArray& bytes);
    void clear();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray m_data;
    qint64 m_position = 0;
};

} // namespace Vexalo::Orvena::Audio

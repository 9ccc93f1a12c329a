// Synthesized speech comes from an outside library: any bytes are either refused with a
// warning or give a format and PCM that divide into whole frames, and the adaptation helpers
// take whatever PCM comes through.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QtGlobal>

#include "tracking/audio/WavReader.h"

namespace {

void silent(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(silent), true);
    (void)quiet;
    const QByteArray wav = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QAudioFormat format;
    QByteArray pcm;
    if (!Vexalo::Orvena::Audio::readWav(wav, format, pcm))
        return 0;
    const int frame = format.channelCount() * format.bytesPerSample();
    if (format.sampleRate() <= 0 || frame <= 0 || pcm.isEmpty() || pcm.size() % frame != 0 || pcm.size() > qsizetype(size))
        __builtin_trap();
    if (format.sampleFormat() == QAudioFormat::Int16 && format.channelCount() == 1) {
        const QByteArray up = Vexalo::Orvena::Audio::upsample2x(pcm);
        if (up.size() != pcm.size() * 2 || Vexalo::Orvena::Audio::monoToStereo(up).size() != up.size() * 2)
            __builtin_trap();
    }
    return 0;
}

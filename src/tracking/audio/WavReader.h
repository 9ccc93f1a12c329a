#pragma once
// Synthesized speech arrives as whole WAV files in memory; these read them and fit mono 16-bit
// speech to output devices that refuse it. All functions are pure and thread-safe.
#include <QAudioFormat>
#include <QByteArray>

namespace Vexalo::Orvena::Audio {

// Integer PCM of 8, 16 or 32 bits from a RIFF/WAVE file. On false one warning says why, and
// the outputs may hold partial values that must not be used.
bool readWav(const QByteArray& wav, QAudioFormat& format, QByteArray& pcm);

// 16-bit mono at twice the rate: the even outputs are the input, the odd ones an 8-tap
// half-band interpolation (missing neighbours at the ends count as 0).
QByteArray upsample2x(const QByteArray& pcm);
// 16-bit mono as 16-bit stereo with the same sample on both sides.
QByteArray monoToStereo(const QByteArray& pcm);

} // namespace Vexalo::Orvena::Audio

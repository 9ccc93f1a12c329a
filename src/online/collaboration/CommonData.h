#pragma once
#include <QList>
#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

namespace Collaboration {

// What a collaboration frame carries: a shared model's state or the 78 tracking values.
enum class FrameType : qint32 { Model = 0, Tracking = 1, None = 2 };

// A value over [minimum, maximum] as one of 65536 steps from -32768 to 32767; NaN and values
// below the range give -32768, values above it 32767.
qint16 quantize(float value, float minimum, float maximum);
// quantize() for `count` values at once, each over [minimum[i], minimum[i] + range[i]] where
// range[i] is maximum - minimum: the same steps, several values per instruction.
void quantize(const float* values, const float* minimum, const float* range, qint16* out, qsizetype count);
// The same over [minimum[i], maximum[i]], as the model's own arrays give the ranges.
void quantizeBetween(const float* values, const float* minimum, const float* maximum, qint16* out, qsizetype count);
// quantize() for `count` values over [0, 1], such as opacities.
void quantizeUnit(const float* values, qint16* out, qsizetype count);
float dequantize(qint16 step, float minimum, float maximum);

} // namespace Collaboration

// One collaboration frame before its change-only encoding, and as the receiver rebuilds it.
struct CommonData
{
    // When the frame was built, in milliseconds since 1970-01-01 UTC.
    qint64 time = 0;
    Collaboration::FrameType type = Collaboration::FrameType::None;
    // The sender's layout revision (model frames); 0 for tracking frames.
    quint8 revision = 0;
    QList<qint16> intValues;
    QList<float> floatValues;
};

} // namespace Vexalo::Orvena::Viza

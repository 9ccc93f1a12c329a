#pragma once
#include <memory>

#include <QSet>
#include <QString>

#include "output/motionrecorder/RecordedMotion.h"
#include "sdk/framework/Motion/MorvexMotionContent.h"

namespace Vexalo::Orvena::Viza::MotionRecorder {

struct MotionContentDeleter
{
    void operator()(Morvex::Framework::MorvexMotionContent* content) const;
};
using MotionContentPtr = std::unique_ptr<Morvex::Framework::MorvexMotionContent, MotionContentDeleter>;

// What the user chose to export.
struct ExportChoice
{
    QSet<QString> checkedIds;
    bool exportPhysicsParameters = true;
    float smoothing = 0.5f;
    bool useBezierCurves = true;
    int fps = 60;
};

// More curves than the record's 16-bit count holds are refused.
constexpr int kMaxExportedCurves = 32767;

// x rounded to 0.001 in single precision, halves away from zero.
float roundToMillis(float x);

// The checked curves of the take as the framework's motion record, in seconds from the take's
// first sample; Bezier segments from the fit, otherwise linear ones through the (reduced)
// points. Null, with a warning, when nothing is left to export.
MotionContentPtr toMotionData(const RecordedMotion& take, const ExportChoice& choice);

} // namespace Vexalo::Orvena::Viza::MotionRecorder

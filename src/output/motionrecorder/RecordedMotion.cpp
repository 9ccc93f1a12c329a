#include "output/motionrecorder/RecordedMotion.h"

namespace Vexalo::Orvena::Viza::MotionRecorder {

bool RecordedMotion::hasData() const
{
    for (const RecordedCurve& curve : curves) {
        if (!curve.points.empty())
            return true;
    }
    return false;
}

} // namespace Vexalo::Orvena::Viza::MotionRecorder

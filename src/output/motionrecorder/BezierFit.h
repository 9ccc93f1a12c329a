#pragma once
#include <vector>

#include "output/motionrecorder/RecordedMotion.h"

namespace Vexalo::Orvena::Viza::MotionRecorder {

// One cubic segment between each pair of the reduced curve's points, its tangents from the
// neighbouring points and its control values kept within them, so a curve never overshoots
// and a flat stretch stays flat.
std::vector<BezierSegment> fitSegments(const std::vector<RecordedPoint>& points);

// Rebuilds the take's fitted curves: each raw curve reduced with the smoothing, then fitted.
void fitBezierCurves(RecordedMotion& take, double smoothing);

// The segment's value at a time in ms within it, by its normalised time (the control times only
// shape how it is drawn).
double evaluateSegment(const BezierSegment& segment, double timeMs);

// The fitted curve's value at a time in ms: the first segment spanning it, by normalised time;
// false where no segment does.
bool evaluateFittedCurve(const FittedCurve& curve, double timeMs, double& value);

} // namespace Vexalo::Orvena::Viza::MotionRecorder

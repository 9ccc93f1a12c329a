#pragma once
#include <vector>

#include "output/motionrecorder/RecordedMotion.h"

namespace Vexalo::Orvena::Viza::MotionRecorder {

// How much a point shapes its curve among the points not yet removed: a bend or a distance
// from the chord of its surviving neighbours outweighs its time span by far, and an extreme
// counts three times its distance. The ends are never worth removing (the largest float).
float pointImportance(const std::vector<RecordedPoint>& points, const std::vector<bool>& removed, int index);

// Removes the least important points until the budget that the tolerance (0 keeps every
// point, 1 only the ends) sets against the take's longest curve is met.
std::vector<RecordedPoint> reduceCurvePoints(const std::vector<RecordedPoint>& points, double tolerance,
                                             int budgetBase);

std::vector<RecordedPoint> sortedPoints(const std::vector<RecordedPoint>& points);

// The largest number of points of any curve, 0 for none.
int maxPointCount(const std::vector<RecordedCurve>& curves);

} // namespace Vexalo::Orvena::Viza::MotionRecorder

#pragma once
#include <QtPlugin>

#include "tracking/HandsParameters.h"
#include "tracking/camera/AnalyzerDisplayInfo.h"
#include "tracking/camera/ImageProcessingInterface.h"

namespace Vexalo::Orvena::Framework {

// What a hand tracker adds to an image tracker: a state per hand, the 28 values and an overlay
// per hand.
class HandsTrackingInterface : public ImageProcessingInterface
{
public:
    virtual int leftHandState(int index) = 0;
    virtual int rightHandState(int index) = 0;
    virtual HandsParameters result(int index) = 0;
    virtual AnalyzerDisplayInfo leftDisplayInfo(int index) = 0;
    virtual AnalyzerDisplayInfo rightDisplayInfo(int index) = 0;
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_INTERFACE(Vexalo::Orvena::Framework::HandsTrackingInterface, "Framework::HandsTrackingInterface")

#pragma once
#include <QJsonObject>
#include <QtPlugin>

#include "tracking/FaceParameters.h"
#include "tracking/camera/AnalyzerDisplayInfo.h"
#include "tracking/camera/ImageProcessingInterface.h"

namespace Vexalo::Orvena::Framework {

// What a face tracker adds to an image tracker. Analyzer workers call it from their own threads.
class FaceTrackingInterface : public ImageProcessingInterface
{
public:
    virtual FaceParameters result(int index) = 0;
    virtual AnalyzerDisplayInfo displayInfo(int index) = 0;
    virtual void setAdjusterJson(const QJsonObject& json, int index) = 0;
    virtual QJsonObject adjusterJson(int index) = 0;
    virtual bool isAdjusterJsonUpdated(int index) = 0;
    // Whether the document the tracker hands out now moved what the calibration sets by at
    // least one of its steps since this last answered true; one that did not need not be
    // written out at once.
    virtual bool takeAdjusterLevelsMoved(int index)
    {
        Q_UNUSED(index);
        return true;
    }
};

} // namespace Vexalo::Orvena::Framework

Q_DECLARE_INTERFACE(Vexalo::Orvena::Framework::FaceTrackingInterface, "Framework::FaceTrackingInterface")

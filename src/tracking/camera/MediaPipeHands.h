#pragma once
#include <memory>

#include <QObject>

#include "tracking/camera/HandsTrackingInterface.h"

namespace Vexalo::Orvena::Viza {

// The program's one hand tracker, one landmark tracker per tracker index under one lock.
// The record's left half comes from the hand the library labels right; a set counts as present
// while its smoothed presence is at least one half.
class MediaPipeHands : public QObject, public Framework::HandsTrackingInterface
{
    Q_OBJECT
    Q_INTERFACES(Vexalo::Orvena::Framework::HandsTrackingInterface)
public:
    MediaPipeHands();
    ~MediaPipeHands() override;

    QString name() const override;
    bool process(const QImage& image, int index) override;
    int state(int index) override;
    bool calibrate(const QImage& image, int index) override;
    int leftHandState(int index) override;
    int rightHandState(int index) override;
    Framework::HandsParameters result(int index) override;
    Framework::AnalyzerDisplayInfo leftDisplayInfo(int index) override;
    Framework::AnalyzerDisplayInfo rightDisplayInfo(int index) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace Vexalo::Orvena::Viza

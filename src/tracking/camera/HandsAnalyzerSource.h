#pragma once
#include <memory>

#include <QString>

#include "tracking/AbstractTrackingSource.h"

namespace Vexalo::Orvena::Framework {
class HandsTrackingInterface;
}

namespace Vexalo::Orvena::Viza {

class Settings;

// The hand values of one camera, analysed by the shared hand tracker. This build has no camera
// back-end, so a camera never starts and reports an error.
class HandsAnalyzerSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    HandsAnalyzerSource(Settings* settings, QObject* parent = nullptr);
    ~HandsAnalyzerSource() override;

    Type type() const override;

    void setAnalyzer(const std::shared_ptr<Framework::HandsTrackingInterface>& analyzer);
    // An empty id stops the analysis; true when it runs.
    bool setCameraId(const QString& id);
    QString cameraId() const;
    bool isRunning() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

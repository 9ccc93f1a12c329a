#pragma once
#include <memory>

#include <QString>

#include "tracking/AbstractTrackingSource.h"

namespace Vexalo::Orvena::Framework {
class FaceTrackingInterface;
}

namespace Vexalo::Orvena::Viza {

class Settings;

// The face values of one camera or video file, analysed by the shared face tracker. This build
// has no camera back-end and no video decoder, so an input never starts and reports an error.
class FaceAnalyzerSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    FaceAnalyzerSource(Settings* settings, QObject* parent = nullptr);
    ~FaceAnalyzerSource() override;

    Type type() const override;

    bool setAnalyzer(const std::shared_ptr<Framework::FaceTrackingInterface>& analyzer);
    // Each selects its input, clears the other one and restarts; true when the analysis runs.
    bool setCameraId(const QString& id);
    bool setVideoFile(const QString& path);
    QString cameraId() const;
    QString videoFile() const;
    bool isRunning() const;

private:
    bool restart();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <functional>
#include <memory>

#include <QAbstractListModel>
#include <QObject>
#include <QUrl>
#include <QVariantList>

namespace Vexalo::Orvena::Framework {
class FaceTrackingInterface;
}

namespace Vexalo::Orvena::Viza {
class LipSyncManager;
class Model;
class VizaCore;
namespace MotionRecorder {
struct RecordedMotion;
}
}

namespace Vexalo::Orvena::Viza::Qml {

class AnalysisProgress;

// The animation data window's context of one scene window: it records the parameter values a
// model of the scene takes after each of the live core's frames, thins and fits them, plays
// them back through override values and writes them as a .motion3.json.
class MotionRecorderContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY hasDataChanged)
    Q_PROPERTY(QAbstractListModel* modelList READ modelList CONSTANT)
    Q_PROPERTY(QAbstractListModel* parameterList READ parameterList CONSTANT)
    Q_PROPERTY(int selectedModelId READ selectedModelId NOTIFY selectedModelIdChanged)
    Q_PROPERTY(float smoothing READ smoothing WRITE setSmoothing NOTIFY smoothingChanged)
    Q_PROPERTY(bool useBezierCurves READ useBezierCurves WRITE setUseBezierCurves NOTIFY useBezierCurvesChanged)
    Q_PROPERTY(bool exportPhysicsParameters READ exportPhysicsParameters WRITE setExportPhysicsParameters NOTIFY
                   exportPhysicsParametersChanged)
    Q_PROPERTY(int recordingElapsedTimeMs READ recordingElapsedTimeMs NOTIFY recordingElapsedTimeMsChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(int playbackPositionMs READ playbackPositionMs NOTIFY playbackPositionMsChanged)
    Q_PROPERTY(int durationMs READ durationMs NOTIFY durationMsChanged)
    Q_PROPERTY(bool looping READ looping WRITE setLooping NOTIFY loopingChanged)
    Q_PROPERTY(float playbackSpeed READ playbackSpeed WRITE setPlaybackSpeed NOTIFY playbackSpeedChanged)
    Q_PROPERTY(int playingDisplayIndex READ playingDisplayIndex NOTIFY playingDisplayIndexChanged)
    Q_PROPERTY(int animationFps READ animationFps NOTIFY animationFpsChanged)
    Q_PROPERTY(QString videoPath READ videoPath WRITE setVideoPath NOTIFY videoPathChanged)
    Q_PROPERTY(QString videoDescription READ videoDescription NOTIFY videoDescriptionChanged)
    Q_PROPERTY(bool videoHasAudio READ videoHasAudio NOTIFY videoHasAudioChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)

public:
    MotionRecorderContext(VizaCore* core, quint64 sceneId, QObject* parent = nullptr);
    ~MotionRecorderContext() override;

    quint64 id() const;

    bool recording() const;
    bool hasData() const;
    QAbstractListModel* modelList() const;
    QAbstractListModel* parameterList() const;
    int selectedModelId() const;
    float smoothing() const;
    void setSmoothing(float value);
    bool useBezierCurves() const;
    void setUseBezierCurves(bool value);
    bool exportPhysicsParameters() const;
    void setExportPhysicsParameters(bool value);
    int recordingElapsedTimeMs() const;
    bool playing() const;
    int playbackPositionMs() const;
    int durationMs() const;
    bool looping() const;
    void setLooping(bool value);
    float playbackSpeed() const;
    void setPlaybackSpeed(float value);
    int playingDisplayIndex() const;
    int animationFps() const;
    QString videoPath() const;
    void setVideoPath(const QString& path);
    QString videoDescription() const;
    bool videoHasAudio() const;
    bool muted() const;
    void setMuted(bool muted);

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void playAll();
    Q_INVOKABLE void play(int parameterIndex);
    Q_INVOKABLE void pause();
    Q_INVOKABLE void seekToStart();
    Q_INVOKABLE void seekToEnd();
    Q_INVOKABLE void stepBackward();
    Q_INVOKABLE void stepForward();
    Q_INVOKABLE void seekTo(int positionMs);
    Q_INVOKABLE void stopPlayback();
    Q_INVOKABLE void resetAllParameters();
    Q_INVOKABLE void exportMotionData();
    Q_INVOKABLE void selectModel(int modelId);
    Q_INVOKABLE QVariantList getParameterDataOriginal(int parameterIndex);
    Q_INVOKABLE QVariantList getParameterDataBezier(int parameterIndex);
    Q_INVOKABLE void selectVideoPath();
    Q_INVOKABLE void startAsync();
    Q_INVOKABLE void setVideoUrl(const QUrl& url);

    // Steady-clock nanoseconds for every time stamp of the take and of playback; null restores
    // the real clock.
    void setClockForTesting(std::function<qint64()> nowNs);

    // The current take, or null; for the lists and tests.
    const MotionRecorder::RecordedMotion* take() const;

    struct Impl;
    struct Playback;

signals:
    void recordingChanged(bool recording);
    void hasDataChanged(bool hasData);
    void selectedModelIdChanged(int modelId);
    void smoothingChanged(float smoothing);
    void useBezierCurvesChanged(bool useBezierCurves);
    void exportPhysicsParametersChanged(bool exportPhysicsParameters);
    void recordingElapsedTimeMsChanged(int elapsedMs);
    void playingChanged(bool playing);
    void playbackPositionMsChanged(int positionMs);
    void durationMsChanged(int durationMs);
    void loopingChanged(bool looping);
    void playbackSpeedChanged(float speed);
    void playingDisplayIndexChanged(int displayIndex);
    void playbackStopped();
    void allParametersResetted();
    void animationFpsChanged();
    void videoPathChanged(const QString& path);
    void videoDescriptionChanged(const QString& description);
    void videoHasAudioChanged(bool hasAudio);
    void mutedChanged(bool muted);

private slots:
    void sampleFrame();
    void updateElapsedTime();

private:
    QString describeMediaFile() const;
    bool analyzeVideo(const QString& path, Model* model, std::weak_ptr<Framework::FaceTrackingInterface> faceMesh,
                      LipSyncManager* lipSync, MotionRecorder::RecordedMotion& take, AnalysisProgress& progress);
    void sampleAt(qint64 ms);

    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml

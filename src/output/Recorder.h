#pragma once
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

namespace Vexalo::Orvena::Viza {

// The video recorder of one scene window: its state and what it tells of a recording.
class Recorder : public QObject
{
    Q_OBJECT
public:
    enum RecorderState
    {
        Idle = 0,
        Recording = 1,
        Finalizing = 2,
    };
    Q_ENUM(RecorderState)

    enum RecorderError
    {
        // Recording failed, or the stopped state did not follow a stop in time.
        RecordingFailed = 0,
        // The recording folder could not be made.
        FolderError = 1,
        // MPEG-4 with H.264 cannot be encoded here.
        EncoderUnavailable = 2,
        // The scene has nothing that draws it.
        NoSceneRenderer = 3,
    };
    Q_ENUM(RecorderError)

    // The core is the live core (a QObject here: video output lies below it).
    Recorder(QObject* core, qint64 sceneId, QObject* parent = nullptr);
    ~Recorder() override;

    RecorderState state() const;
    qint64 sceneId() const;

    // Starts only when idle. This build has no encoder that takes rendered frames, so a start
    // reports EncoderUnavailable and the recorder stays idle.
    void start();
    // Stops only while recording: finalizing until the file is complete.
    void stop();
    // Takes a frame only while recording.
    void addFrame(const QImage& frame);

signals:
    void recordingStarted();
    // The link is the URL text of the folder that holds the new file.
    void recordingFinished(const QString& link);
    void errorOccurred(Vexalo::Orvena::Viza::Recorder::RecorderError error, const QString& errorString);
    void stateChanged(Vexalo::Orvena::Viza::Recorder::RecorderState state);

protected:
    void setState(RecorderState state);

private:
    QPointer<QObject> m_core;
    qint64 m_sceneId;
    RecorderState m_state = Idle;
};

} // namespace Vexalo::Orvena::Viza

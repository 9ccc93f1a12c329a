#pragma once
#include "output/media/VideoFrame.h"
#include <QAudioInput>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

#include "output/media/CaptureSession.h"
#include "output/media/MediaRecorder.h"
#include "output/media/VideoFrameInput.h"

namespace Vexalo::Orvena::Viza {

class RecorderHost;

// The video recorder of one scene window: pictures go through a bounded pool to the encoder,
// timed by the real-time clock. The last picture is held on while the window draws nothing and
// until the stop, so the video lasts as long as the recording however few pictures the window
// drew. A stop drains the pool, a watchdog ends a stop whose encoder takes nothing, and a
// recovery ends one whose encoder never says it has stopped.
class Recorder : public QObject
{
    Q_OBJECT
public:
    enum RecorderState {
        Idle = 0,
        Recording = 1,
        // No new pictures: the pool is drained into the encoder and the encoder is stopped.
        Stopping = 2,
    };
    Q_ENUM(RecorderState)

    enum RecorderError {
        // The encoder reported an error, or a stop was not confirmed in time.
        RecordingError = 0,
        // The recording folder could not be made.
        SaveLocationError = 1,
        // MPEG-4 with H.264 and MP3 cannot be written here.
        FormatNotSupported = 2,
        // The scene has nothing that draws it, or no live core.
        SetupFailed = 3,
    };
    Q_ENUM(RecorderError)

    // The pictures that may wait for the encoder.
    static constexpr int kPoolSize = 120;

    // The core is the live core (a QObject here: video output lies below it), which answers
    // as the recorder's host.
    Recorder(QObject* core, qint64 sceneId, QObject* parent = nullptr);
    ~Recorder() override;

    RecorderState state() const;
    qint64 sceneId() const;
    int droppedFrames() const;
    // Pictures waiting in the pool for the encoder.
    int pendingFrames() const;

    void start();
    void stop();
    void addFrame(const QImage& image);

    // Milliseconds since the recording started; the real-time clock unless a test gives one.
    using Clock = std::function<qint64()>;
    void setClockForTesting(Clock clock);

signals:
    void recordingStarted();
    // The link is the URL text of the folder that holds the new file.
    void recordingFinished(const QString& link);
    void errorOccurred(Vexalo::Orvena::Viza::Recorder::RecorderError error, const QString& errorString = QString());
    void stateChanged(Vexalo::Orvena::Viza::Recorder::RecorderState state);

private:
    void setState(RecorderState state);
    void sendNextFrame();
    void holdLastPicture(qint64 untilMs);
    void drainStep();
    void finalize();
    void watchdog();
    void recover();
    void finish();
    void mediaError(QMediaRecorder::Error error, const QString& text);
    void logSupportedFormats() const;
    qint64 elapsedMs() const;

    RecorderState currentState = Idle;
    QAudioInput audioInput;
    Media::VideoFrameInput frameInput;
    Media::MediaRecorder mediaRecorder;
    Media::CaptureSession captureSession;
    QList<Media::VideoFrame> framePool;
    int dropped = 0;
    QTimer drainTimer;
    QTimer sendWatchdog;
    QTimer stopRecoveryTimer;
    QTimer holdTimer;
    QElapsedTimer clock;
    Clock testClock;
    qint64 lastFrameEndMs = 0;
    // When the window last offered a picture, accepted or not.
    qint64 lastOfferMs = 0;
    // The latest accepted picture, shown on while the window draws nothing and until the stop,
    // and the video's size.
    QImage lastPicture;
    QSize videoSize;
    QPointer<QObject> vizaCore;
    qint64 id;
};

} // namespace Vexalo::Orvena::Viza

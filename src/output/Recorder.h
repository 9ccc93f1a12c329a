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

// The video recorder of one scene window. Frames are taken at the video's own rate from the
// latest picture the window drew: frame k shows what the window showed when its time k / rate
// came, the same picture again where the window drew none, so a window that draws slowly or
// unevenly still gives a video at its nominal rate that lasts from start to stop. The frames go
// through a bounded pool to the encoder. A stop drains the pool, a watchdog ends a stop whose
// encoder takes nothing, and a recovery ends one whose encoder never says it has stopped.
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
    // The window's latest picture: the frames whose time comes after it show it.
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
    // Takes the frames whose time has come by `nowMs` from the latest picture; `final` also
    // takes the part of a frame the stop cuts short.
    void takeFrames(qint64 nowMs, bool final);
    // The time of frame `slot` in microseconds from the start.
    qint64 slotTimeUs(qint64 slot) const;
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
    // Takes the frames due while the window draws nothing.
    QTimer frameTimer;
    QElapsedTimer clock;
    Clock testClock;
    // Where the frames taken so far end, in milliseconds (for the log) and in microseconds.
    qint64 lastFrameEndMs = 0;
    qint64 lastFrameEndUs = 0;
    // The video's frame rate and the frames taken so far.
    qreal frameRate = 30;
    qint64 slotsTaken = 0;
    // The window's latest picture, and whether a frame has shown it yet.
    QImage lastPicture;
    bool lastPictureTaken = false;
    QSize videoSize;
    QPointer<QObject> vizaCore;
    qint64 id;
};

} // namespace Vexalo::Orvena::Viza

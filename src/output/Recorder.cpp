#include "output/Recorder.h"

#include <QAudioDevice>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QUrl>

#include "core/settings/Settings.h"
#include "output/RecorderHost.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr int kDrainIntervalMs = 200;
// How long the window may draw nothing before its last picture is handed on again: the encoder
// writes a held picture as time passes, and a stop is left little to write.
constexpr int kHoldIntervalMs = 200;
constexpr int kSendWatchdogMs = 3000;
constexpr int kStopRecoveryMs = 5000;

QMediaFormat recordingFormat()
{
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setVideoCodec(QMediaFormat::VideoCodec::H264);
    format.setAudioCodec(QMediaFormat::AudioCodec::MP3);
    return format;
}

// What a device delivers at most. Sound servers report their own limits as every source's
// maximum (hundreds of kilohertz, dozens of channels); the source's own format is then the
// true limit, and recording above it would only resample.
int deviceSampleRate(const QAudioDevice& device)
{
    const int own = device.preferredFormat().sampleRate();
    return own > 0 ? std::min(own, device.maximumSampleRate()) : device.maximumSampleRate();
}

int deviceChannelCount(const QAudioDevice& device)
{
    const int own = device.preferredFormat().channelCount();
    return own > 0 ? std::min(own, device.maximumChannelCount()) : device.maximumChannelCount();
}

} // namespace

Recorder::Recorder(QObject* core, qint64 sceneId, QObject* parent)
    : QObject(parent),
      vizaCore(core),
      id(sceneId)
{
    drainTimer.setInterval(kDrainIntervalMs);
    holdTimer.setInterval(kHoldIntervalMs);
    sendWatchdog.setInterval(kSendWatchdogMs);
    sendWatchdog.setSingleShot(true);
    stopRecoveryTimer.setInterval(kStopRecoveryMs);
    stopRecoveryTimer.setSingleShot(true);
    connect(&mediaRecorder, &Media::MediaRecorder::errorOccurred, this, &Recorder::mediaError);
    connect(&frameInput, &Media::VideoFrameInput::readyToSendVideoFrame, this, &Recorder::sendNextFrame);
    connect(&mediaRecorder, &Media::MediaRecorder::recorderStateChanged, this,
            [this](QMediaRecorder::RecorderState state) {
                if (state == QMediaRecorder::StoppedState && currentState == Stopping)
                    finish();
            });
    connect(&drainTimer, &QTimer::timeout, this, &Recorder::drainStep);
    // Only while the window draws nothing: a picture refused by a full pool lengthens the next
    // accepted one instead.
    connect(&holdTimer, &QTimer::timeout, this, [this] {
        if (currentState != Recording || lastPicture.isNull())
            return;
        const qint64 now = elapsedMs();
        if (now - std::max(lastFrameEndMs, lastOfferMs) < kHoldIntervalMs)
            return;
        holdLastPicture(now);
        sendNextFrame();
    });
    connect(&sendWatchdog, &QTimer::timeout, this, &Recorder::watchdog);
    connect(&stopRecoveryTimer, &QTimer::timeout, this, &Recorder::recover);
}

Recorder::~Recorder()
{
    // The media recorder finishes a file still being written (bounded by the recovery time) as
    // it goes; nobody is told.
    mediaRecorder.disconnect(this);
    frameInput.disconnect(this);
}

Recorder::RecorderState Recorder::state() const
{
    return currentState;
}

qint64 Recorder::sceneId() const
{
    return id;
}

int Recorder::droppedFrames() const
{
    return dropped;
}

int Recorder::pendingFrames() const
{
    return int(framePool.size());
}

void Recorder::setClockForTesting(Clock clock)
{
    testClock = std::move(clock);
}

qint64 Recorder::elapsedMs() const
{
    return testClock ? testClock() : clock.elapsed();
}

void Recorder::setState(RecorderState state)
{
    if (currentState == state)
        return;
    currentState = state;
    emit stateChanged(state);
}

void Recorder::start()
{
    if (currentState != Idle)
        return;
    auto* host = dynamic_cast<RecorderHost*>(vizaCore.data());
    Settings* settings = host ? host->recorderSettings() : nullptr;
    const RecorderHost::SceneView scene = host ? host->recorderScene(id) : RecorderHost::SceneView{};
    if (!settings || !scene.exists) {
        qWarning() << "Recorder not initialized";
        // A start that does nothing at all would leave the record button without an answer.
        emit errorOccurred(SetupFailed, QString());
        return;
    }

    const QDateTime now = QDateTime::currentDateTime();
    const QString baseName = QStringLiteral("orvena VIZA ") + now.toString(QStringLiteral("yyyy-MM-dd")) +
                             QLatin1Char(' ') + now.toString(QStringLiteral("HHmmsszzz"));
    const QString folder = settings->recordDir();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        qWarning() << "保存場所の作成に失敗しました";
        emit errorOccurred(SaveLocationError, QString());
        return;
    }
    const QUrl output = QUrl::fromLocalFile(QDir(folder).filePath(baseName));

    const QMediaFormat format = recordingFormat();
    if (!Media::MediaRecorder::isFormatSupported(format)) {
        qWarning() << "フォーマット設定がサポートされていません";
        emit errorOccurred(FormatNotSupported, QString());
        logSupportedFormats();
        return;
    }
    if (!scene.rendererSize) {
        qWarning() << "Failed to setup Recording! No SceneRenderer found!";
        emit errorOccurred(SetupFailed, QString());
        return;
    }
    const QSize resolution = *scene.rendererSize;

    setState(Recording);

    const QByteArray deviceId = settings->recordAudioInputDeviceId();
    QAudioDevice device;
    if (!deviceId.isEmpty()) {
        for (const QAudioDevice& candidate : QMediaDevices::audioInputs())
            if (candidate.id() == deviceId) {
                device = candidate;
                break;
            }
    }
    const bool audio = !device.isNull();
    audioInput.setDevice(device);

    mediaRecorder.setVideoResolution(resolution);
    mediaRecorder.setVideoBitRate(2'500'000);
    mediaRecorder.setVideoFrameRate(qreal(settings->animationFps()));
    if (audio) {
        mediaRecorder.setAudioBitRate(160'000);
        mediaRecorder.setAudioSampleRate(std::min(deviceSampleRate(device), 48'000));
        mediaRecorder.setAudioChannelCount(std::min(deviceChannelCount(device), 2));
    }
    mediaRecorder.setOutputLocation(output);
    mediaRecorder.setQuality(QMediaRecorder::HighQuality);
    mediaRecorder.setEncodingMode(QMediaRecorder::ConstantQualityEncoding);
    mediaRecorder.setMediaFormat(format);
    captureSession.setAudioInput(audio ? &audioInput : nullptr);
    captureSession.setVideoFrameInput(&frameInput);
    captureSession.setRecorder(&mediaRecorder);

    qInfo() << "Recorder video:" << mediaRecorder.videoResolution() << mediaRecorder.videoFrameRate() << "fps"
            << mediaRecorder.videoBitRate() << "bps"
            << "| format:" << mediaRecorder.encodingMode() << mediaRecorder.quality();
    if (audio)
        qInfo() << "Recorder audio:" << device.description() << mediaRecorder.audioBitRate() << "bps"
                << mediaRecorder.audioSampleRate() << "Hz" << mediaRecorder.audioChannelCount() << "ch";
    else
        qInfo() << "Recorder audio: none";
    qInfo() << "Recorder output:" << output.toLocalFile();

    framePool.clear();
    lastFrameEndMs = 0;
    lastOfferMs = 0;
    dropped = 0;
    lastPicture = QImage();
    videoSize = resolution;
    clock.restart();
    holdTimer.start();
    mediaRecorder.record();
    emit recordingStarted();
}

void Recorder::addFrame(const QImage& image)
{
    if (currentState != Recording || image.isNull())
        return;
    lastOfferMs = elapsedMs();
    if (framePool.size() >= kPoolSize) {
        if (dropped == 0)
            qWarning() << "Recorder: encoder lagging, dropping frames. pool size =" << framePool.size();
        ++dropped;
        return;
    }
    Media::VideoFrame frame(image);
    frame.setStartTime(lastFrameEndMs * 1000);
    lastFrameEndMs = elapsedMs();
    frame.setEndTime(lastFrameEndMs * 1000);
    framePool.append(frame);
    lastPicture = image;
    sendNextFrame();
}

void Recorder::sendNextFrame()
{
    if (framePool.isEmpty())
        return;
    if (!frameInput.sendVideoFrame(framePool.constFirst()))
        return;
    framePool.removeFirst();
    if (currentState == Stopping)
        sendWatchdog.start();
}

void Recorder::stop()
{
    if (currentState != Recording)
        return;
    setState(Stopping);
    holdTimer.stop();
    holdLastPicture(elapsedMs());
    clock.invalidate();
    sendWatchdog.start();
    drainTimer.start();
    drainStep();
}

void Recorder::holdLastPicture(qint64 untilMs)
{
    // The video lasts as long as the recording: the last picture shows on until the window draws
    // again or the stop comes, however long ago it was drawn. A window that drew nothing at all
    // records black.
    if (untilMs <= lastFrameEndMs)
        return;
    if (!framePool.isEmpty()) {
        framePool.last().setEndTime(untilMs * 1000);
    } else {
        QImage picture = lastPicture;
        if (picture.isNull() && !videoSize.isEmpty()) {
            picture = QImage(videoSize, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::black);
        }
        if (picture.isNull())
            return;
        Media::VideoFrame frame(picture);
        frame.setStartTime(lastFrameEndMs * 1000);
        frame.setEndTime(untilMs * 1000);
        framePool.append(frame);
    }
    lastFrameEndMs = untilMs;
}

void Recorder::drainStep()
{
    if (currentState != Stopping)
        return;
    sendNextFrame();
    if (framePool.isEmpty())
        finalize();
}

void Recorder::finalize()
{
    drainTimer.stop();
    sendWatchdog.stop();
    mediaRecorder.stop();
    if (mediaRecorder.recorderState() == QMediaRecorder::StoppedState) {
        finish();
        return;
    }
    stopRecoveryTimer.start();
}

void Recorder::watchdog()
{
    if (currentState != Stopping)
        return;
    qWarning() << "Recorder: no frame sent within" << kSendWatchdogMs
               << "ms, forcing stop. dropped tail frames =" << framePool.size();
    finalize();
}

void Recorder::recover()
{
    if (currentState != Stopping)
        return;
    qWarning() << "Recorder: stop() did not reach StoppedState within" << kStopRecoveryMs << "ms, forcing recovery.";
    framePool.clear();
    lastFrameEndMs = 0;
    lastPicture = QImage();
    setState(Idle);
    emit errorOccurred(RecordingError, QString());
}

void Recorder::finish()
{
    if (currentState != Stopping)
        return;
    stopRecoveryTimer.stop();
    const QUrl actual = mediaRecorder.actualLocation();
    qDebug() << "Saved to" << actual.toLocalFile();
    qDebug() << "Video Duration:" << mediaRecorder.duration() / 1000.0 << "sec";
    qDebug() << "Record Duration" << lastFrameEndMs / 1000.0 << "sec";
    qDebug() << "Dropped frames:" << dropped;
    const QUrl folder = actual.adjusted(QUrl::RemoveFilename);
    lastPicture = QImage();
    setState(Idle);
    emit recordingFinished(folder.toString());
}

void Recorder::mediaError(QMediaRecorder::Error error, const QString& text)
{
    if (currentState == Idle)
        return;
    setState(Idle);
    clock.invalidate();
    holdTimer.stop();
    drainTimer.stop();
    sendWatchdog.stop();
    stopRecoveryTimer.stop();
    mediaRecorder.stop();
    framePool.clear();
    lastFrameEndMs = 0;
    lastPicture = QImage();
    qWarning() << "Recorder error" << error << text;
    emit errorOccurred(RecordingError, text);
}

void Recorder::logSupportedFormats() const
{
    qDebug() << "Supported media formats and codecs on this environment:";
    for (const QMediaFormat::FileFormat file : Media::MediaRecorder::supportedFileFormats()) {
        qDebug() << "\nFormat:" << QMediaFormat::fileFormatName(file);
        qDebug() << "  Supported Audio Codecs:";
        for (const QMediaFormat::AudioCodec codec : Media::MediaRecorder::supportedAudioCodecs(file))
            qDebug() << "   -" << QMediaFormat::audioCodecName(codec);
        qDebug() << "  Supported Video Codecs:";
        for (const QMediaFormat::VideoCodec codec : Media::MediaRecorder::supportedVideoCodecs(file))
            qDebug() << "   -" << QMediaFormat::videoCodecName(codec);
    }
}

} // namespace Vexalo::Orvena::Viza

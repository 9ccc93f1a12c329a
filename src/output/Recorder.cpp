#include "output/Recorder.h"

#include <QAudioDevice>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "core/settings/Settings.h"
#include "output/RecorderHost.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr int kDrainIntervalMs = 200;
// While the window draws nothing and the encoder has taken every frame, its last picture goes
// again only once this much time has come together: the encoder converts every frame it is
// given, and a stop is still left little to write.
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
    frameTimer.setTimerType(Qt::PreciseTimer);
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
    // The frames due while the window draws nothing; a picture's arrival takes those before it.
    connect(&frameTimer, &QTimer::timeout, this, [this] {
        if (currentState != Recording)
            return;
        takeFrames(elapsedMs(), false);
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
    lastFrameEndUs = 0;
    slotsTaken = 0;
    frameRate = mediaRecorder.videoFrameRate() > 0 ? mediaRecorder.videoFrameRate() : 30.0;
    dropped = 0;
    lastPicture = QImage();
    lastPictureTaken = false;
    videoSize = resolution;
    clock.restart();
    frameTimer.setInterval(std::max(1, int(1000.0 / frameRate)));
    frameTimer.start();
    mediaRecorder.record();
    emit recordingStarted();
}

void Recorder::addFrame(const QImage& image)
{
    if (currentState != Recording || image.isNull())
        return;
    // The frames whose time came before this picture show the one before it.
    takeFrames(elapsedMs(), true);
    lastPicture = image;
    lastPictureTaken = false;
    sendNextFrame();
}

qint64 Recorder::slotTimeUs(qint64 slot) const
{
    return qint64(std::floor(double(slot) * 1e6 / frameRate));
}

void Recorder::takeFrames(qint64 nowMs, bool force)
{
    // The frames whose time lies before now.
    const qint64 nowUs = nowMs * 1000;
    qint64 due = std::max<qint64>(slotsTaken, qint64(std::ceil(double(nowUs) * frameRate / 1e6)));
    while (due > slotsTaken && slotTimeUs(due - 1) >= nowUs)
        --due;
    while (slotTimeUs(due) < nowUs)
        ++due;
    if (due <= slotsTaken)
        return;
    const qint64 endUs = slotTimeUs(due);
    QImage picture = lastPicture;
    if (picture.isNull()) {
        // Until the window's first picture its frames wait for it; a window that drew nothing
        // at all records black.
        if (currentState == Recording || videoSize.isEmpty())
            return;
        picture = QImage(videoSize, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
    }
    const bool fresh = !lastPictureTaken;
    if (!fresh && framePool.isEmpty() && !force && endUs - lastFrameEndUs < qint64(kHoldIntervalMs) * 1000)
        return;
    if (!fresh && !framePool.isEmpty()) {
        // The same picture on: the frame waiting for the encoder lasts longer.
        framePool.last().setEndTime(endUs);
    } else if (framePool.size() >= kPoolSize) {
        // The refused picture's frames show the one before it instead of leaving a gap.
        if (dropped == 0)
            qWarning() << "Recorder: encoder lagging, dropping frames. pool size =" << framePool.size();
        ++dropped;
        framePool.last().setEndTime(endUs);
    } else {
        Media::VideoFrame frame(picture);
        frame.setStartTime(lastFrameEndUs);
        frame.setEndTime(endUs);
        framePool.append(frame);
    }
    lastPictureTaken = true;
    slotsTaken = due;
    lastFrameEndUs = endUs;
    lastFrameEndMs = endUs / 1000;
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
    frameTimer.stop();
    // Every frame up to the stop, the one it falls in whole.
    const qint64 now = elapsedMs();
    setState(Stopping);
    takeFrames(now, true);
    clock.invalidate();
    sendWatchdog.start();
    drainTimer.start();
    drainStep();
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
    lastFrameEndUs = 0;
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
    frameTimer.stop();
    drainTimer.stop();
    sendWatchdog.stop();
    stopRecoveryTimer.stop();
    mediaRecorder.stop();
    framePool.clear();
    lastFrameEndMs = 0;
    lastFrameEndUs = 0;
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

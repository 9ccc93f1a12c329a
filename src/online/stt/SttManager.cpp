#include "online/stt/SttManager.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QMediaDevices>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include "core/settings/Settings.h"
#include "framework/loading/Archive.h"
#include "online/http/HttpRequest.h"
#include "online/stt/SpeechLibrary.h"
#include "tracking/audio/AudioConversion.h"
#include "tracking/audio/MicrophoneInput.h"
#include "tracking/audio/PitchDetector.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr qint32 kRecognizerRate = 16000;
constexpr std::size_t kFrame = 1600;
constexpr int kHangoverFrames = 8;
constexpr double kSilenceStep = 0.125;
constexpr float kRmsFloor = 1e-6f;
constexpr float kImpulsiveCrest = 7.0f;
constexpr std::size_t kPushToTalkLimit = 960000;
// Continuous listening cuts an utterance after 30 s, so a noisy room or a threshold of 0 cannot
// grow one without end; the cut part is recognised like any other utterance.
constexpr std::size_t kUtteranceLimit = 480000;
constexpr float kMaxBoost = 31.622776f;
constexpr const char* kExpectedModelFolder = "sherpa-onnx-qwen3-asr-0.6B-int8-2026-03-25";

constexpr const char* kArchivePath =
    "/k2-fsa/sherpa-onnx/releases/download/asr-models/sherpa-onnx-qwen3-asr-0.6B-int8-2026-03-25.tar.bz2";
constexpr const char* kTemporaryArchive = "stt_model_download.tar.bz2";
// The archive unpacks here and its model folder is moved into place only once the archive is
// whole, so a crash during the extraction never leaves a folder that reads as installed. The
// dot keeps it out of the model folders that discovery lists.
constexpr const char* kUnpackingFolder = ".stt_model_unpacking";

QString& configuredHost()
{
    static QString host = QStringLiteral("https://github.com");
    return host;
}

// Zero: the inactivity time of a package.
std::chrono::milliseconds& configuredTimeout()
{
    static std::chrono::milliseconds timeout{0};
    return timeout;
}

std::chrono::milliseconds transferTimeoutNow()
{
    const std::chrono::milliseconds set = configuredTimeout();
    return set.count() > 0 ? set : Http::limits(Http::Kind::Package).inactivity;
}

// The code-hosting site serves its release assets from a storage host of its own, to which the
// archive's address redirects.
const QStringList& assetHosts()
{
    static const QStringList hosts{QStringLiteral("objects.githubusercontent.com"),
                                   QStringLiteral("release-assets.githubusercontent.com")};
    return hosts;
}

// Unpacks the archive beside the models and moves its model folder into place; a pool thread.
// Says why it failed, in the user's words, or nothing when the model is in place.
QString extractArchive(const QString& archivePath, const QString& root, const QString& expected)
{
    const QString unpacking = root + QLatin1Char('/') + QLatin1String(kUnpackingFolder);
    QDir(unpacking).removeRecursively();
    try {
        Framework::extractZipToFolder(archivePath, unpacking);
    } catch (const std::exception& error) {
        qWarning() << "[stt] モデルの展開に失敗:" << error.what();
        QDir(unpacking).removeRecursively();
        return QCoreApplication::translate("SttManager", "ダウンロードしたファイルを展開できません: %1")
            .arg(QString::fromUtf8(error.what()));
    }
    const QString unpacked = unpacking + QLatin1Char('/') + QFileInfo(expected).fileName();
    const bool found = QFileInfo(unpacked).isDir();
    const bool placed = found && QDir().rename(unpacked, expected);
    QDir(unpacking).removeRecursively();
    if (placed)
        return {};
    if (!found) {
        qWarning() << "[stt] モデルの展開に失敗: アーカイブに" << QFileInfo(expected).fileName() << "がありません";
        return QCoreApplication::translate("SttManager", "ダウンロードしたファイルに音声認識モデルが入っていません");
    }
    qWarning() << "[stt] モデルの展開に失敗: モデルを配置できません:" << expected;
    return QCoreApplication::translate("SttManager", "モデルをフォルダに配置できません: %1").arg(expected);
}

enum RunState { Stopped = 0, Starting = 1, Running = 2 };
enum ModelState { NotLoaded = 0, Loading = 1, Loaded = 2 };

struct GateParameters
{
    float minConfidence;
    int minVoicedSamples;
};

GateParameters noiseSuppressionParameters(int level)
{
    switch (level) {
    case SttManager::Off:
        return {0.0f, 0};
    case SttManager::Strong:
        return {0.5f, 6400};
    default:
        return {0.3f, 3200};
    }
}

float peakOf(const float* begin, const float* end)
{
    float peak = 0.0f;
    for (const float* it = begin; it != end; ++it)
        peak = std::max(peak, std::abs(*it));
    return peak;
}

} // namespace

struct SpeechSegmenter
{
    std::vector<float> segment;
    std::vector<float> preRoll;
    int silentFrames = 0;
    bool speaking = false;
    int voicedSamples = 0;
};

struct SttManager::Impl
{
    SttManager* owner;
    QString language;
    QByteArray inputDeviceId;
    QPointer<Audio::MicrophoneInput> microphone;
    QPointer<Stt::SttRecognizer> recognizer;
    QThread workerThread;
    QAudioFormat captureFormat;
    int runState = Stopped;
    int modelState = NotLoaded;
    QString loadedModelDir;
    int pendingInitializations = 0;
    SpeechSegmenter segmenter;
    std::vector<float> inputBuffer;
    std::vector<float> converted;
    std::vector<float> resampled;
    float silenceThreshold = 0.02f;
    float inputBoost = 1.0f;
    bool levelPreviewActive = false;
    Audio::PitchDetector pitchDetector{kRecognizerRate, int(kFrame)};
    int noiseSuppression = Standard;
    float minConfidence = 0.3f;
    int minVoicedSamples = 3200;
    bool pushToTalkActive = false;
    bool pushToTalkFullWarned = false;
    std::vector<float> pushToTalkBuffer;
    QPointer<QNetworkAccessManager> network;
    QPointer<Http::Request> reply;
    QString temporaryArchivePath;
    std::shared_ptr<QFile> archiveFile;
    DownloadState downloadState = DownloadState::Idle;
    double downloadProgress = 0.0;
    QString downloadError;
    QFuture<QString> extraction;
    QTimer deviceWatch;

    explicit Impl(SttManager* manager, QNetworkAccessManager* networkManager)
        : owner(manager),
          network(networkManager)
    {
        captureFormat.setSampleFormat(QAudioFormat::Float);
        captureFormat.setChannelCount(1);
        captureFormat.setSampleRate(48000);
        downloadState = isExpectedModelInstalled() ? DownloadState::Installed : DownloadState::Idle;
        qRegisterMetaType<Stt::Error>();
        recognizer = new Stt::SttRecognizer;
        recognizer->moveToThread(&workerThread);
        QObject::connect(&workerThread, &QThread::finished, recognizer, &QObject::deleteLater);
        microphone = new Audio::MicrophoneInput(owner);
        QObject::connect(microphone, &Audio::MicrophoneInput::dataReady, owner,
                         [this](const QByteArray& block) { processAudio(block); });
        // A microphone that goes away while listening (unplugged, its server gone) ends
        // listening, and the user starts it again. The sound server does not always stop the
        // capture with an error then, so the device list is watched as well.
        QObject::connect(microphone, &Audio::MicrophoneInput::errorOccurred, owner,
                         [this](QAudio::Error error) { microphoneLost(error); });
        deviceWatch.setInterval(500);
        QObject::connect(&deviceWatch, &QTimer::timeout, owner, [this] {
            if (runState != Running || !microphone)
                return;
            if (microphone->error() != QAudio::NoError)
                microphoneLost(microphone->error());
            else if (!QMediaDevices::audioInputs().contains(microphone->device()))
                microphoneLost(QAudio::OpenError);
        });
        QObject::connect(recognizer, &Stt::SttRecognizer::initialized, owner,
                         [this](bool success) { onInitialized(success); });
        QObject::connect(recognizer, &Stt::SttRecognizer::textRecognized, owner, [this](const QString& text) {
            qDebug() << "[stt] 認識:" << text;
            emit owner->textRecognized(text);
        });
        QObject::connect(recognizer, &Stt::SttRecognizer::errorOccurred, owner, &SttManager::errorOccurred);
        workerThread.start();
    }

    ~Impl()
    {
        abortReply();
        if (extraction.isRunning())
            extraction.waitForFinished();
        stop();
        workerThread.quit();
        workerThread.wait();
    }

    // Queued on the worker, in the order sent; nothing once the recogniser is gone.
    template <typename Call>
    void toRecognizer(Call call)
    {
        QPointer<Stt::SttRecognizer> target = recognizer;
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target.data(),
            [target, call = std::move(call)]() mutable {
                if (target)
                    call(*target);
            },
            Qt::QueuedConnection);
    }

    void loadModel()
    {
        const QString folder = modelDirectory();
        if (folder.isEmpty())
            return;
        if (modelState != NotLoaded && folder == loadedModelDir)
            return;
        loadedModelDir = folder;
        modelState = Loading;
        ++pendingInitializations;
        toRecognizer([folder](Stt::SttRecognizer& r) { r.initialize(folder); });
    }

    void onInitialized(bool success)
    {
        --pendingInitializations;
        if (pendingInitializations != 0 || modelState != Loading)
            return;
        modelState = success ? Loaded : NotLoaded;
        if (runState == Starting)
            openMicrophone(success);
    }

    QAudioDevice selectedDevice() const
    {
        if (inputDeviceId.isEmpty())
            return QMediaDevices::defaultAudioInput();
        for (const QAudioDevice& device : QMediaDevices::audioInputs())
            if (device.id() == inputDeviceId)
                return device;
        qWarning() << "[stt] 指定の入力デバイスが見つからないため既定のマイクを使用します:" << inputDeviceId;
        return QMediaDevices::defaultAudioInput();
    }

    bool startMicrophone()
    {
        if (!microphone)
            return false;
        microphone->setDevice(selectedDevice());
        if (!microphone->start(captureFormat))
            return false;
        // Watched only while it captures: an idle manager wakes nobody.
        deviceWatch.start();
        return true;
    }

    void openMicrophone(bool success)
    {
        if (runState != Starting)
            return;
        if (!success) {
            qWarning() << "[stt] 認識器の初期化に失敗したためマイクを起動しません";
        } else if (startMicrophone()) {
            segmenter = {};
            pitchDetector.clear();
            inputBuffer.clear();
            runState = Running;
            qDebug() << "[stt] 開始";
            emit owner->runningChanged();
            return;
        } else {
            qWarning() << "[stt] マイクの開始に失敗しました";
        }
        runState = Stopped;
        emit owner->runningChanged();
        emit owner->startFailed();
    }

    void setPreview(bool active)
    {
        if (levelPreviewActive == active)
            return;
        levelPreviewActive = active;
        emit owner->levelPreviewActiveChanged();
    }

    void start()
    {
        if (runState != Stopped) {
            if (!levelPreviewActive)
                return;
            stop();
        }
        setPreview(false);
        const QString folder = modelDirectory();
        if (folder.isEmpty()) {
            qWarning() << "[stt] モデルが見つからないため開始しません";
            if (downloadState == DownloadState::Installed || downloadState == DownloadState::Error) {
                downloadState = DownloadState::Idle;
                emit owner->downloadStateChanged();
            }
            emit owner->modelPresenceChanged();
            return;
        }
        runState = Starting;
        if (modelState == Loaded && folder == loadedModelDir)
            openMicrophone(true);
        else
            loadModel();
    }

    void microphoneLost(QAudio::Error error)
    {
        if (runState == Stopped)
            return;
        qWarning() << "[stt] マイクが失われました:" << error;
        stop();
    }

    void stop()
    {
        pushToTalkActive = false;
        pushToTalkBuffer.clear();
        if (runState == Stopped)
            return;
        deviceWatch.stop();
        if (microphone)
            microphone->stop();
        inputBuffer.clear();
        const bool wasPreview = levelPreviewActive;
        setPreview(false);
        runState = Stopped;
        emit owner->audioStateUpdated(0.0f, false, 0.0);
        if (wasPreview)
            return;
        qDebug() << "[stt] 停止";
        emit owner->runningChanged();
    }

    void startLevelPreview()
    {
        if (runState != Stopped)
            return;
        setPreview(true);
        runState = Starting;
        if (startMicrophone()) {
            inputBuffer.clear();
            runState = Running;
            return;
        }
        qWarning() << "[stt] レベルプレビュー用マイクの開始に失敗しました";
        setPreview(false);
        runState = Stopped;
    }

    void recognize(std::vector<float> samples)
    {
        toRecognizer([samples = std::move(samples)](Stt::SttRecognizer& r) mutable { r.process(std::move(samples)); });
    }

    // The download ends in Error with its reason for the screen.
    void fail(const QString& reason)
    {
        downloadError = reason;
        setDownloadState(DownloadState::Error);
    }

    void setDownloadState(DownloadState state)
    {
        if (state == downloadState)
            return;
        downloadState = state;
        emit owner->downloadStateChanged();
    }

    void setDownloadProgress(double progress)
    {
        if (std::abs(progress - downloadProgress) * 1e12 <= std::min(std::abs(progress), std::abs(downloadProgress)))
            return;
        downloadProgress = progress;
        emit owner->downloadProgressChanged();
    }

    void startDownload();
    void onReceived(const QByteArray& piece);
    void onReplyFinished();
    void handleWriteFailure();
    void abortReply();
    void extractDownloadedModel(const QString& archivePath);

    void processAudio(const QByteArray& block);
    void frameStep(const float* frame);
    void finishUtterance();
};

void SttManager::Impl::processAudio(const QByteArray& block)
{
    if (runState != Running || block.isEmpty())
        return;
    // Into buffers kept from block to block: a captured block allocates nothing once they grew.
    Audio::toFloatSamples(block, captureFormat, converted);
    Audio::resampleLinear(converted, captureFormat.sampleRate(), kRecognizerRate, resampled);
    std::vector<float>& samples = resampled;
    if (samples.empty())
        return;
    if (std::abs(inputBoost - 1.0f) * 100000.0f > std::min(std::abs(inputBoost), 1.0f))
        for (float& x : samples)
            x = std::clamp(inputBoost * x, -1.0f, 1.0f);
    if (levelPreviewActive) {
        emit owner->audioStateUpdated(peakOf(samples.data(), samples.data() + samples.size()), false, 0.0);
        return;
    }
    if (pushToTalkActive) {
        const std::size_t room = kPushToTalkLimit - std::min(kPushToTalkLimit, pushToTalkBuffer.size());
        const std::size_t taken = std::min(room, samples.size());
        pushToTalkBuffer.insert(pushToTalkBuffer.end(), samples.begin(), samples.begin() + std::ptrdiff_t(taken));
        if (taken < samples.size() && !pushToTalkFullWarned) {
            qWarning() << "[stt] PTT: 録音が上限の 60 秒に達したため以降の音声を破棄します";
            pushToTalkFullWarned = true;
        }
        emit owner->audioStateUpdated(peakOf(samples.data(), samples.data() + samples.size()), false, 0.0);
        return;
    }
    inputBuffer.insert(inputBuffer.end(), samples.begin(), samples.end());
    std::size_t offset = 0;
    // A frame step can stop the capture (a recogniser gone): the buffer is then empty.
    while (inputBuffer.size() - offset >= kFrame) {
        frameStep(inputBuffer.data() + offset);
        offset += kFrame;
        if (runState != Running)
            return;
    }
    inputBuffer.erase(inputBuffer.begin(), inputBuffer.begin() + std::ptrdiff_t(offset));
}

void SttManager::Impl::frameStep(const float* frame)
{
    const float peak = peakOf(frame, frame + kFrame);
    const bool silent = silenceThreshold > peak;
    bool voice = true;
    if (!silent && minConfidence > 0.0f) {
        double sum = 0.0;
        for (std::size_t i = 0; i < kFrame; ++i)
            sum += double(frame[i]) * double(frame[i]);
        const float rms = float(std::sqrt(sum / double(kFrame)));
        const float crest = rms > kRmsFloor ? peak / rms : 0.0f;
        const bool impulsive = rms > kRmsFloor && crest > kImpulsiveCrest;
        pitchDetector.append(std::span<const float>(frame, kFrame));
        const float confidence = 1.0f - pitchDetector.process().aperiodicity;
        const bool periodic = confidence >= minConfidence;
        voice = periodic && !impulsive;
        if (!voice && !segmenter.speaking) {
            QDebug line = qDebug();
            line << "[stt] 非音声として発話開始を抑制 peak=" << peak << "rms=" << rms << "crest=" << crest
                 << "confidence=" << confidence;
            if (impulsive)
                line << "[impulsive]";
            if (!periodic)
                line << "[aperiodic]";
        }
    }
    bool complete = false;
    SpeechSegmenter& s = segmenter;
    if (silent && s.speaking) {
        s.segment.insert(s.segment.end(), frame, frame + kFrame);
        if (++s.silentFrames >= kHangoverFrames) {
            s.speaking = false;
            s.silentFrames = 0;
            complete = true;
        }
    } else if (silent) {
        s.preRoll.insert(s.preRoll.end(), frame, frame + kFrame);
        if (s.preRoll.size() > kFrame)
            s.preRoll.erase(s.preRoll.begin(), s.preRoll.end() - std::ptrdiff_t(kFrame));
    } else if (s.speaking || voice) {
        if (!s.speaking) {
            s.speaking = true;
            s.segment = std::move(s.preRoll);
            s.preRoll.clear();
        }
        s.silentFrames = 0;
        s.segment.insert(s.segment.end(), frame, frame + kFrame);
        if (voice)
            s.voicedSamples += int(kFrame);
        if (s.segment.size() >= kUtteranceLimit) {
            s.speaking = false;
            complete = true;
        }
    }
    emit owner->audioStateUpdated(peak, s.speaking, double(s.silentFrames) * kSilenceStep);
    if (complete)
        finishUtterance();
}

void SttManager::Impl::finishUtterance()
{
    std::vector<float> utterance = std::exchange(segmenter.segment, {});
    const int voiced = std::exchange(segmenter.voicedSamples, 0);
    if (voiced < minVoicedSamples) {
        qDebug().nospace() << "[stt] 有声長が最小未満のため認識をスキップ voiced="
                           << qint64(voiced) * 1000 / kRecognizerRate
                           << "ms total=" << qint64(utterance.size()) * 1000 / kRecognizerRate << "ms";
        return;
    }
    if (!utterance.empty())
        recognize(std::move(utterance));
}

void SttManager::Impl::startDownload()
{
    if (isExpectedModelInstalled()) {
        setDownloadState(DownloadState::Installed);
        emit owner->modelPresenceChanged();
        return;
    }
    if (downloadState == DownloadState::Downloading || downloadState == DownloadState::Extracting)
        return;
    downloadError.clear();
    if (!network) {
        fail(QCoreApplication::translate("SttManager", "ネットワークを利用できません"));
        return;
    }
    const QString root = modelsRootDirectory();
    QDir().mkpath(root);
    // What a download or extraction that was cut short left behind.
    QDir(root + QLatin1Char('/') + QLatin1String(kUnpackingFolder)).removeRecursively();
    temporaryArchivePath = root + QLatin1Char('/') + QLatin1String(kTemporaryArchive);
    archiveFile = std::make_shared<QFile>(temporaryArchivePath);
    if (!archiveFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "[stt] 一時ファイルを開けません:" << temporaryArchivePath;
        const QString reason = archiveFile->errorString();
        archiveFile.reset();
        fail(QCoreApplication::translate("SttManager", "一時ファイルを作成できません（%1）: %2")
                 .arg(reason, temporaryArchivePath));
        return;
    }
    setDownloadProgress(0.0);
    setDownloadState(DownloadState::Downloading);
    // A package, written to the file as it comes rather than held.
    Http::Request::Options options;
    options.kind = Http::Kind::Package;
    options.inactivity = transferTimeoutNow();
    options.redirectHosts = assetHosts();
    options.keepBody = false;
    reply = Http::Request::get(network, QNetworkRequest(QUrl(configuredHost() + QLatin1String(kArchivePath))), options,
                               owner);
    QObject::connect(reply, &Http::Request::receivedData, owner,
                     [this](const QByteArray& piece) { onReceived(piece); });
    QObject::connect(reply, &Http::Request::downloadProgress, owner, [this](qint64 received, qint64 total) {
        setDownloadProgress(total > 0 ? double(received) / double(total) : 0.0);
    });
    QObject::connect(reply, &Http::Request::finished, owner, [this] { onReplyFinished(); });
}

void SttManager::Impl::onReceived(const QByteArray& piece)
{
    if (!reply || !archiveFile)
        return;
    if (archiveFile->write(piece) < piece.size())
        handleWriteFailure();
}

void SttManager::Impl::onReplyFinished()
{
    if (!reply || !archiveFile)
        return;
    archiveFile->close();
    archiveFile.reset();
    const Http::Failure failure = reply->failure();
    const QString errorText = reply->errorString();
    reply = nullptr;
    if (failure == Http::Failure::Stalled) {
        qWarning() << "[stt] モデルのダウンロードに失敗: 応答が途絶えました";
        QFile::remove(temporaryArchivePath);
        fail(QCoreApplication::translate("SttManager", "サーバーからの応答が %1 秒間途絶えたため中止しました")
                 .arg((transferTimeoutNow().count() + 999) / 1000));
        return;
    }
    if (failure != Http::Failure::None) {
        qWarning() << "[stt] モデルのダウンロードに失敗:" << errorText;
        QFile::remove(temporaryArchivePath);
        fail(QCoreApplication::translate("SttManager", "通信に失敗しました: %1").arg(errorText));
        return;
    }
    extractDownloadedModel(temporaryArchivePath);
}

void SttManager::Impl::handleWriteFailure()
{
    qWarning() << "[stt] 一時ファイルへの書き込みに失敗（ディスク空き容量不足等）:" << temporaryArchivePath;
    if (archiveFile)
        archiveFile->close();
    abortReply();
    fail(QCoreApplication::translate("SttManager", "ディスクに書き込めません。空き容量を確認してください"));
}

void SttManager::Impl::abortReply()
{
    if (reply) {
        // Disconnected first, so that the abort's own finished reaches nothing; the request
        // deletes itself once aborted.
        Http::Request* running = reply;
        QObject::disconnect(running, nullptr, owner, nullptr);
        running->abort();
        reply = nullptr;
    }
    archiveFile.reset();
    if (!temporaryArchivePath.isEmpty())
        QFile::remove(temporaryArchivePath);
}

void SttManager::Impl::extractDownloadedModel(const QString& archivePath)
{
    setDownloadState(DownloadState::Extracting);
    auto* watcher = new QFutureWatcher<QString>(owner);
    QObject::connect(watcher, &QFutureWatcher<QString>::finished, owner, [this, watcher, archivePath] {
        const QString failure = watcher->result();
        watcher->deleteLater();
        QFile::remove(archivePath);
        if (failure.isEmpty()) {
            setDownloadState(DownloadState::Installed);
            emit owner->modelPresenceChanged();
            return;
        }
        QDir(expectedModelDirectory()).removeRecursively();
        fail(failure);
    });
    extraction = QtConcurrent::run(extractArchive, archivePath, modelsRootDirectory(), expectedModelDirectory());
    watcher->setFuture(extraction);
}

SttManager::SttManager(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>(this, network))
{}

SttManager::~SttManager() = default;

QString SttManager::modelsRootDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/stt_models");
}

QString SttManager::expectedModelDirectory()
{
    return modelsRootDirectory() + QLatin1Char('/') + QLatin1String(kExpectedModelFolder);
}

bool SttManager::isExpectedModelInstalled()
{
    return QFileInfo(expectedModelDirectory()).isDir();
}

QString SttManager::modelDirectory()
{
    if (isExpectedModelInstalled())
        return expectedModelDirectory();
    const QDir root(modelsRootDirectory());
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    return folders.isEmpty() ? QString() : root.absoluteFilePath(folders.first());
}

bool SttManager::hasModel()
{
    return !modelDirectory().isEmpty();
}

bool SttManager::isBackendAvailable()
{
    // The recogniser is built in; it can run only where the speech library loads.
    return Stt::SttRecognizer::isAvailable() && Stt::Library::api() != nullptr;
}

bool SttManager::isSupported()
{
    return isBackendAvailable();
}

QString SttManager::language() const
{
    return d->language;
}

bool SttManager::isModelLoaded() const
{
    return d->modelState == Loaded;
}

bool SttManager::isRunning() const
{
    return d->runState == Running;
}

bool SttManager::isPushToTalkActive() const
{
    return d->pushToTalkActive;
}

void SttManager::start()
{
    d->start();
}

void SttManager::stop()
{
    d->stop();
}

void SttManager::startLevelPreview()
{
    d->startLevelPreview();
}

void SttManager::stopLevelPreview()
{
    if (d->levelPreviewActive)
        d->stop();
}

bool SttManager::isLevelPreviewActive()
{
    return d->levelPreviewActive;
}

void SttManager::startPushToTalk()
{
    if (d->runState != Stopped) {
        if (!d->levelPreviewActive)
            return;
        d->stop();
    }
    d->pushToTalkActive = true;
    d->pushToTalkFullWarned = false;
    d->pushToTalkBuffer.clear();
    d->start();
}

void SttManager::stopPushToTalk()
{
    if (!d->pushToTalkActive)
        return;
    std::vector<float> recording = std::exchange(d->pushToTalkBuffer, {});
    const float peak = peakOf(recording.data(), recording.data() + recording.size());
    if (recording.size() < kFrame || d->silenceThreshold > peak)
        qDebug() << "[stt] PTT: 無発声のため認識をスキップ";
    else
        d->recognize(std::move(recording));
    d->stop();
}

void SttManager::preload()
{
    d->loadModel();
}

void SttManager::releaseModel()
{
    d->stop();
    if (d->modelState == NotLoaded)
        return;
    d->modelState = NotLoaded;
    d->loadedModelDir.clear();
    d->toRecognizer([](Stt::SttRecognizer& r) { r.release(); });
}

QString toRecognizerLanguage(const QString& code)
{
    if (code.startsWith(QLatin1String("zh")))
        return QStringLiteral("zh");
    static const QStringList known{"ja", "en", "ko", "th", "id", "es", "pt", "vi"};
    return known.contains(code) ? code : QString();
}

void SttManager::setLanguage(const QString& uiLanguageCode)
{
    d->language = toRecognizerLanguage(uiLanguageCode);
    d->toRecognizer([language = d->language](Stt::SttRecognizer& r) { r.setLanguage(language); });
}

void SttManager::setInputDeviceId(const QByteArray& id)
{
    if (id == d->inputDeviceId)
        return;
    d->inputDeviceId = id;
    if (d->runState != Running || d->pushToTalkActive)
        return;
    const bool preview = d->levelPreviewActive;
    d->stop();
    if (preview)
        d->startLevelPreview();
    else
        d->start();
}

float SttManager::silenceThreshold() const
{
    return d->silenceThreshold;
}

void SttManager::setSilenceThreshold(float threshold)
{
    // A NaN would pass the clamp and never compare equal: it is no threshold.
    if (std::isnan(threshold))
        return;
    threshold = std::clamp(threshold, 0.0f, 1.0f);
    if (threshold == d->silenceThreshold)
        return;
    d->silenceThreshold = threshold;
    emit silenceThresholdChanged();
}

float SttManager::inputBoost() const
{
    return d->inputBoost;
}

void SttManager::setInputBoost(float value)
{
    if (!std::isfinite(value))
        value = 1.0f;
    value = std::clamp(value, 1.0f, kMaxBoost);
    if (std::abs(value - d->inputBoost) <= 1e-5f * std::min(std::abs(value), std::abs(d->inputBoost)))
        return;
    d->inputBoost = value;
    emit inputBoostChanged();
}

float SttManager::inputBoostDb() const
{
    if (d->inputBoost <= 0.0f)
        return 0.0f;
    return std::max(0.0f, 20.0f * std::log10(d->inputBoost));
}

void SttManager::setInputBoostDb(float db)
{
    if (!std::isfinite(db))
        db = 0.0f;
    setInputBoost(std::pow(10.0f, std::clamp(db, 0.0f, 30.0f) / 20.0f));
}

SttManager::NoiseSuppression SttManager::noiseSuppression() const
{
    return static_cast<NoiseSuppression>(d->noiseSuppression);
}

void SttManager::setNoiseSuppression(int level)
{
    level = std::clamp(level, 0, 2);
    if (level == d->noiseSuppression)
        return;
    d->noiseSuppression = level;
    const GateParameters parameters = noiseSuppressionParameters(level);
    d->minConfidence = parameters.minConfidence;
    d->minVoicedSamples = parameters.minVoicedSamples;
    emit noiseSuppressionChanged();
}

QString SttManager::noiseSuppressionName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<NoiseSuppression>().valueToKey(d->noiseSuppression));
}

void SttManager::setNoiseSuppressionName(const QString& name)
{
    bool ok = false;
    const int level = QMetaEnum::fromType<NoiseSuppression>().keyToValue(name.toLatin1().constData(), &ok);
    setNoiseSuppression(ok ? level : Standard);
}

int SttManager::downloadState() const
{
    return int(d->downloadState);
}

QString SttManager::downloadError() const
{
    return d->downloadError;
}

double SttManager::downloadProgress() const
{
    return d->downloadProgress;
}

void SttManager::downloadModel()
{
    d->startDownload();
}

void SttManager::cancelDownload()
{
    if (d->downloadState != DownloadState::Downloading)
        return;
    d->abortReply();
    d->setDownloadProgress(0.0);
    d->setDownloadState(DownloadState::Idle);
}

QString SttManager::modelHost()
{
    return configuredHost();
}

void SttManager::setModelHost(const QString& host)
{
    configuredHost() = host;
}

std::chrono::milliseconds SttManager::transferTimeout()
{
    return transferTimeoutNow();
}

void SttManager::setTransferTimeout(std::chrono::milliseconds timeout)
{
    configuredTimeout() = timeout;
}

Audio::MicrophoneInput* SttManager::microphoneInput() const
{
    return d->microphone;
}

QAudioFormat SttManager::captureFormat() const
{
    return d->captureFormat;
}

void bindSttManager(Settings* settings, SttManager* stt)
{
    if (!settings || !stt)
        return;
    QObject::connect(stt, &SttManager::silenceThresholdChanged, settings,
                     [settings, stt] { settings->mirrorSttSilenceThreshold(stt->silenceThreshold()); });
    stt->setSilenceThreshold(settings->sttSilenceThreshold());
    QObject::connect(stt, &SttManager::inputBoostChanged, settings,
                     [settings, stt] { settings->mirrorSttInputBoost(stt->inputBoost()); });
    stt->setInputBoost(settings->sttInputBoost());
    QObject::connect(stt, &SttManager::noiseSuppressionChanged, settings,
                     [settings, stt] { settings->mirrorSttNoiseSuppression(stt->noiseSuppressionName()); });
    stt->setNoiseSuppressionName(settings->sttNoiseSuppression());
}

} // namespace Vexalo::Orvena::Viza

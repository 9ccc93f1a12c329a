#include "tracking/audio/LipSyncManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDebug>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

#include "core/settings/Settings.h"
#include "qtex/MediaFileHandler.h"
#include "tracking/SourceAttributes.h"
#include "tracking/audio/BufferAudioInput.h"
#include "tracking/audio/InputFormatNegotiation.h"
#include "tracking/audio/MicrophoneInput.h"
#include "tracking/audio/lipsync/LipSync.h"

namespace Vexalo::Orvena::Viza {

namespace {

constexpr qint64 kChunkMicroseconds = 10000;
// How often the input list and the running microphone are looked at: not every audio back-end
// reports a plugged or unplugged device, nor a capture that stopped under it.
constexpr int kDeviceWatchMSecs = 250;
constexpr float kLowest = std::numeric_limits<float>::lowest();

// The viseme each vowel value comes from, in the order of the vowel values.
const QString& visemeOfVowel(int vowel)
{
    static const QString names[] = {QStringLiteral("aa"), QStringLiteral("ih"), QStringLiteral("ou"),
                                    QStringLiteral("E"), QStringLiteral("oh"), QStringLiteral("sil")};
    return names[vowel];
}

const QString kVolume = QStringLiteral("LipSyncVolume");
const QString kMouthOpen = QStringLiteral("LipSyncMouthOpen");
const QString kMouthSpread = QStringLiteral("LipSyncMouthSpread");
const QString kVowels[5] = {QStringLiteral("LipSyncMouthA"), QStringLiteral("LipSyncMouthI"),
                            QStringLiteral("LipSyncMouthU"), QStringLiteral("LipSyncMouthE"),
                            QStringLiteral("LipSyncMouthO")};

float decibels(float linear)
{
    return 20.0f * std::log(linear) / std::log(10.0f);
}

QAudioFormat floatMono48k()
{
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Float);
    format.setChannelCount(1);
    format.setSampleRate(48000);
    format.setChannelConfig(QAudioFormat::ChannelConfigUnknown);
    return format;
}

// The canonical path of a readable regular file, or an empty text with a warning.
QString checkAudioFile(const QString& path)
{
    if (path.isEmpty()) {
        qWarning() << "Audio file path is empty.";
        return {};
    }
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        qWarning() << "Audio file does not exist or is not a regular file:" << path;
        return {};
    }
    if (!info.isReadable()) {
        qWarning() << "Audio file is not readable:" << path;
        return {};
    }
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) {
        qWarning() << "Failed to resolve canonical path:" << path;
        return {};
    }
    return canonical;
}

} // namespace

struct LipSyncManager::Impl
{
    bool blendWithCamera = false;
    QMediaDevices mediaDevices;
    QStringList inputDevices;
    QList<QAudioDevice> listedInputs;
    QTimer deviceWatch;
    QList<float> previewValues = QList<float>(7, 0.0f);
    QPointer<LipSync::LipSync> analyser;
    struct Input
    {
        bool running = false;
        bool fileMode = false;
        QAudioFormat format = floatMono48k();
        std::unique_ptr<Audio::MicrophoneInput> microphone;
        std::unique_ptr<Audio::BufferAudioInput> bufferInput;
        std::unique_ptr<QtEx::MediaFileHandler> mediaHandler;
    } input;
    bool requested = false;
    // The microphone went away while running and capture is to resume when it is back.
    bool resumeWhenBack = false;
    // Bytes of 10 ms of the running format, the most the analyser gets of a microphone block.
    qsizetype analysedBytes = 0;
};

LipSyncManager::LipSyncManager(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->input.microphone = std::make_unique<Audio::MicrophoneInput>();
    d->input.bufferInput = std::make_unique<Audio::BufferAudioInput>();

    connect(&d->mediaDevices, &QMediaDevices::audioInputsChanged, this, &LipSyncManager::refreshInputDevices);
    refreshInputDevices();
    d->deviceWatch.setInterval(kDeviceWatchMSecs);
    connect(&d->deviceWatch, &QTimer::timeout, this, [this] {
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        if (inputs != d->listedInputs)
            refreshInputDevices();
        else if (d->input.running && !d->input.fileMode
                 && (d->input.microphone->error() != QAudio::NoError
                     || !inputs.contains(d->input.microphone->device())))
            microphoneLost();
    });
    d->deviceWatch.start();

    // The mouth values are tracking attributes, so models take them into their buffers and
    // live settings can connect them; an id registered already keeps its first record.
    const float minimums[8] = {0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const QString* names[8] = {&kVolume, &kMouthOpen, &kMouthSpread, &kVowels[0],
                               &kVowels[1], &kVowels[2], &kVowels[3], &kVowels[4]};
    for (int i = 0; i < 8; ++i)
        Framework::SourceAttributes::append(
            {*names[i], QStringLiteral("LipSync"), QStringLiteral("Mouth"), 1.0f, minimums[i], 0.0f, false});

    d->analyser = new LipSync::LipSync(this);

    connect(d->input.microphone.get(), &Audio::MicrophoneInput::dataReady, this, &LipSyncManager::takeMicrophoneBlock);
    connect(d->input.microphone.get(), &Audio::MicrophoneInput::errorOccurred, this, &LipSyncManager::microphoneLost);
    connect(d->input.bufferInput.get(), &Audio::BufferAudioInput::dataReady, this, &LipSyncManager::takeFileBlock);

    setInputDevice(QMediaDevices::defaultAudioInput());

    connect(this, &LipSyncManager::lipSyncEnabledChanged, this, [this](bool enabled) {
        if (!enabled)
            d->previewValues = QList<float>(7, 0.0f);
    });
    connect(d->analyser, &LipSync::LipSync::visemeScaleChanged, this, &LipSyncManager::vowelScalesChanged);
    connect(d->analyser, &LipSync::LipSync::processed, this, [this] {
        publishValues();
        emit volumePreviewChanged(volumePreview());
        emit volumePreviewDBChanged(volumePreviewDB());
    });
}

LipSyncManager::~LipSyncManager()
{
    if (d->input.running) {
        QObject::disconnect(d->input.microphone.get(), nullptr, nullptr, nullptr);
        d->input.microphone->stop();
    }
    d->input.mediaHandler.reset();
    d->input.bufferInput.reset();
    d->input.microphone.reset();
}

bool LipSyncManager::lipSyncEnabled() const
{
    return d->input.running;
}

bool LipSyncManager::isLipSyncEnabled() const
{
    return d->input.running;
}

bool LipSyncManager::lipSyncRequested() const
{
    return d->requested;
}

void LipSyncManager::setLipSyncEnabled(bool enabled)
{
    if (enabled == d->input.running)
        return;
    // The switch records the wish even when the device fails to start now, so a microphone
    // that is briefly missing at start-up does not turn the lip sync off for good.
    d->requested = enabled;
    if (enabled) {
        d->input.fileMode = false;
        start();
    } else {
        stop();
    }
    emit lipSyncEnabledChanged(d->input.running);
}

QStringList LipSyncManager::inputDevices() const
{
    return d->inputDevices;
}

int LipSyncManager::inputDeviceIndex() const
{
    const QAudioDevice selected = d->input.microphone ? d->input.microphone->device() : QAudioDevice();
    return int(QMediaDevices::audioInputs().indexOf(selected));
}

QByteArray LipSyncManager::inputDeviceId() const
{
    return d->input.microphone ? d->input.microphone->device().id() : QByteArray();
}

void LipSyncManager::refreshInputDevices()
{
    d->inputDevices.clear();
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    d->listedInputs = inputs;
    for (const QAudioDevice& device : inputs)
        d->inputDevices.append(device.description());
    emit inputDevicesChanged();
    emit inputDeviceIndexChanged(inputDeviceIndex());
    emit inputDeviceIdChanged(inputDeviceId());
    if (!d->analyser)
        return; // still constructing
    // A microphone unplugged during capture stops the input; it is taken up again once back.
    if (d->input.running && !d->input.fileMode && !inputs.contains(d->input.microphone->device()))
        microphoneLost();
    else if (d->resumeWhenBack && !d->input.running && d->input.microphone
        && inputs.contains(d->input.microphone->device())) {
        qInfo() << "LipSync input device is back:" << d->input.microphone->device().description();
        d->resumeWhenBack = false;
        d->input.fileMode = false;
        if (startMicrophone())
            emit lipSyncEnabledChanged(true);
    }
}

void LipSyncManager::setInputDevice(const QAudioDevice& device)
{
    qInfo() << "Set lipsync input device:" << device.description();
    d->input.microphone->setDevice(device);
    d->resumeWhenBack = false;
    if (d->input.running && !device.isNull()) {
        // A restart for another device is no stop the user asked for.
        stopInput();
        emit lipSyncEnabledChanged(false);
        if (startMicrophone())
            emit lipSyncEnabledChanged(true);
    }
}

void LipSyncManager::setInputDeviceId(const QByteArray& id)
{
    if (id == inputDeviceId())
        return;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice& device : inputs) {
        if (device.id() == id) {
            setInputDevice(device);
            emit inputDeviceIndexChanged(inputDeviceIndex());
            emit inputDeviceIdChanged(inputDeviceId());
            return;
        }
    }
}

void LipSyncManager::setInputDeviceIndex(int index)
{
    if (index == inputDeviceIndex())
        return;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (index < 0 || index >= inputs.size())
        return;
    setInputDevice(inputs[index]);
    emit inputDeviceIndexChanged(inputDeviceIndex());
    emit inputDeviceIdChanged(inputDeviceId());
}

float LipSyncManager::scale() const
{
    return d->analyser ? d->analyser->settings().scale : 1.0f;
}

void LipSyncManager::setScale(float scale)
{
    if (!d->analyser || scale == this->scale())
        return;
    // A stored gain that is not a number or below zero would silence the mouth for good.
    if (!std::isfinite(scale) || scale < 0.0f) {
        qWarning() << "LipSync scale refused:" << scale;
        return;
    }
    LipSync::LipSyncSettings settings = d->analyser->settings();
    settings.scale = scale;
    d->analyser->setSettings(settings);
    emit scaleChanged(scale);
    emit scaleDBChanged(scaleDB());
}

float LipSyncManager::scaleDB() const
{
    const float s = scale();
    return s <= 1.0f ? 0.0f : decibels(s);
}

void LipSyncManager::setScaleDB(float dB)
{
    setScale(std::pow(10.0f, dB / 20.0f));
}

float LipSyncManager::threshold() const
{
    return d->analyser ? d->analyser->settings().threshold : 0.01f;
}

void LipSyncManager::setThreshold(float threshold)
{
    if (!d->analyser || threshold == this->threshold())
        return;
    if (!std::isfinite(threshold)) {
        qWarning() << "LipSync threshold refused:" << threshold;
        return;
    }
    LipSync::LipSyncSettings settings = d->analyser->settings();
    settings.threshold = threshold;
    d->analyser->setSettings(settings);
    emit thresholdChanged(threshold);
    emit thresholdDBChanged(thresholdDB());
}

float LipSyncManager::thresholdDB() const
{
    const float t = threshold();
    return t <= 0.0f ? kLowest : decibels(t);
}

void LipSyncManager::setThresholdDB(float dB)
{
    setThreshold(std::pow(10.0f, dB / 20.0f));
}

int LipSyncManager::offDelayMSecs() const
{
    return d->analyser ? int(d->analyser->settings().offDelayMSecs) : 300;
}

void LipSyncManager::setOffDelayMSecs(int msecs)
{
    if (!d->analyser || msecs == offDelayMSecs())
        return;
    if (msecs < 0) {
        qWarning() << "LipSync off delay refused:" << msecs;
        return;
    }
    LipSync::LipSyncSettings settings = d->analyser->settings();
    settings.offDelayMSecs = msecs;
    d->analyser->setSettings(settings);
    emit offDelayMSecsChanged(msecs);
}

float LipSyncManager::volumePreview() const
{
    return d->analyser ? d->analyser->volume() : 0.0f;
}

float LipSyncManager::volumePreviewDB() const
{
    const float v = volumePreview();
    return v <= 0.0f ? kLowest : decibels(v);
}

bool LipSyncManager::blendWithCamera() const
{
    return d->blendWithCamera;
}

void LipSyncManager::setBlendWithCamera(bool on)
{
    if (d->blendWithCamera == on)
        return;
    d->blendWithCamera = on;
    emit blendWithCameraChanged(on);
}

QList<float> LipSyncManager::vowelScales() const
{
    QList<float> scales(6, 0.0f);
    if (!d->analyser)
        return scales;
    for (const LipSync::Viseme& row : d->analyser->visemes()) {
        for (int vowel = 0; vowel < 6; ++vowel) {
            if (row.name == visemeOfVowel(vowel)) {
                scales[vowel] = row.scale;
                break;
            }
        }
    }
    return scales;
}

void LipSyncManager::setVowelScales(const QList<float>& scales)
{
    if (scales.size() < 5 || !d->analyser)
        return;
    bool changed = false;
    const QList<LipSync::Viseme> rows = d->analyser->visemes();
    for (int j = 0; j < rows.size(); ++j) {
        float scale = 0.5f;
        for (int vowel = 0; vowel < 5; ++vowel) {
            if (rows[j].name == visemeOfVowel(vowel)) {
                scale = scales[vowel];
                // One bad stored scale keeps its row; the other vowels still apply.
                if (!std::isfinite(scale) || scale < 0.0f) {
                    qWarning() << "LipSync vowel scale refused:" << rows[j].name << scale;
                    scale = rows[j].scale;
                }
                break;
            }
        }
        if (scale != rows[j].scale) {
            d->analyser->setVisemeScale(j, scale);
            changed = true;
        }
    }
    if (changed)
        emit vowelScalesChanged();
}

QList<float> LipSyncManager::previewValues() const
{
    return d->previewValues;
}

void LipSyncManager::start()
{
    if (d->input.running) {
        qWarning() << "LipSync is already running.";
        qWarning() << "LipSyncManager::start failed.";
        return;
    }
    if (startMicrophone()) {
        d->requested = true;
        emit lipSyncEnabledChanged(d->input.running);
    }
}

bool LipSyncManager::startMicrophone()
{
    const std::optional<QAudioFormat> format =
        negotiateInputFormat(InputCapabilities::of(d->input.microphone->device()));
    if (!format) {
        qWarning() << "No valid audio format. Lipsync will not start.";
        qWarning() << "LipSyncManager::start failed.";
        return false;
    }
    qInfo() << "LipSync start(Mic Mode)";
    d->input.format = *format;
    d->analysedBytes = format->bytesForDuration(kChunkMicroseconds);
    d->input.running = d->input.microphone->start(*format);
    if (!d->input.running) {
        qWarning() << "LipSyncManager::start failed.";
        return false;
    }
    d->input.fileMode = false;
    d->analyser->initialize(*format, kChunkMicroseconds);
    return true;
}

void LipSyncManager::startWithFile(const QString& path)
{
    qDebug() << "Start LipSync with file:" << path;
    if (d->input.running) {
        stopInput();
        emit lipSyncEnabledChanged(false);
    }
    d->resumeWhenBack = false;
    const QString canonical = checkAudioFile(path);
    if (canonical.isEmpty()) {
        qWarning() << "Invalid audio file path. Lipsync will not start.";
        qWarning() << "LipSyncManager::startWithFile failed.";
        return;
    }
    d->input.format = floatMono48k();
    qInfo() << "LipSync start(File Mode)";
    d->input.mediaHandler.reset();
    // Only the checked canonical path is opened.
    d->input.mediaHandler = std::make_unique<QtEx::MediaFileHandler>(canonical);
    d->input.mediaHandler->setAudioFormat(d->input.format);
    connect(d->input.mediaHandler.get(), &QtEx::MediaFileHandler::audioBufferReceived, d->input.bufferInput.get(),
            &Audio::BufferAudioInput::feed);
    d->input.running = d->input.bufferInput->start(d->input.format);
    if (!d->input.running) {
        d->input.mediaHandler.reset();
        qWarning() << "LipSyncManager::startWithFile failed.";
        return;
    }
    d->input.fileMode = true;
    d->requested = true;
    d->analyser->initialize(d->input.format, kChunkMicroseconds);
    emit lipSyncEnabledChanged(d->input.running);
}

void LipSyncManager::stop()
{
    stopInput();
    d->requested = false;
    d->resumeWhenBack = false;
    emit lipSyncEnabledChanged(d->input.running);
}

void LipSyncManager::stopInput()
{
    if (d->input.running) {
        qInfo() << "LipSync stop";
        if (d->input.fileMode) {
            d->input.bufferInput->stop();
            d->input.mediaHandler.reset();
        } else {
            d->input.microphone->stop();
        }
        d->input.running = false;
    }
    if (d->analyser)
        d->analyser->reset();
}

void LipSyncManager::microphoneLost()
{
    if (!d->input.running || d->input.fileMode)
        return;
    qWarning() << "LipSync input device lost:" << d->input.microphone->device().description()
               << "error:" << d->input.microphone->error() << "- lip sync stops until it is back.";
    d->input.microphone->stop();
    d->input.running = false;
    d->resumeWhenBack = d->requested;
    if (d->analyser)
        d->analyser->reset();
    emit lipSyncEnabledChanged(false);
}

void LipSyncManager::takeMicrophoneBlock(const QByteArray& block)
{
    const qsizetype n = d->analysedBytes;
    if (n <= 0)
        return;
    // The analyser follows the newest sound, one analysis per block; the motion sync hears
    // every captured byte, or it would hear gaps.
    if (d->analyser) {
        if (block.size() > n)
            d->analyser->process(QByteArray::fromRawData(block.constData() + (block.size() - n), n));
        else
            d->analyser->process(block);
    }
    emit audioBufferChanged(block);
}

void LipSyncManager::takeFileBlock(const QByteArray& block)
{
    if (d->analyser)
        d->analyser->process(block);
    emit audioBufferChanged(block);
}

void LipSyncManager::publishValues()
{
    LipSync::LipSync* analyser = d->analyser;
    Framework::SourceParameters values;
    // A silent input reads the lowest float in decibels; the value is published within its
    // registered range so no model buffer holds a huge negative volume.
    values.insert(kVolume, std::clamp((volumePreviewDB() + 60.0f) / 60.0f, 0.0f, 1.0f));
    values.insert(kMouthOpen, analyser->outputValue(kMouthOpen));
    values.insert(kMouthSpread, analyser->outputValue(kMouthSpread));
    for (int vowel = 0; vowel < 5; ++vowel)
        values.insert(kVowels[vowel], analyser->visemeValue(visemeOfVowel(vowel)));
    emit sourceParametersChanged(values);
    for (int vowel = 0; vowel < 5; ++vowel)
        d->previewValues[vowel] = values.value(kVowels[vowel]);
    d->previewValues[5] = values.value(kMouthOpen);
    d->previewValues[6] = values.value(kMouthSpread);
    emit previewValuesChanged();
}

Framework::SourceParameters LipSyncManager::sourceParameters() const
{
    Framework::SourceParameters values;
    values.insert(kVolume, 0.0f);
    const bool live = d->input.running && d->analyser;
    values.insert(kMouthOpen, live ? d->analyser->outputValue(kMouthOpen) : 0.0f);
    values.insert(kMouthSpread, live ? d->analyser->outputValue(kMouthSpread) : 0.0f);
    for (int vowel = 0; vowel < 5; ++vowel)
        values.insert(kVowels[vowel], live ? d->analyser->visemeValue(visemeOfVowel(vowel)) : 0.0f);
    return values;
}

QAudioFormat LipSyncManager::audioFormat() const
{
    return d->input.format;
}

Audio::MicrophoneInput* LipSyncManager::microphoneInput() const
{
    return d->input.microphone.get();
}

LipSync::LipSync* LipSyncManager::analyser() const
{
    return d->analyser;
}

void LipSyncManager::startSampling(const QString& id)
{
    if (!d->input.running) {
        d->input.fileMode = false;
        start();
    }
    if (d->analyser)
        d->analyser->setSamplingVowel(id);
}

void LipSyncManager::stopSampling()
{
    if (d->analyser)
        d->analyser->clearSamplingVowel();
}

void LipSyncManager::resetSamples()
{
    if (d->analyser)
        d->analyser->resetSamples();
}

void LipSyncManager::applySamples()
{
    if (d->analyser)
        d->analyser->applySamples();
}

void bindLipSyncManager(Settings* settings, LipSyncManager* lipSync)
{
    if (!settings || !lipSync)
        return;
    // The stored switch is the user's wish, not the input's state: a start that fails or a
    // device that goes away leaves it as it was.
    QObject::connect(lipSync, &LipSyncManager::lipSyncEnabledChanged, settings,
                     [settings, lipSync] { settings->mirrorLipSyncEnabled(lipSync->lipSyncRequested()); });
    QObject::connect(lipSync, &LipSyncManager::inputDeviceIdChanged, settings, &Settings::mirrorLipSyncDeviceId);
    QObject::connect(lipSync, &LipSyncManager::scaleChanged, settings, &Settings::mirrorLipSyncScale);
    QObject::connect(lipSync, &LipSyncManager::thresholdChanged, settings, &Settings::mirrorLipSyncThreshold);
    QObject::connect(lipSync, &LipSyncManager::offDelayMSecsChanged, settings, &Settings::mirrorLipSyncOffDelayMSecs);
    QObject::connect(lipSync, &LipSyncManager::blendWithCameraChanged, settings,
                     &Settings::mirrorLipSyncBlendWithCamera);
    QObject::connect(lipSync, &LipSyncManager::vowelScalesChanged, settings, [settings, lipSync] {
        const QList<float> scales = lipSync->vowelScales();
        settings->mirrorLipSyncAScale(scales[0]);
        settings->mirrorLipSyncIScale(scales[1]);
        settings->mirrorLipSyncUScale(scales[2]);
        settings->mirrorLipSyncEScale(scales[3]);
        settings->mirrorLipSyncOScale(scales[4]);
    });
    lipSync->setInputDeviceId(settings->lipSyncDeviceId());
    lipSync->setScale(settings->lipSyncScale());
    lipSync->setThreshold(settings->lipSyncThreshold());
    lipSync->setOffDelayMSecs(settings->lipSyncOffDelayMSecs());
    lipSync->setBlendWithCamera(settings->lipSyncBlendWithCamera());
    lipSync->setVowelScales({settings->lipSyncAScale(), settings->lipSyncIScale(), settings->lipSyncUScale(),
                             settings->lipSyncEScale(), settings->lipSyncOScale()});
    lipSync->setLipSyncEnabled(settings->lipSyncEnabled());
}

} // namespace Vexalo::Orvena::Viza

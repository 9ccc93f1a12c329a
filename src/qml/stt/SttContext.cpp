#include "qml/stt/SttContext.h"

#include <cmath>
#include <limits>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMetaEnum>

#include "actions/HotkeyAction.h"
#include "core/VizaCore.h"
#include "core/settings/Settings.h"
#include "online/stt/SttManager.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// A speech hotkey: never from a mouse button, also in the background, its key read from the
// settings before the two directions of the binding are connected.
HotkeyAction* speechAction(SttContext* owner, VizaCore* core, QString (Settings::*get)() const,
                           void (Settings::*set)(const QString&), void (Settings::*changed)(const QString&))
{
    auto* action = new HotkeyAction(core ? core->hotkeysManager() : nullptr, owner, false);
    HotkeyTrigger* trigger = action->trigger();
    trigger->setBackgroundEnabled(true);
    if (Settings* settings = core ? core->settings() : nullptr) {
        trigger->setKeyCombinationString((settings->*get)());
        QObject::connect(trigger, &HotkeyTrigger::keyCombinationStringChanged, settings, set);
        QObject::connect(settings, changed, trigger, &HotkeyTrigger::setKeyCombinationString);
    }
    return action;
}

} // namespace

SttContext::SttContext(VizaCore* core, QObject* parent)
    : QObject(parent)
    , core(core)
{
    manager = core ? core->sttManager() : nullptr;
    settings = core ? core->settings() : nullptr;
    setObjectName(QStringLiteral("STT"));
    updateAvailability();

    if (SttManager* m = manager) {
        connect(m, &SttManager::textRecognized, this, &SttContext::textRecognized);
        connect(m, &SttManager::startFailed, this, &SttContext::startFailed);
        connect(m, &SttManager::runningChanged, this, &SttContext::deriveState);
        connect(m, &SttManager::levelPreviewActiveChanged, this, &SttContext::levelPreviewActiveChanged);
        connect(m, &SttManager::audioStateUpdated, this, [this](float value, bool speech, double progress) {
            level = double(value);
            speaking = speech;
            silence = progress;
            emit audioStateChanged();
        });
        connect(m, &SttManager::downloadStateChanged, this, &SttContext::downloadStateChanged);
        connect(m, &SttManager::downloadProgressChanged, this, &SttContext::downloadProgressChanged);
        connect(m, &SttManager::silenceThresholdChanged, this, &SttContext::silenceThresholdChanged);
        connect(m, &SttManager::inputBoostChanged, this, &SttContext::inputBoostChanged);
        connect(m, &SttManager::noiseSuppressionChanged, this, &SttContext::noiseSuppressionChanged);
        connect(m, &SttManager::modelPresenceChanged, this, [this] {
            updateAvailability();
            emit downloadStateChanged();
        });
    }
    if (core)
        connect(core, &VizaCore::aiModelChanged, this, &SttContext::updateAvailability);
    if (Settings* s = settings)
        connect(s, &Settings::backgroundHotkeyChanged, this, &SttContext::backgroundHotkeyEnabledChanged);

    auto* devices = new QMediaDevices(this);
    connect(devices, &QMediaDevices::audioInputsChanged, this, [this] {
        emit inputDeviceListChanged();
        emit inputDeviceIndexChanged();
    });
    if (Settings* s = settings) {
        setInputDeviceId(s->sttInputDeviceId());
        // Queued: the default microphone's name is read again once the new translation is in.
        connect(s, &Settings::languageChanged, this, &SttContext::inputDeviceListChanged, Qt::QueuedConnection);
    }

    pushToTalk = speechAction(this, core, &Settings::sttPushToTalkKey, &Settings::setSttPushToTalkKey,
                              &Settings::sttPushToTalkKeyChanged);
    connect(pushToTalk, &HotkeyAction::activated, this, &SttContext::onPushToTalk);
    if (SttManager* m = manager)
        connect(pushToTalk, &HotkeyAction::deactivated, m, &SttManager::stopPushToTalk);
    pushToTalkItem = new ShortcutItem(pushToTalk, this);
    toggleToTalk = speechAction(this, core, &Settings::sttToggleToTalkKey, &Settings::setSttToggleToTalkKey,
                                &Settings::sttToggleToTalkKeyChanged);
    connect(toggleToTalk, &HotkeyAction::activated, this, &SttContext::onToggleToTalk);
    toggleToTalkItem = new ShortcutItem(toggleToTalk, this);
}

SttContext::~SttContext() = default;

VizaCore* SttContext::liveCore() const
{
    return core;
}

HotkeyAction* SttContext::pushToTalkAction() const
{
    return pushToTalk;
}

HotkeyAction* SttContext::toggleToTalkAction() const
{
    return toggleToTalk;
}

ShortcutItem* SttContext::pushToTalkKey() const
{
    return pushToTalkItem;
}

ShortcutItem* SttContext::toggleToTalkKey() const
{
    return toggleToTalkItem;
}

QString SttContext::stateName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<State>().valueToKey(int(current)));
}

void SttContext::setState(State state)
{
    if (state == current)
        return;
    current = state;
    if (state != State::Listening && !levelPreviewActive())
        resetAudio();
    emit stateChanged();
}

void SttContext::resetAudio()
{
    if (level == 0 && !speaking && silence == 0)
        return;
    level = 0;
    speaking = false;
    silence = 0;
    emit audioStateChanged();
}

// Usable with an AI character, a backend on this platform and an installed model; losing any
// of them makes it unavailable from every state.
void SttContext::updateAvailability()
{
    const SttManager* m = manager;
    const bool available = core && core->aiModel() && SttManager::isBackendAvailable() && m && m->hasModel();
    if (!available)
        setState(State::Unavailable);
    else if (current == State::Unavailable)
        setState(State::Idle);
}

void SttContext::deriveState()
{
    const SttManager* m = manager;
    if (current == State::Unavailable || !m)
        return;
    if (!m->isRunning())
        setState(State::Idle);
    else
        setState(m->isPushToTalkActive() ? State::Recording : State::Listening);
}

QString SttContext::downloadState() const
{
    const SttManager* m = manager;
    const int state = m ? m->downloadState() : int(SttManager::DownloadState::Idle);
    return QString::fromLatin1(QMetaEnum::fromType<SttManager::DownloadState>().valueToKey(state));
}

QString SttContext::downloadError() const
{
    const SttManager* m = manager;
    return m && m->downloadState() == int(SttManager::DownloadState::Error) ? m->downloadError() : QString();
}

double SttContext::downloadProgress() const
{
    const SttManager* m = manager;
    return m ? m->downloadProgress() : 0.0;
}

bool SttContext::backgroundHotkeyEnabled() const
{
    const Settings* s = settings;
    return s && s->backgroundHotkey();
}

double SttContext::levelToDb(double value)
{
    const float narrowed = float(value);
    if (!(narrowed > 0))
        return -60.0;
    return std::max(-60.0, double(20.0f * std::log(narrowed) / std::log(10.0f)));
}

double SttContext::audioLevelDb() const
{
    return levelToDb(level);
}

double SttContext::silenceThresholdDb() const
{
    const SttManager* m = manager;
    const float t = m ? m->silenceThreshold() : 0.0f;
    const float db = t > 0 ? 20.0f * std::log(t) / std::log(10.0f) : std::numeric_limits<float>::lowest();
    return std::clamp(double(db), -60.0, 0.0);
}

void SttContext::setSilenceThresholdDb(double db)
{
    const double bounded = db > 0 ? 0.0 : db < -60 ? -60.0 : db;
    if (SttManager* m = manager)
        m->setSilenceThreshold(std::pow(10.0f, float(bounded) / 20.0f));
}

double SttContext::inputBoostDb() const
{
    const SttManager* m = manager;
    return m ? double(m->inputBoostDb()) : 0.0;
}

void SttContext::setInputBoostDb(double db)
{
    if (SttManager* m = manager)
        m->setInputBoostDb(float(db));
}

int SttContext::noiseSuppression() const
{
    const SttManager* m = manager;
    return m ? int(m->noiseSuppression()) : int(SttManager::Standard);
}

void SttContext::setNoiseSuppression(int level)
{
    if (SttManager* m = manager)
        m->setNoiseSuppression(level);
}

QStringList SttContext::inputDeviceNames() const
{
    QStringList names{tr("既定のマイク")};
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        names.append(device.description());
    return names;
}

int SttContext::inputDeviceIndex() const
{
    if (inputDeviceId.isEmpty())
        return 0;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (inputs[i].id() == inputDeviceId)
            return int(i) + 1;
    }
    return 0;
}

void SttContext::setInputDeviceIndex(int index)
{
    if (index > 0) {
        if (index == inputDeviceIndex())
            return;
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        if (index - 1 >= inputs.size()) {
            qWarning() << "[stt] 不正な入力デバイス index:" << index;
            return;
        }
        setInputDeviceId(inputs[index - 1].id());
    } else if (!inputDeviceId.isEmpty()) {
        setInputDeviceId(QByteArray());
    }
}

void SttContext::setInputDeviceId(const QByteArray& id)
{
    inputDeviceId = id;
    if (SttManager* m = manager)
        m->setInputDeviceId(id);
    if (Settings* s = settings)
        s->setSttInputDeviceId(id);
    emit inputDeviceIndexChanged();
}

bool SttContext::inputDeviceAvailable() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

bool SttContext::levelPreviewActive() const
{
    SttManager* m = manager;
    return m && m->isLevelPreviewActive();
}

void SttContext::startLevelPreview()
{
    if (SttManager* m = manager; m && inputDeviceAvailable())
        m->startLevelPreview();
}

void SttContext::stopLevelPreview()
{
    if (SttManager* m = manager)
        m->stopLevelPreview();
    resetAudio();
}

void SttContext::start()
{
    if (current != State::Idle)
        return;
    setState(State::Starting);
    if (SttManager* m = manager)
        m->start();
}

void SttContext::stop()
{
    if (SttManager* m = manager)
        m->stop();
}

void SttContext::downloadModel()
{
    if (SttManager* m = manager)
        m->downloadModel();
}

void SttContext::cancelDownload()
{
    if (SttManager* m = manager)
        m->cancelDownload();
}

void SttContext::onPushToTalk()
{
    if (current != State::Idle)
        return;
    if (!inputDeviceAvailable()) {
        emit startFailed();
        return;
    }
    setState(State::Recording);
    if (SttManager* m = manager)
        m->startPushToTalk();
}

void SttContext::onToggleToTalk()
{
    if (current == State::Idle)
        start();
    else if (current == State::Starting || current == State::Listening)
        stop();
}

} // namespace Vexalo::Orvena::Viza::Qml

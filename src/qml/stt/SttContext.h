#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "qml/shortcut/ShortcutItem.h"

namespace Vexalo::Orvena::Viza {
class HotkeyAction;
class Settings;
class SttManager;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// What the AI screens see of speech recognition: a five-valued state derived from the manager,
// the input level in decibels, the recogniser's options, the microphone choice, and the two
// speech hotkeys (push to talk, toggle to talk), each bound both ways to its settings entry and
// working also while the program is in the background.
class SttContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ stateName NOTIFY stateChanged)
    Q_PROPERTY(QString downloadState READ downloadState NOTIFY downloadStateChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)
    // Why the last download failed, in the user's words; empty unless downloadState is "Error".
    Q_PROPERTY(QString downloadError READ downloadError NOTIFY downloadStateChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* pushToTalkKey READ pushToTalkKey CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* toggleToTalkKey READ toggleToTalkKey CONSTANT)
    Q_PROPERTY(bool backgroundHotkeyEnabled READ backgroundHotkeyEnabled NOTIFY backgroundHotkeyEnabledChanged)
    Q_PROPERTY(double audioLevelDb READ audioLevelDb NOTIFY audioStateChanged)
    Q_PROPERTY(bool speechDetected READ speechDetected NOTIFY audioStateChanged)
    Q_PROPERTY(double silenceProgress READ silenceProgress NOTIFY audioStateChanged)
    Q_PROPERTY(
        double silenceThresholdDb READ silenceThresholdDb WRITE setSilenceThresholdDb NOTIFY silenceThresholdChanged)
    Q_PROPERTY(double inputBoostDb READ inputBoostDb WRITE setInputBoostDb NOTIFY inputBoostChanged)
    Q_PROPERTY(int noiseSuppression READ noiseSuppression WRITE setNoiseSuppression NOTIFY noiseSuppressionChanged)
    Q_PROPERTY(QStringList inputDeviceNames READ inputDeviceNames NOTIFY inputDeviceListChanged)
    Q_PROPERTY(int inputDeviceIndex READ inputDeviceIndex WRITE setInputDeviceIndex NOTIFY inputDeviceIndexChanged)
    Q_PROPERTY(bool inputDeviceAvailable READ inputDeviceAvailable NOTIFY inputDeviceListChanged)
    Q_PROPERTY(bool levelPreviewActive READ levelPreviewActive NOTIFY levelPreviewActiveChanged)
public:
    enum class State { Unavailable = 0, Idle = 1, Starting = 2, Listening = 3, Recording = 4 };
    Q_ENUM(State)

    explicit SttContext(VizaCore* core, QObject* parent = nullptr);
    ~SttContext() override;

    VizaCore* liveCore() const;
    HotkeyAction* pushToTalkAction() const;
    HotkeyAction* toggleToTalkAction() const;
    ShortcutItem* pushToTalkKey() const;
    ShortcutItem* toggleToTalkKey() const;

    State state() const { return current; }
    QString stateName() const;
    QString downloadState() const;
    double downloadProgress() const;
    QString downloadError() const;
    bool backgroundHotkeyEnabled() const;
    double audioLevelDb() const;
    bool speechDetected() const { return speaking; }
    double silenceProgress() const { return silence; }
    double silenceThresholdDb() const;
    void setSilenceThresholdDb(double db);
    double inputBoostDb() const;
    void setInputBoostDb(double db);
    int noiseSuppression() const;
    void setNoiseSuppression(int level);
    QStringList inputDeviceNames() const;
    int inputDeviceIndex() const;
    void setInputDeviceIndex(int index);
    bool inputDeviceAvailable() const;
    bool levelPreviewActive() const;

    // A linear level in decibels, -60 for silence, no upper bound.
    static double levelToDb(double level);

    Q_INVOKABLE void startLevelPreview();
    Q_INVOKABLE void stopLevelPreview();
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void downloadModel();
    Q_INVOKABLE void cancelDownload();

signals:
    void stateChanged();
    void downloadStateChanged();
    void downloadProgressChanged();
    void backgroundHotkeyEnabledChanged();
    void audioStateChanged();
    void silenceThresholdChanged();
    void inputBoostChanged();
    void levelPreviewActiveChanged();
    void noiseSuppressionChanged();
    void inputDeviceListChanged();
    void inputDeviceIndexChanged();
    void startFailed();
    void textRecognized(const QString& text);

private:
    void setState(State state);
    void resetAudio();
    void updateAvailability();
    void deriveState();
    void setInputDeviceId(const QByteArray& id);
    void onPushToTalk();
    void onToggleToTalk();

    QPointer<VizaCore> core;
    QPointer<SttManager> manager;
    QPointer<Settings> settings;
    QByteArray inputDeviceId;
    State current = State::Unavailable;
    double level = 0;
    bool speaking = false;
    double silence = 0;
    QPointer<HotkeyAction> pushToTalk;
    QPointer<HotkeyAction> toggleToTalk;
    QPointer<ShortcutItem> pushToTalkItem;
    QPointer<ShortcutItem> toggleToTalkItem;
};

} // namespace Vexalo::Orvena::Viza::Qml

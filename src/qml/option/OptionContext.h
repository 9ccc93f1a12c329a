#pragma once
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "qml/option/GeneralShortcut.h"

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// What the options window edits: nearly every property is one key of the live core's settings,
// whose change signals it forwards. Besides, the folder actions of the window, the recording's
// audio input, the cdi3.json consistency check and the two support actions (the log archive and
// the crash log upload). One instance for the whole run, object name "Option".
class OptionContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString modelListPath READ modelListPath CONSTANT)
    Q_PROPERTY(QString backgroundListPath READ backgroundListPath CONSTANT)
    Q_PROPERTY(QString itemListPath READ itemListPath CONSTANT)
    Q_PROPERTY(QString effectListPath READ effectListPath CONSTANT)
    Q_PROPERTY(QString screenshotDir READ screenshotDir NOTIFY screenshotDirChanged)
    Q_PROPERTY(int screenshotTimer READ screenshotTimer WRITE setScreenshotTimer NOTIFY screenshotTimerChanged)
    Q_PROPERTY(bool recordEnabled READ recordEnabled CONSTANT)
    Q_PROPERTY(QString recordDir READ recordDir NOTIFY recordDirChanged)
    Q_PROPERTY(QStringList recordInputList READ recordInputList NOTIFY recordInputListChanged)
    Q_PROPERTY(int recordInputIndex READ recordInputIndex WRITE setRecordInputIndex NOTIFY recordInputIndexChanged)
    Q_PROPERTY(QString defaultUserName READ defaultUserName WRITE setDefaultUserName NOTIFY defaultUserNameChanged)
    Q_PROPERTY(int maxUserName READ maxUserName CONSTANT)
    Q_PROPERTY(int languageIndex READ languageIndex WRITE setLanguageIndex NOTIFY languageIndexChanged)
    Q_PROPERTY(
        int renderBackendIndex READ renderBackendIndex WRITE setRenderBackendIndex NOTIFY renderBackendIndexChanged)
    Q_PROPERTY(int timeOffsetHours READ timeOffsetHours WRITE setTimeOffsetHours NOTIFY timeOffsetHoursChanged)
    Q_PROPERTY(int animationFpsIndex READ animationFpsIndex WRITE setAnimationFpsIndex NOTIFY animationFpsIndexChanged)
    Q_PROPERTY(int physicsFpsIndex READ physicsFpsIndex WRITE setPhysicsFpsIndex NOTIFY physicsFpsIndexChanged)
    Q_PROPERTY(bool obsPluginAvailable READ obsPluginAvailable CONSTANT)
    Q_PROPERTY(bool obsPluginEnabled READ obsPluginEnabled WRITE setObsPluginEnabled NOTIFY obsPluginEnabledChanged)
    Q_PROPERTY(bool spout2Available READ spout2Available CONSTANT)
    Q_PROPERTY(bool spout2Enabled READ spout2Enabled WRITE setSpout2Enabled NOTIFY spout2EnabledChanged)
    Q_PROPERTY(bool syphonAvailable READ syphonAvailable CONSTANT)
    Q_PROPERTY(bool syphonEnabled READ syphonEnabled WRITE setSyphonEnabled NOTIFY syphonEnabledChanged)
    Q_PROPERTY(bool backgroundHotkeyEnabled READ backgroundHotkeyEnabled WRITE setBackgroundHotkeyEnabled NOTIFY
                   backgroundHotkeyEnabledChanged)
    Q_PROPERTY(bool backgroundHotkeyPermission READ backgroundHotkeyPermission NOTIFY backgroundHotkeyPermissionChanged)
    Q_PROPERTY(bool exclusiveExpressionViaDefault READ exclusiveExpressionViaDefault WRITE
                   setExclusiveExpressionViaDefault NOTIFY exclusiveExpressionViaDefaultChanged)
    Q_PROPERTY(bool staysOnTop READ staysOnTop WRITE setStaysOnTop NOTIFY staysOnTopChanged)
    Q_PROPERTY(
        bool gpuPriorityEnabled READ gpuPriorityEnabled WRITE setGpuPriorityEnabled NOTIFY gpuPriorityEnabledChanged)
    Q_PROPERTY(bool gpuPriorityRealtimeEnabled READ gpuPriorityRealtimeEnabled WRITE setGpuPriorityRealtimeEnabled
                   NOTIFY gpuPriorityRealtimeEnabledChanged)
    Q_PROPERTY(bool physicsWind READ physicsWind WRITE setPhysicsWind NOTIFY physicsWindChanged)
    Q_PROPERTY(bool physicsGravity READ physicsGravity WRITE setPhysicsGravity NOTIFY physicsGravityChanged)
    Q_PROPERTY(bool windEnabled READ windEnabled WRITE setWindEnabled NOTIFY windEnabledChanged)
    Q_PROPERTY(float windDirection READ windDirection WRITE setWindDirection NOTIFY windDirectionChanged)
    Q_PROPERTY(float windStrength READ windStrength WRITE setWindStrength NOTIFY windStrengthChanged)
    Q_PROPERTY(float physicsWindDecay READ physicsWindDecay WRITE setPhysicsWindDecay NOTIFY physicsWindDecayChanged)
    Q_PROPERTY(int moveDelayMs READ moveDelayMs WRITE setMoveDelayMs NOTIFY moveDelayMsChanged)
    Q_PROPERTY(int maskTextureSizeIndex READ maskTextureSizeIndex WRITE setMaskTextureSizeIndex NOTIFY
                   maskTextureSizeIndexChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::GeneralShortcut* generalShortcut READ generalShortcut CONSTANT)
public:
    explicit OptionContext(VizaCore* core, QObject* parent = nullptr);
    ~OptionContext() override;

    VizaCore* liveCore() const;

    QString modelListPath() const;
    QString backgroundListPath() const;
    QString itemListPath() const;
    QString effectListPath() const;

    QString screenshotDir() const;
    // The screenshot countdown in seconds, 0 for none; never negative. Writing always tells,
    // also when the value stays.
    int screenshotTimer() const;
    void setScreenshotTimer(int seconds);
    bool recordEnabled() const { return true; }
    QString recordDir() const;
    // "選択なし" and then the audio inputs present now, in the system's order.
    QStringList recordInputList() const;
    int recordInputIndex() const;
    void setRecordInputIndex(int index);

    QString defaultUserName() const;
    void setDefaultUserName(const QString& name);
    int maxUserName() const { return 16; }
    // The interface language as its index in the window's list; 0 is Japanese.
    int languageIndex() const;
    void setLanguageIndex(int index);
    int renderBackendIndex() const;
    void setRenderBackendIndex(int index);
    int timeOffsetHours() const;
    void setTimeOffsetHours(int hours);
    // 0 for 30 fps, 1 for 60 fps, 2 for a stored rate that is neither.
    int animationFpsIndex() const;
    void setAnimationFpsIndex(int index);
    int physicsFpsIndex() const;
    void setPhysicsFpsIndex(int index);

    bool obsPluginAvailable() const { return true; }
    bool obsPluginEnabled() const;
    void setObsPluginEnabled(bool enabled);
    bool spout2Available() const;
    // The texture senders' switches, read from and written to the live core's managers.
    bool spout2Enabled() const;
    void setSpout2Enabled(bool enabled);
    bool syphonAvailable() const;
    bool syphonEnabled() const;
    void setSyphonEnabled(bool enabled);

    // Hotkeys marked for the background fire while the program is not active (the setting
    // "backgroundHotkey").
    bool backgroundHotkeyEnabled() const;
    void setBackgroundHotkeyEnabled(bool enabled);
    // Whether the desktop lets the program watch keys while it is in the background.
    bool backgroundHotkeyPermission() const;
    // Switching between exclusive expressions passes through the model's default state.
    bool exclusiveExpressionViaDefault() const;
    void setExclusiveExpressionViaDefault(bool viaDefault);
    bool staysOnTop() const;
    void setStaysOnTop(bool on);
    bool gpuPriorityEnabled() const;
    void setGpuPriorityEnabled(bool on);
    bool gpuPriorityRealtimeEnabled() const;
    void setGpuPriorityRealtimeEnabled(bool on);
    bool physicsWind() const;
    void setPhysicsWind(bool on);
    bool physicsGravity() const;
    void setPhysicsGravity(bool on);
    bool windEnabled() const;
    void setWindEnabled(bool on);
    float windDirection() const;
    void setWindDirection(float direction);
    float windStrength() const;
    void setWindStrength(float strength);
    // Process-wide, not stored: the share of a model's physics wind lost per update.
    float physicsWindDecay() const;
    void setPhysicsWindDecay(float decay);
    int moveDelayMs() const;
    void setMoveDelayMs(int ms);
    // The mask texture size as its index: 0 automatic, then 512 to 16384 squared; -1 for
    // another stored size.
    int maskTextureSizeIndex() const;
    void setMaskTextureSizeIndex(int index);

    // The application-wide shortcuts, whose signals the windows follow.
    GeneralShortcut* generalShortcut() const;

    // Show a content folder with the desktop's file browser; a failure is logged.
    Q_INVOKABLE void openModelList();
    Q_INVOKABLE void openBackgroundList();
    Q_INVOKABLE void openItemList();
    Q_INVOKABLE void openEffectList();
    // The support archive: the logs, an environment report and the settings without tokens,
    // in a zip file the user places.
    Q_INVOKABLE void createLogZip();
    // Sends the logs of the previous run to the log storage, after the user agreed.
    Q_INVOKABLE void uploadCrashLog();
    // The scenes' cdi3.json consistency report; empty when every object is consistent.
    Q_INVOKABLE QString checkError();
    // Let the user choose the folder; cancelling keeps it.
    Q_INVOKABLE void setScreenshotDir();
    Q_INVOKABLE void setRecordDir();
    // Create the folder if needed and show it.
    Q_INVOKABLE void openScreenshotDir();
    Q_INVOKABLE void openRecordDir();

    // Asks the current main window to show a message (with a link it opens, or none).
    void requestUserMessage(const QString& message, const QString& link = QString());

signals:
    void scriptEditorPathChanged(QString path);
    void screenshotDirChanged();
    void screenshotTimerChanged(int seconds);
    void recordDirChanged();
    void recordInputListChanged();
    void recordInputIndexChanged(int index);
    void enableTimerScreenshotChanged(bool enabled);
    void defaultUserNameChanged(QString name);
    void languageIndexChanged(int index);
    void renderBackendIndexChanged(int index);
    void timeOffsetHoursChanged(int hours);
    void animationFpsIndexChanged(int index);
    void physicsFpsIndexChanged(int index);
    void obsPluginEnabledChanged(bool enabled);
    void spout2EnabledChanged(bool enabled);
    void syphonEnabledChanged(bool enabled);
    void backgroundHotkeyEnabledChanged(bool enabled);
    void backgroundHotkeyPermissionChanged();
    void exclusiveExpressionViaDefaultChanged(bool viaDefault);
    void staysOnTopChanged(bool on);
    void gpuPriorityEnabledChanged(bool on);
    void gpuPriorityRealtimeEnabledChanged(bool on);
    void physicsWindChanged(bool on);
    void physicsGravityChanged(bool on);
    void windEnabledChanged(bool on);
    void windDirectionChanged(float direction);
    void windStrengthChanged(float strength);
    void physicsWindDecayChanged();
    void moveDelayMsChanged(int ms);
    void maskTextureSizeIndexChanged();
    void userMessageRequested(QString message, QString link);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QPointer<VizaCore> core;
    QPointer<GeneralShortcut> shortcuts;
};

} // namespace Vexalo::Orvena::Viza::Qml

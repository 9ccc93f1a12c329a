#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "qml/option/GeneralShortcut.h"

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The options window's context. The window itself is not part of this build yet; what others
// already rely on is here: the interface language as an index (0 Japanese), whether the texture
// senders exist in this build, and the request to show a message in the current main window.
class OptionContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY languageIndexChanged)
    Q_PROPERTY(bool spout2Available READ spout2Available CONSTANT)
    Q_PROPERTY(bool syphonAvailable READ syphonAvailable CONSTANT)
    Q_PROPERTY(bool spout2Enabled READ spout2Enabled WRITE setSpout2Enabled NOTIFY spout2EnabledChanged)
    Q_PROPERTY(bool syphonEnabled READ syphonEnabled WRITE setSyphonEnabled NOTIFY syphonEnabledChanged)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::GeneralShortcut* generalShortcut READ generalShortcut CONSTANT)
    Q_PROPERTY(int screenshotTimer READ screenshotTimer NOTIFY screenshotTimerChanged)
    Q_PROPERTY(bool backgroundHotkeyPermission READ backgroundHotkeyPermission NOTIFY backgroundHotkeyPermissionChanged)
    Q_PROPERTY(bool backgroundHotkeyEnabled READ backgroundHotkeyEnabled WRITE setBackgroundHotkeyEnabled NOTIFY
                   backgroundHotkeyEnabledChanged)
    Q_PROPERTY(bool exclusiveExpressionViaDefault READ exclusiveExpressionViaDefault WRITE
                   setExclusiveExpressionViaDefault NOTIFY exclusiveExpressionViaDefaultChanged)
public:
    explicit OptionContext(VizaCore* core, QObject* parent = nullptr);
    ~OptionContext() override;

    VizaCore* liveCore() const;
    // The settings' interface language as its index; 0 is Japanese.
    int languageIndex() const;
    bool spout2Available() const;
    bool syphonAvailable() const;
    // The texture senders' switches, read from and written to the live core's managers.
    bool spout2Enabled() const;
    void setSpout2Enabled(bool enabled);
    bool syphonEnabled() const;
    void setSyphonEnabled(bool enabled);
    // The application-wide shortcuts, whose signals the windows follow.
    GeneralShortcut* generalShortcut() const;
    // The screenshot countdown in seconds, 0 for none; never negative.
    int screenshotTimer() const;
    // Sends the crash log of the previous run; no log service is reachable from this build, so
    // it says so in the log.
    Q_INVOKABLE void uploadCrashLog();
    // Shows the effects folder in the desktop's file browser.
    Q_INVOKABLE void openEffectList();
    // Whether the desktop lets the program watch keys while it is in the background.
    bool backgroundHotkeyPermission() const;
    // Hotkeys marked for the background fire while the program is not active (the setting
    // "backgroundHotkey").
    bool backgroundHotkeyEnabled() const;
    void setBackgroundHotkeyEnabled(bool enabled);
    // Switching between exclusive expressions passes through the model's default state.
    bool exclusiveExpressionViaDefault() const;
    void setExclusiveExpressionViaDefault(bool viaDefault);

    // Open the item or background library folder with the desktop's handler; a failure is
    // logged ("Failed to open").
    Q_INVOKABLE void openItemList();
    Q_INVOKABLE void openBackgroundList();

    // Asks the current main window to show a message (with a link it opens, or none).
    void requestUserMessage(const QString& message, const QString& link = QString());

signals:
    void userMessageRequested(QString message, QString link);
    void languageIndexChanged();
    void screenshotTimerChanged();
    void backgroundHotkeyPermissionChanged();
    void backgroundHotkeyEnabledChanged();
    void exclusiveExpressionViaDefaultChanged();
    void spout2EnabledChanged();
    void syphonEnabledChanged();

private:
    QPointer<VizaCore> core;
    GeneralShortcut* shortcuts = nullptr;
};

} // namespace Vexalo::Orvena::Viza::Qml

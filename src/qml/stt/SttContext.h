#pragma once
#include <QObject>
#include <QPointer>

#include "qml/shortcut/ShortcutItem.h"

namespace Vexalo::Orvena::Viza {
class HotkeyAction;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

// The speech recognition screens' context. Its screens are not part of this build yet; the GUI
// root already publishes it, so the screens find it where they will look. It owns the two
// speech hotkeys (push to talk, toggle to talk), each bound both ways to its settings entry and
// working also while the program is in the background, and shows them through shortcut items.
class SttContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* pushToTalkKey READ pushToTalkKey CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::ShortcutItem* toggleToTalkKey READ toggleToTalkKey CONSTANT)
public:
    explicit SttContext(VizaCore* core, QObject* parent = nullptr);
    ~SttContext() override;

    VizaCore* liveCore() const;
    HotkeyAction* pushToTalkAction() const;
    HotkeyAction* toggleToTalkAction() const;
    ShortcutItem* pushToTalkKey() const;
    ShortcutItem* toggleToTalkKey() const;

private:
    QPointer<VizaCore> core;
    QPointer<HotkeyAction> pushToTalk;
    QPointer<HotkeyAction> toggleToTalk;
    QPointer<ShortcutItem> pushToTalkItem;
    QPointer<ShortcutItem> toggleToTalkItem;
};

} // namespace Vexalo::Orvena::Viza::Qml

#pragma once
#include <QKeyCombination>
#include <QPointer>
#include <QString>

#include "actions/Trigger.h"

namespace Vexalo::Orvena::Viza {

class Hotkey;
class HotkeysManager;

// The key combination that fires a hotkey action, registered with the hotkeys manager: the
// trigger is active exactly while its hotkey is held. Every screen reads and edits an action's
// key, background flag and duplicate mark here.
class HotkeyTrigger : public Trigger
{
    Q_OBJECT
public:
    // Registers nothing yet. Without acceptsMouseButtons a mouse-button combination is kept and
    // shown but never registered, so it never fires.
    HotkeyTrigger(HotkeysManager* manager, QObject* parent, bool acceptsMouseButtons);
    ~HotkeyTrigger() override;

    // Qt::Key_unknown when no key has been set.
    QKeyCombination keyCombination() const { return m_combination; }
    void setKeyCombination(QKeyCombination combination);
    // The portable text, such as Ctrl+Shift+F1; empty for no key.
    QString keyCombinationString() const;
    // Text that names no key (empty, unparsable) gives Qt::Key_unknown.
    void setKeyCombinationString(const QString& text);

    bool backgroundEnabled() const { return m_backgroundEnabled; }
    void setBackgroundEnabled(bool enabled);
    bool acceptsMouseButtons() const { return m_acceptsMouseButtons; }

    // The registered hotkey shares its combination with another registered hotkey.
    bool duplicate() const;

signals:
    void keyCombinationChanged(QKeyCombination combination);
    void keyCombinationStringChanged(const QString& text);
    void backgroundEnabledChanged(bool enabled);
    void duplicateChanged(bool duplicate);

private:
    QPointer<HotkeysManager> m_manager;
    QPointer<Hotkey> m_hotkey;
    QKeyCombination m_combination{Qt::Key_unknown};
    bool m_backgroundEnabled = false;
    bool m_acceptsMouseButtons;
};

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {

class HotkeysManager;

// One registered key combination. Its owner (the trigger that registered it) listens to pressed
// and released; only the manager writes the combination, the pressed state and the duplicate mark.
class Hotkey : public QObject
{
    Q_OBJECT
public:
    int keyCombination() const { return m_combination; }
    bool backgroundEnabled() const { return m_background; }
    // Also tells the manager, which polls the desktop's keys only for background hotkeys.
    void setBackgroundEnabled(bool on);
    bool isPressed() const { return m_pressed; }
    bool duplicate() const { return m_duplicate; }

signals:
    void pressed();
    void released();
    void duplicateChanged(bool duplicate);

private:
    friend class HotkeysManager;
    explicit Hotkey(QObject* parent)
        : QObject(parent)
    {
    }

    QPointer<HotkeysManager> m_manager;
    int m_combination = Qt::Key_unknown;
    bool m_background = true;
    bool m_pressed = false;
    bool m_duplicate = false;
};

} // namespace Vexalo::Orvena::Viza

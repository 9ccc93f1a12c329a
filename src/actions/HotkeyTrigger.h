#pragma once
#include <QObject>

namespace Vexalo::Orvena::Viza {

// The key combination (Qt key code or'ed with the modifier bits) that fires a hotkey action, and
// whether it also acts while the program is in the background.
class HotkeyTrigger : public QObject
{
    Q_OBJECT
public:
    explicit HotkeyTrigger(QObject* parent = nullptr);
    ~HotkeyTrigger() override;

    int keyCombination() const;
    void setKeyCombination(int combination);
    bool isBackgroundEnabled() const;
    void setBackgroundEnabled(bool enabled);

signals:
    void keyCombinationChanged(int combination);
    void backgroundEnabledChanged(bool enabled);

private:
    int m_keyCombination;
    bool m_backgroundEnabled = true;
};

} // namespace Vexalo::Orvena::Viza

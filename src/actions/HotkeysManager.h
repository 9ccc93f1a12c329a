#pragma once
#include <memory>

#include <QKeyCombination>
#include <QObject>
#include <QPoint>

namespace Vexalo::Orvena::Viza {

// Dispatches key combinations to the hotkey actions. Its switch says whether hotkeys also act
// while the program is in the background; this build polls no key state.
class HotkeysManager : public QObject
{
    Q_OBJECT
public:
    explicit HotkeysManager(QObject* parent = nullptr);
    ~HotkeysManager() override;

    void setEnabled(bool on);
    bool isEnabled() const;

    // 0: key and mouse events trigger hotkeys; 1: the next key combination or mouse button is
    // reported (keySelected, mouseButtonSelected) instead; 2: hotkeys are held back while the
    // user types.
    void setSelectionMode(int mode);
    int selectionMode() const;

signals:
    void enabledChanged(bool on);
    void keySelected(QKeyCombination combination);
    void mouseButtonSelected(QKeyCombination combination, QPoint globalPos);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <memory>

#include <QObject>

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

signals:
    void enabledChanged(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

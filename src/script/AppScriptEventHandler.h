#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Framework {
class ScriptManager;
}

namespace Vexalo::Orvena::Viza {

// The keys pressed and released in the scene windows, as the texts scripts' onKeyDown and
// onKeyUp receive. It watches every event of the program and takes none away.
class AppScriptEventHandler : public QObject
{
    Q_OBJECT
public:
    AppScriptEventHandler(Framework::ScriptManager* manager, QObject* parent = nullptr);
    ~AppScriptEventHandler() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<Framework::ScriptManager> manager;
};

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <QObject>
#include <QPointer>

namespace Vexalo::Orvena::Viza {
class ScriptManager;
}

namespace Vexalo::Orvena::Viza::Qml {

// The script window's context, over the script manager. Its screens are not part of this build yet; the GUI root
// already publishes it, so the screens find it where they will look.
class ScriptManagerContext : public QObject
{
    Q_OBJECT
public:
    explicit ScriptManagerContext(ScriptManager* manager, QObject* parent = nullptr);
    ~ScriptManagerContext() override;

    ScriptManager* manager() const;

private:
    QPointer<ScriptManager> target;
};

} // namespace Vexalo::Orvena::Viza::Qml

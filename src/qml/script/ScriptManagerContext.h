#pragma once
#include <QObject>
#include <QPointer>

class QQuickItem;

namespace Vexalo::Orvena::Viza {
class ScriptManager;
}

namespace Vexalo::Orvena::Viza::Qml {

// The script window's context, over the script manager, and the scene windows' way to hand their
// mouse to the scripts and show what the scripts draw. The script window's screens are not part
// of this build yet; the GUI root already publishes it, so the screens find it where they will
// look.
class ScriptManagerContext : public QObject
{
    Q_OBJECT
public:
    explicit ScriptManagerContext(ScriptManager* manager, QObject* parent = nullptr);
    ~ScriptManagerContext() override;

    ScriptManager* manager() const;

    // The scene window's canvas mouse, handed to the scripts; coordinates in the canvas's
    // pixels, the wheel's turn in eighths of a degree in place of a position.
    Q_INVOKABLE void onMousePressed(float x, float y, int button);
    Q_INVOKABLE void onMouseReleased(float x, float y, int button);
    Q_INVOKABLE void onMouseMoved(float x, float y);
    Q_INVOKABLE void onMouseWheel(float x, float y);
    // Lays the scripts' drawings over the item, which owns them.
    Q_INVOKABLE void onCompleteLayer(QQuickItem* item);

private:
    QPointer<ScriptManager> target;
};

} // namespace Vexalo::Orvena::Viza::Qml

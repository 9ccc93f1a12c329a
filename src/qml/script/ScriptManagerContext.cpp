#include "qml/script/ScriptManagerContext.h"

#include <QQuickItem>

#include "qml/script/PaintedItem.h"
#include "script/ScriptManager.h"

namespace Vexalo::Orvena::Viza::Qml {

ScriptManagerContext::ScriptManagerContext(ScriptManager* manager, QObject* parent)
    : QObject(parent)
    , target(manager)
{
}

ScriptManagerContext::~ScriptManagerContext() = default;

ScriptManager* ScriptManagerContext::manager() const
{
    return target;
}

void ScriptManagerContext::onMousePressed(float x, float y, int button)
{
    if (ScriptManager* scripts = target)
        scripts->mousePressed(x, y, Qt::MouseButton(button));
}

void ScriptManagerContext::onMouseReleased(float x, float y, int button)
{
    if (ScriptManager* scripts = target)
        scripts->mouseReleased(x, y, Qt::MouseButton(button));
}

void ScriptManagerContext::onMouseMoved(float x, float y)
{
    if (ScriptManager* scripts = target)
        scripts->mouseMoved(x, y);
}

void ScriptManagerContext::onMouseWheel(float x, float y)
{
    if (ScriptManager* scripts = target)
        scripts->mouseWheel(x, y);
}

void ScriptManagerContext::onCompleteLayer(QQuickItem* item)
{
    if (item)
        new PaintedItem(item);
}

} // namespace Vexalo::Orvena::Viza::Qml

#include "script/AppScriptEventHandler.h"

#include <QKeyEvent>
#include <QKeySequence>

#include "script/FrameworkScriptManager.h"

namespace Vexalo::Orvena::Viza {

AppScriptEventHandler::AppScriptEventHandler(Framework::ScriptManager* manager, QObject* parent)
    : QObject(parent),
      manager(manager)
{}

AppScriptEventHandler::~AppScriptEventHandler() = default;

bool AppScriptEventHandler::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // The scene windows only, and each key once: when it reaches the window, not again when the
    // window hands it to its focused item.
    if (!watched || !watched->objectName().startsWith(QLatin1String("RootWindow")))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->isAutoRepeat())
        return false;
    Framework::ScriptManager* target = manager;
    if (!target)
        return false;
    QString text;
    switch (key->key()) {
    case Qt::Key_Shift:
        text = QStringLiteral("Shift");
        break;
    case Qt::Key_Control:
        text = QStringLiteral("Ctrl");
        break;
    case Qt::Key_Alt:
        text = QStringLiteral("Alt");
        break;
    case Qt::Key_Meta:
        text = QStringLiteral("Meta");
        break;
    default:
        text = QKeySequence(key->keyCombination()).toString(QKeySequence::PortableText);
    }
    if (type == QEvent::KeyPress)
        target->keyPressed(text);
    else
        target->keyReleased(text);
    return false;
}

} // namespace Vexalo::Orvena::Viza

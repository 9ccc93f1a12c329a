#include <QCoreApplication>
#include <QtQml/qqml.h>
#include <QtQml/qqmlmoduleregistration.h>

#include "qtex/ShownText.h"

// The module XWContext 1.0 exists from load on, so a QML file that imports it loads even before
// start-up puts the VizaGui singleton into it. Its QML types come from the qmldir files of the
// resources; the one C++ type it holds of its own is the singleton XWShownText, through which
// every screen shows names and descriptions from outside.
Q_DECL_EXPORT void qml_register_types_XWContext()
{
    qmlRegisterModule("XWContext", 1, 0);
}

static const QQmlModuleRegistration xwContextRegistration("XWContext", qml_register_types_XWContext);

namespace {

// Registered as the application starts: the engine asks for the module's own registration only
// while nothing else is in it, and start-up (or a test) puts VizaGui there first.
void registerShownText()
{
    qmlRegisterSingletonType<Vexalo::Orvena::QtEx::ShownText>(
        "XWContext", 1, 0, "XWShownText",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new Vexalo::Orvena::QtEx::ShownText; });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerShownText)

#include <QtQml/qqml.h>
#include <QtQml/qqmlmoduleregistration.h>

// The module XWContext 1.0 exists from load on, so a QML file that imports it loads even before
// start-up puts the VizaGui singleton into it. Its QML types come from the qmldir files of the
// resources; it registers no C++ types itself.
Q_DECL_EXPORT void qml_register_types_XWContext()
{
    qmlRegisterModule("XWContext", 1, 0);
}

static const QQmlModuleRegistration xwContextRegistration("XWContext", qml_register_types_XWContext);

#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza {

// The application's version text: "2.7.2", and "-" with the build suffix when there is one.
QString applicationVersionText();
// The same as four numbers, as the crash report gives versions ("2.7.2.0").
QString applicationFileVersionText();

// The log folder (crash reports and dumps, log.txt): "log" in the application data folder.
QString logFolderPath();

// What must happen before the application object exists, in this order: the logging filter
// rules; organisation, application and version; the image allocation limit; the log folder,
// the crash handler for it and the removal of dumps older than 30 days; the QML disk cache
// (older versions' caches are deleted); OpenGL for Qt Quick; the service clients on their
// production endpoints; the user's locale, with numbers kept in the C locale and a UTF-8
// character type.
void preApplicationSetup();

} // namespace Vexalo::Orvena::Viza

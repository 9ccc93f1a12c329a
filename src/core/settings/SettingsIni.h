#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza {

// The path of "settings.ini" in the writable application data folder.
QString settingsIniPath();
// Sets "settings.ini" aside as "settings.ini.bak" (replacing an older one), so the next start
// begins from the defaults while the user's values stay recoverable. Run after the settings
// are gone, when the program ends with a request to reset them.
void resetSettingsIni();

} // namespace Vexalo::Orvena::Viza

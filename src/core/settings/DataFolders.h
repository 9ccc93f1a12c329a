#pragma once
#include <QString>

namespace Vexalo::Orvena::Viza {

// The folders of the content library, under the writable application data location.
QString modelsDir();
QString backgroundsDir();
// The folder of the application scripts ("scripts").
QString appScriptsDir();
// The model and the background picture a fresh installation starts with: the official copy
// ("orvena_official_" in front) when it is installed, else the one that came with the program.
QString defaultModelPath();
QString defaultBackgroundPath();
// Removes the application's temporary folder with everything in it.
void removeAppTempDir();

} // namespace Vexalo::Orvena::Viza

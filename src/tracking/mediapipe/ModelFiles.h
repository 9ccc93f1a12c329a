#pragma once

#include <string>

#include <QString>

// Where the landmark library and its model files lie: under "mediapipe" in the program's
// folder, always by absolute path.
namespace Vexalo::Orvena::MediaPipe {

// <program folder>/mediapipe/models/<fileName>, as UTF-8.
std::string modelFilePath(const QString& fileName);
// <program folder>/mediapipe/libmediapipe.so, as UTF-8.
std::string libraryFilePath();

// The folder taken as the program's; the application's own folder unless set (tests and tools
// that are not the program set it). An empty path returns to the application's folder.
void setProgramDirectory(const QString& absolutePath);
QString programDirectory();

} // namespace Vexalo::Orvena::MediaPipe

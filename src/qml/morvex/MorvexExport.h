#pragma once
#include <QString>

// What the program accepts of a file the model editor says it exported. The path comes from
// whatever answers on the editor's port, and registering a model copies files out of its folder.
namespace Vexalo::Orvena::Viza::Qml::Morvex {

// The model settings file beside an exported ".moc3": the same path with ".model3.json" in place
// of the ending; empty when the path does not end with ".moc3" (letter case respected).
QString modelJsonOfMoc(const QString& mocPath);

// True for an absolute path of an existing ".moc3" file whose model settings file beside it
// reads as one, in a folder that is neither the home folder nor a filesystem root. Otherwise
// false, with the reason in `reason`.
bool isAcceptableExport(const QString& mocPath, QString* reason = nullptr);

// Whether registering the export would replace a registered model: the file's name without
// ".moc3" already names an entry of the models folder.
bool exportOverwrites(const QString& mocPath, const QString& modelsFolder);

} // namespace Vexalo::Orvena::Viza::Qml::Morvex

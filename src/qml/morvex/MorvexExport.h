#pragma once
#include <QString>

// What the program accepts of a file the model editor says it exported. The path comes from
// whatever answers on the editor's port, and registering a model copies files out of its folder.
namespace Vexalo::Orvena::Viza::Qml::Morvex {

// The model settings file beside an exported ".moc3": the same path with ".model3.json" in place
// of the ending; empty when the path does not end with ".moc3" (letter case respected).
QString modelJsonOfMoc(const QString& mocPath);

// True for an absolute path of an existing ".moc3" file whose model settings file beside it
// passes the library's check of every registration (checkRegistrableModel). Otherwise false,
// with the reason in `reason`.
bool isAcceptableExport(const QString& mocPath, QString* reason = nullptr);

// Whether registering the export would replace a registered model: the folder its name without
// ".moc3" takes in the models folder holds that same model already, registered from this export
// or with the same files (modelRegistrationTarget).
bool exportOverwrites(const QString& mocPath, const QString& modelsFolder);

} // namespace Vexalo::Orvena::Viza::Qml::Morvex

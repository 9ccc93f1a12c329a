#pragma once
#include <expected>

#include <QDir>
#include <QImage>
#include <QString>

#include "core/settings/NoSequenceImageDir.h"

namespace Vexalo::Orvena::Viza {

// Copies the pictures directly in the source folder (files only, no symbolic links, by name)
// into the destination, replacing what is there; a picture that fails is logged and skipped.
// The number copied. Throws std::invalid_argument "Failed to copy dir" when the source does not
// exist and std::runtime_error "Failed to create dir" when the destination cannot be made.
int copyImageFiles(const QDir& source, const QDir& destination);

// The part of the picture that the fractions of its size give, or the picture itself (with a
// warning) when that part leaves it.
QImage cropIconImage(const QImage& image, float x, float y, float width, float height);

// Whether a name given for a content folder stays one folder directly in its data folder: not
// empty, no separator, not "." or "..", no control character.
bool isPlainFolderName(const QString& name);

// Whether a model's name may become its folder in the library: a plain folder name that neither
// begins nor ends with a dot or a space, so it is never "." or "..", never hidden and never
// changed by the file system.
bool isModelFolderName(const QString& name);

// A .model3.json that may be copied into the library, and the folder name it takes there.
struct RegistrableModel
{
    QString modelFile; // absolute
    QString name;
};

// The one check in front of every registration of a model (the library's windows, plug-ins,
// the model editor's exports): a regular file, no link, ending ".model3.json" (letter case
// ignored) whose name without that ending, trimmed, passes isModelFolderName; not lying in the
// home folder or a filesystem's root; reading as model settings that name a moc found in its
// folder; every file they name (and the file itself) lying inside its folder, also after
// resolving links. Otherwise the reason, for the log.
std::expected<RegistrableModel, QString> checkRegistrableModel(const QString& path);

// Where registering the model file `sourceModelFile` under `name` puts it in the models folder
// `modelsFolder`: `name` itself when nothing has that name, or when that folder holds this same
// model already, which is then updated; else the first "name (n)" that is free or holds this
// model. A folder holds this same model when it is a real folder with a model file of the
// source's name and either was registered from this very file (registrationSourceFile) or holds
// the same model files: the same settings and the same bytes in every file they name. A folder
// another model of that name holds (or anything else) is never written into.
struct RegistrationTarget
{
    QString folder;
    bool updates = false;
};
RegistrationTarget modelRegistrationTarget(const QString& modelsFolder, const QString& name,
                                           const QString& sourceModelFile);

// The file in a registered model's folder that names the .model3.json it was registered from
// (its resolved path, one line of UTF-8), so that registering from there again updates it.
inline constexpr QLatin1StringView registrationSourceFile{".registered-from"};

} // namespace Vexalo::Orvena::Viza

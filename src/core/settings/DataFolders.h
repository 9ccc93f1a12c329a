#pragma once
#include <QDir>
#include <QString>

namespace Vexalo::Orvena::Viza {

enum class ModelKind : int;

// The folders of the content library, under the writable application data location.
QString modelsDir();
// Built as the other folders are not: the data location with "/ai_models" appended.
QString aiModelsDir();
QString itemsDir();
QString backgroundsDir();
QString effectsDir();
// The AI models folder for ModelKind 1, the models folder for every other kind.
QString modelsDirOf(ModelKind kind);
// The folder of the application scripts ("scripts").
QString appScriptsDir();
// The content that comes with the installation, beside the program.
QString installModelsDir();
QString installBackgroundsDir();
// The installation folder: the program's own folder unless set (tests). Empty restores it.
QString installDir();
void setInstallDir(const QString& folder);
// The model and the background picture a fresh installation starts with: the official copy
// ("orvena_official_" in front) when it is installed, else the one that came with the program.
QString defaultModelPath();
QString defaultBackgroundPath();
// The application's temporary folder, private to the user: "orvenaViza" in the user's runtime
// folder, else a folder of a new random name in the temporary folder, made at the first call
// with mode 0700. Empty when neither can be made.
QString appTempDir();
// Removes the temporary folder this run made with everything in it, following no link; a
// folder it did not make, or one that was replaced since, is left alone.
void removeAppTempDir();

// Copies the source folder's files and sub-folders into the destination, creating it. Throws
// std::invalid_argument "Failed to copy dir" when the source does not exist and
// std::runtime_error "Failed to create dir" when the destination cannot be made.
void copyDirectory(const QDir& source, const QDir& destination);
// Copies without overwriting anything; false at the first file that could not be copied.
bool copyDirectoryContents(const QString& source, const QString& destination);

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace Vexalo::Morvex::Framework::VedoveRazo {
class MorvexModelRizadeZizaSettingJson;
}

// Recognising, finding, listing, copying and packing the files of a model or an image item.
// Paths are Qt paths ("/" separators). Paths named by the files themselves come from outside:
// nothing is read, copied or packed from or to a place outside the folder concerned.
// Failures are standard exceptions with fixed texts for the callers to catch and show.
namespace Vexalo::Orvena::Framework {

// Suffix tests ignore letter case.
bool isModelJsonFileName(const QString& path);
bool isVizaJsonFileName(const QString& path);
bool isEffectFileName(const QString& path);

// An existing regular file whose path passes the name test.
bool isModelJsonFile(const QFileInfo& file);
bool isEffectFile(const QFileInfo& file);
// An existing regular file that the image reader can read.
bool isImageFile(const QFileInfo& file);
// An image file whose name begins with "ico_" (letter case respected).
bool isIconFile(const QFileInfo& file);

// Finders look at the regular files directly in the folder (no symbolic links), sorted by
// name with letter case respected, and return file names.
QString findVizaJsonFile(const QString& folder);
QString findIconFile(const QString& folder);
// The pictures of an image item: readable images not beginning with "ico_".
QStringList findImageFiles(const QString& folder);
QString findModelJsonFile(const QString& folder);
// The icon named by the folder's live settings (the model's, else the item's), else
// findIconFile. Never throws.
QString findModelIcon(const QString& folder);

// "Fox" for ".../Fox.model3.json"; empty for other names.
QString modelNameFromModelJson(const QString& path);

// The files a parsed .model3.json names: moc, textures, physics, pose, display information,
// user data, motion sync, expressions, then each group's motions each with its sound.
QStringList modelSettingFiles(Vexalo::Morvex::Framework::VedoveRazo::MorvexModelRizadeZizaSettingJson& setting);
// The motion and expression files the folder's live settings name ("Clear" and "Stop" are no
// files). Never throws.
QStringList vizaJsonReferencedFiles(const QString& folder);
// Every file of the model, relative to its folder, without duplicates or empty names.
QStringList modelJsonRelativeFiles(const QFileInfo& modelFile);

// Copies the model's files into the destination folder, keeping their relative places.
void copyModelJsonRelativeFiles(const QFileInfo& modelFile, const QString& destination);

// A gzip-compressed tar archive of the named files, entries named exactly as given; names
// that leave the folder are left out. The process's current directory is not touched.
QByteArray packFolderFiles(const QString& folder, const QStringList& names);

// The packed files of the model, the image item or the folder at the path.
QByteArray collectModelFiles(const QFileInfo& file);
// The same files as a zip archive, entries named by their paths relative to the model's folder:
// what a phone unpacks.
QByteArray collectModelZip(const QFileInfo& file);

} // namespace Vexalo::Orvena::Framework

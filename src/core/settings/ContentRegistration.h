#pragma once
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

} // namespace Vexalo::Orvena::Viza

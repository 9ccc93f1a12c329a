#pragma once
#include <optional>

#include <QString>

// Paths named by outside files (model descriptions, live settings, archive entries) must stay
// inside the folder they belong to, for reading as well as for writing.
namespace Vexalo::Orvena::Framework {

// Whether a cleaned absolute path is the folder itself or lies below it, compared by whole
// path components with letter case respected (R2/x is not inside R).
bool isPathInside(const QString& cleanPath, const QString& cleanFolder);

// Whether an archive entry's path names a place inside whatever folder it is unpacked into:
// not empty, not absolute (also not "\x" or "C:"), and never climbing above its root with
// "..". A backslash counts as a separator here.
bool isContainedEntryPath(const QString& entryPath);

// The absolute, cleaned path of `name` resolved against `folder`, or nothing when it leaves
// the folder: by its text, or because the file it names resolves (through symbolic links)
// to a place outside the folder's own resolved path. For reading existing files.
std::optional<QString> containedReadPath(const QString& folder, const QString& name);

// As containedReadPath, for a file about to be written: nothing when the text leaves the
// folder, when the target itself is a symbolic link, or when the deepest existing folder on
// the way resolves outside the folder (a link inside pointing out, or a dangling link).
std::optional<QString> containedWritePath(const QString& folder, const QString& name);

} // namespace Vexalo::Orvena::Framework

#pragma once
#include <expected>
#include <optional>

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include "core/settings/SceneIniLayout.h"

namespace Vexalo::Orvena::Viza {

// The writable application data folder: models, items, backgrounds and scenes live under it,
// and scene files name what lies there relative to it.
QString applicationDataFolder();

// Whether `path` lies inside `directory` (or is it), comparing the paths as they resolve on
// disk (symbolic links and ".." followed) and only at a separator, so a sibling folder whose name
// begins with the directory's name is outside.
bool isPathUnderDirectory(const QString& directory, const QString& path);

// The layout's models, items and effect as the root keys of a scene file. With `relative`,
// paths under the application data folder are written relative to it.
QJsonObject sceneLayoutToJson(const SceneIniLayout& layout, bool relative);

// The layout of a scene file's root object. Values of the wrong type or missing read as their
// defaults, and item positions that name no model read as -1. A scene file comes from anywhere,
// so a file is refused whole (the error text says why) when, with `resolve`, a relative path
// leaves the application data folder, or when a list is longer than any scene holds.
std::expected<SceneIniLayout, QString> sceneLayoutFromJson(const QJsonObject& root, bool resolve);

// Reads a scene file's root object; refuses a file that is too large, not JSON or whose root is
// no object.
std::expected<QJsonObject, QString> readSceneFile(const QString& path);

// The background picture or video a scene file names ("image", "video" of "mainWindow"), as the
// window takes it: a relative path resolved under the application data folder, an absolute local
// path or file URL, or a resource ("qrc:"). Anything else (a remote address, a relative path
// that leaves the folder) is refused; an empty text gives an empty URL.
std::expected<QUrl, QString> sceneMediaUrl(const QString& text);

inline constexpr qint64 maxSceneFileBytes = 64ll * 1024 * 1024;
inline constexpr int maxSceneListLength = 100000;

} // namespace Vexalo::Orvena::Viza

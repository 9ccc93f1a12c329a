#pragma once
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/settings/SceneIniLayout.h"

namespace Vexalo::Orvena::Viza {

class Scene;

// A message for the window's message bar, in the source language: the window translates
// `source` in the scene context's translation context, then puts `argument` in for %1.
struct SceneUserMessage
{
    const char* source = "";
    QString argument;
};

// What applying a scene file did, for the window that asked: the texts for its error box and
// message bar, and the saved window settings and scripts for the main window to take over.
struct SceneApplyResult
{
    // False when the file was refused before the scene changed (the scene is as it was).
    bool applied = false;
    QStringList errorBoxes;
    QList<SceneUserMessage> userMessages;
    // The "mainWindow" block with its pictures as local-file URLs; absent without one.
    std::optional<QJsonObject> mainWindow;
    // The absolute paths of the scripts to enable; absent when the file has no "general" block.
    std::optional<QStringList> enabledScriptPaths;
};

// A scene file read as far as applying it reads before the scene changes: the layout with its
// paths resolved, the window block and the scripts, or no layout when the file is refused (the
// error boxes then say why).
struct SceneApplyReading
{
    SceneApplyResult result;
    std::optional<SceneIniLayout> layout;
};
SceneApplyReading readSceneForApply(const QString& path);

// Replaces what the scene shows with the scene file at `path`. Everything that can refuse the
// file runs first (reading, size, the model check, every path and picture): a refused file leaves
// the scene untouched. Then the items and models go, the models come back in file order with
// their expressions, motions and devices, then the items with their attachments and layering
// targets, then the effect. Items name models by their position in the file. Participants of a
// collaboration room are looked up in the core's room; outside a room they are not found.
SceneApplyResult applySceneFile(Scene& scene, const QString& path);

} // namespace Vexalo::Orvena::Viza

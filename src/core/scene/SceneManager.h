#pragma once
#include <expected>

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Viza {

class Scene;
class VizaCore;

// What a scene file keeps of its scene action under "property".
struct SceneActionProperty
{
    QString displayName;
    bool backgroundEnabled = false;
    // The key combination as text, empty for none.
    QString shortcut;
};

// The parent of every scene of the core, and the keeper of the saved scene files: the scenes
// folder, their order and the properties of the actions they stand for.
class SceneManager : public QObject
{
    Q_OBJECT
public:
    explicit SceneManager(QObject* parent = nullptr);
    ~SceneManager() override;

    // The parent as the live core, or null.
    VizaCore* vizaCore() const;

    // The folder "scenes" under the application data location.
    static QString scenesFolderPath();
    // The scene files of the scenes folder (absolute paths), in the saved order first (a path
    // named twice once, vanished files left out), then the files the order does not name, by
    // name without regard to case.
    static QStringList sceneFilesInOrder(const QStringList& savedOrder);

    // The saved order of the scene files; empty without the live core or its settings.
    QStringList loadSceneActionOrder() const;
    // Stores the order; nothing without the live core or its settings.
    void saveSceneActionOrder(const QStringList& paths) const;

    // The "property" object of a scene file; defaults for a file that does not read, and for
    // every value missing or of another type.
    static SceneActionProperty loadSceneActionProperty(const QString& path);
    // Replaces the "property" object of an existing scene file, keeping every other key. A file
    // that does not exist is not made, and one that does not read as a JSON object is left
    // whole (with a warning) rather than replaced by the properties alone. The file is replaced
    // atomically, so a failure never leaves it cut short. False when nothing was written.
    static bool saveSceneActionProperty(const QString& path, const SceneActionProperty& property);

    // Whether a scene file name (without ".scene.json") can be used: not empty, no path
    // separator, none of \ / : * ? " < > |, no control character, not "." or "..".
    static bool isValidSceneName(const QString& name);
    // Writes the scene's layout with the window and script blocks and the header to
    // "<name>.scene.json" in the scenes folder (made when missing). Over an existing scene file
    // its "property" object is kept, so the scene keeps its name, shortcut and background flag;
    // the file is replaced atomically, so it is the old one or the new one, whole. The path
    // written, or the reason it was not.
    static std::expected<QString, QString> exportScene(const Scene& scene, const QString& name,
                                                       const QJsonObject& mainWindow, const QJsonObject& general);
    // Deletes a scene file of the scenes folder; a path outside it (or a folder) is refused.
    static bool removeScene(const QString& filePath);

    // The "general" block of a scene file: the enabled scripts, relative to the application data
    // folder where they lie in it, each once, in the given order.
    static QJsonObject generalBlock(const QStringList& enabledScriptPaths);
};

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <expected>

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Viza {

class Scene;
class SceneAction;
class VizaCore;

// What a scene file keeps of its scene action under "property".
struct SceneActionProperty
{
    QString displayName;
    bool backgroundEnabled = false;
    // The key combination as text, empty for none.
    QString shortcut;
};

// The parent of every scene of the core, and the keeper of the saved scene files: one scene
// action per file of the scenes folder, in the order the user chose, which the settings keep.
// A press of an action's shortcut hands its file to the current scene. The indexes of the
// signals are list positions.
class SceneManager : public QObject
{
    Q_OBJECT
public:
    explicit SceneManager(QObject* parent = nullptr);
    ~SceneManager() override;

    // The parent as the live core, or null.
    VizaCore* vizaCore() const;

    // The actions, in list order; replaced whole by every rebuild.
    const QList<SceneAction*>& sceneActions() const;
    // Rebuilds the list from the scenes folder: one action per file, its name, shortcut and
    // background flag read from the file, in the saved order and then the files it does not
    // name; then saves the order. Nothing without the live core or its hotkeys manager.
    void fetchSceneActions();
    // Moves one action; nothing for an index outside the list or from == to.
    void moveSceneAction(int from, int to);
    // Reads the file's "property" object into the action.
    static void loadSceneActionProperty(SceneAction* action, const QString& path);
    // Writes the action's name, background flag and shortcut into the file's "property" object
    // (see the overload below for what is not written).
    static bool saveSceneActionProperty(const SceneAction* action, const QString& path);
    // Saves the paths of the listed actions as the order.
    void saveSceneActionOrder() const;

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

signals:
    void sceneActionsChanged();
    void sceneActionMoved(int from, int to);
    void duplicateChanged(int index);
    void keyCombinationChanged(int index);
    void backgroundEnabledChanged(int index);
    void displayNameChanged(int index);

private:
    void onSceneActionTriggered(SceneAction* action);
    // Reached from the forwarded signals; -1 once the action is no longer listed.
    int indexOf(SceneAction* action) const { return int(sceneActionList.indexOf(action)); }

    QList<SceneAction*> sceneActionList;
};

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/scene/SceneIds.h"
#include "qml/scene/SceneList.h"

namespace Vexalo::Orvena::Viza {
class Scene;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {


// What one main window does with saved scenes: save the window's scene as a scene file,
// overwrite one, apply one, delete one, reorder the list and open the folder.
class SceneContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::SceneList* scenes READ scenes CONSTANT)
    Q_PROPERTY(QString suffix READ suffix CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    SceneContext(VizaCore* core, SceneId sceneId, QObject* parent = nullptr);
    ~SceneContext() override;

    SceneList* scenes() const;
    static QString suffix() { return QStringLiteral(".scene.json"); }
    bool busy() const { return isBusy; }

    Q_INVOKABLE void openSceneFolder();
    // Saves the scene as "<name>.scene.json" in the scenes folder and rescans the list. A name
    // that would leave the folder is refused.
    Q_INVOKABLE void exportScene(const QString& name);
    // Asks for a scene file and applies it where it lies.
    Q_INVOKABLE void importScene();
    // Replaces what the scene shows with the file; calls while an apply runs are dropped.
    Q_INVOKABLE void applyScene(const QString& filePath);
    // Overwrites the row's file with the scene, keeping its name, shortcut and background flag.
    Q_INVOKABLE void editScene(int index);
    // Deletes a scene file of the scenes folder; true when it was deleted.
    Q_INVOKABLE bool removeScene(const QString& filePath);
    Q_INVOKABLE void moveScene(int from, int to);

    // The "mainWindow" block from the default settings store, pictures relative to the
    // application data folder where they lie in it.
    static QJsonObject mainWindowBlock();

signals:
    void userMessageRequested(const QString& message, const QString& link = QString());
    void requestUpdateSettings(const QJsonObject& settings);
    void sceneActionTriggered(const QString& path);
    void busyChanged(bool busy);

private:
    void setBusy(bool busy);
    void applyScripts(const QStringList& enabledPaths, bool fromScenesFolder);

    QPointer<SceneList> list;
    QPointer<Scene> scene;
    QPointer<VizaCore> core;
    bool isBusy = false;
};

} // namespace Vexalo::Orvena::Viza::Qml

#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/scene/SceneIds.h"
#include "qml/camera/CameraContext.h"
#include "qml/scene/SceneContext.h"

class QQuickItem;

namespace Vexalo::Orvena::Viza {
class AccountManager;
class VizaCore;
} // namespace Vexalo::Orvena::Viza

namespace Vexalo::Orvena::Viza::Qml {

class InputSettings;

// The QML context of one scene window: what MainWindow.qml shows and asks of its scene.
class MainContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString userMessage READ userMessage WRITE setUserMessage NOTIFY userMessageChanged)
    Q_PROPERTY(QString userMessageLink READ userMessageLink NOTIFY userMessageLinkChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::SceneContext* sceneContext READ sceneContext CONSTANT)
    Q_PROPERTY(Vexalo::Orvena::Viza::Qml::CameraContext* cameraContext READ cameraContext CONSTANT)

public:
    MainContext(VizaCore* core, SceneId sceneId, AccountManager* account, InputSettings* input,
                QObject* parent = nullptr);
    ~MainContext() override;

    // The scene id when it is below 10000, else -1.
    Q_INVOKABLE int id() const;
    // "MainContext%1": the key of VizaGui.contexts and the window's contextId.
    QString contextName() const;
    // One line for the log: id, scene name, application name and version.
    QString description() const;
    QString title() const;
    // The saved scenes of this window.
    SceneContext* sceneContext() const;
    // The tracking devices of the scene's models.
    CameraContext* cameraContext() const;

    // Puts the scene's picture into the container, filling it; it follows the container's size
    // and is drawn again after every frame of the core.
    Q_INVOKABLE void showScene(QQuickItem* container);
    // Called by the window when it goes: the scene window is closed.
    Q_INVOKABLE void close();

    QString userMessage() const;
    QString userMessageLink() const;
    void setUserMessage(const QString& message, const QString& link = QString());

    // The participant number of the scene's current model, or -1.
    int collaborationUserNo() const;

signals:
    void closed();
    // The window is asked to close as its user would close it (its checks come first).
    void closeRequested();
    void stayOnTopChanged(bool value);
    void userMessageChanged();
    void userMessageLinkChanged();

private:
    QPointer<VizaCore> core;
    QPointer<AccountManager> account;
    QPointer<InputSettings> input;
    SceneId sceneId;
    QString message;
    QString messageLink;
    QPointer<QQuickItem> sceneItem;
    QPointer<SceneContext> scenes;
    QPointer<CameraContext> camera;
    bool closedOnce = false;
};

} // namespace Vexalo::Orvena::Viza::Qml

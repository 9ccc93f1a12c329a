#include "qml/MainContext.h"
#include "qml/MainContextCanvas.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickItem>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "online/account/AccountManager.h"
#include "qml/camera/CameraContext.h"
#include "qml/input/InputSettings.h"
#include "qml/scene/SceneContext.h"

namespace Vexalo::Orvena::Viza::Qml {

MainContext::MainContext(VizaCore* core, SceneId sceneId, AccountManager* account, InputSettings* input,
                         QObject* parent)
    : QObject(parent)
    , core(core)
    , account(account)
    , input(input)
    , sceneId(sceneId)
{
    if (Scene* scene = core ? core->scene(sceneId) : nullptr) {
        // A sign-out closes every scene window through its usual close path.
        connect(scene, &Scene::expired, this, [this] {
            qDebug() << "Scene expired";
            emit closeRequested();
        });
    }
    setUpCanvas();
    scenes = new SceneContext(core, sceneId, this);
    connect(scenes, &SceneContext::userMessageRequested, this,
            [this](const QString& text, const QString& link) { setUserMessage(text, link); });
    camera = new CameraContext(core ? core->scene(sceneId) : nullptr, input, this);
    sceneObjects = new SceneObjectContext(core, sceneId, this);
}

MainContext::~MainContext() = default;

int MainContext::id() const
{
    return sceneId >= 0 && sceneId < 10000 ? static_cast<int>(sceneId) : -1;
}

QString MainContext::contextName() const
{
    return QStringLiteral("MainContext%1").arg(id());
}

QString MainContext::description() const
{
    QStringList parts{QString::number(id())};
    if (core) {
        if (Scene* scene = core->scene(sceneId); scene && !scene->objectName().isEmpty())
            parts.append(scene->objectName());
    }
    parts.append(QCoreApplication::applicationName());
    parts.append(QCoreApplication::applicationVersion());
    return parts.join(QLatin1Char(' '));
}

SceneContext* MainContext::sceneContext() const
{
    return scenes;
}

CameraContext* MainContext::cameraContext() const
{
    return camera;
}

SceneObjectContext* MainContext::sceneObjectContext() const
{
    return sceneObjects;
}

QString MainContext::title() const
{
    return QCoreApplication::applicationName();
}

void MainContext::close()
{
    if (closedOnce)
        return;
    closedOnce = true;
    if (sceneItem)
        delete sceneItem.data();
    // Before the scene goes: who hears of the close may still ask what the scene showed.
    emit closed();
    if (core) {
        if (Scene* scene = core->scene(sceneId))
            core->removeScene(scene);
    }
    deleteLater();
}

QString MainContext::userMessage() const
{
    return message;
}

QString MainContext::userMessageLink() const
{
    return messageLink;
}

void MainContext::setUserMessage(const QString& text, const QString& link)
{
    message = text;
    messageLink = link;
    emit userMessageChanged();
    emit userMessageLinkChanged();
}

int MainContext::collaborationUserNo() const
{
    if (!core)
        return -1;
    Scene* scene = core->scene(sceneId);
    Model* model = scene ? scene->currentModel() : nullptr;
    return model ? model->collaborationUserNo() : -1;
}

} // namespace Vexalo::Orvena::Viza::Qml

#include <exception>
#include <optional>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "script/ScriptContext.h"

namespace Vexalo::Orvena::Viza {

namespace {

// Holds a scene made for a load until its first model is in; a load that fails leaves no
// scene behind, deleted on a later turn of the event loop.
class SceneGuard
{
public:
    explicit SceneGuard(Scene* scene)
        : m_scene(scene)
    {
    }
    ~SceneGuard()
    {
        if (m_scene) {
            m_scene->setParent(nullptr);
            m_scene->deleteLater();
        }
    }
    SceneGuard(const SceneGuard&) = delete;
    SceneGuard& operator=(const SceneGuard&) = delete;

    Scene* scene() const { return m_scene; }
    void dismiss() { m_scene = nullptr; }

private:
    QPointer<Scene> m_scene;
};

// Only files on this machine are loaded: any other scheme would have the program fetch or
// open something the user never chose, and a "file:" URL naming another host is a network
// share. A relative path would depend on the working folder. What a model file then reads
// stays inside its own folder (the loader resolves every reference there, links included).
// Gives the URL of the local file, or nothing.
std::optional<QUrl> loadableLocalUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

} // namespace

Scene* VizaCore::createScene()
{
    return adoptScene(new Scene(sceneManager()));
}

Scene* VizaCore::adoptScene(Scene* scene)
{
    if (!scene)
        return nullptr;
    connect(scene, &Scene::trackingTypeChanged, this, [this](ModelId, Model::TrackingType type) {
        if (type != AbstractTrackingSource::None)
            emit trackingStarted();
    });
    connect(scene, &Scene::modelAdded, this, &VizaCore::modelAdded);
    connect(scene, &Scene::modelRemoved, this, &VizaCore::modelRemoved);
    connect(scene, &Scene::modelChanged, this, &VizaCore::modelChanged);
    connect(scene, &Scene::itemAdded, this, &VizaCore::itemAdded);
    connect(scene, &Scene::itemRemoved, this, &VizaCore::itemRemoved);
    connect(scene, &Scene::currentModelChanged, this, &VizaCore::currentModelChanged);
    connect(scene, &Scene::modelAdded, this, [this](Model* model) {
        ScriptManagerPort* scripts = scriptManagerPort();
        if (!scripts || !model)
            return;
        Framework::ScriptModel* scriptObject = model->scriptModel();
        for (const QPointer<Framework::ScriptContext>& context : scripts->contexts()) {
            if (!context || !context->isActive())
                continue;
            // A script's failure is its own; the other scripts still hear of the model.
            try {
                context->onModelAdd(scriptObject);
            } catch (const std::exception& e) {
                qWarning() << "Failed to call script! onModelAdd()" << e.what();
            }
        }
    });
    setCurrentSceneId(scene->id());
    emit sceneAdded(scene);
    return scene;
}

std::pair<Model*, Scene*> VizaCore::loadModelFromUrl(const QUrl& url)
{
    if (url.isEmpty())
        throw std::runtime_error("Invalid URL!!");
    const std::optional<QUrl> local = loadableLocalUrl(url);
    if (!local) {
        qWarning() << "[VizaCore::loadModelFromUrl] Only local files load; refused:" << url;
        throw std::runtime_error("Invalid URL!!");
    }
    if (!QFileInfo::exists(local->toLocalFile()))
        throw std::runtime_error("File not found!!");

    SceneGuard guard(new Scene(sceneManager()));
    auto added = guard.scene()->addModel(*local);
    if (!added)
        throw std::runtime_error("Failed to load model!");
    Scene* scene = guard.scene();
    guard.dismiss();
    adoptScene(scene);
    return {*added, scene};
}

QFuture<std::pair<Model*, Scene*>> VizaCore::loadModelFromUrlAsync(const QUrl& url)
{
    using Loaded = std::pair<Model*, Scene*>;
    const std::optional<QUrl> local = url.isEmpty() ? std::nullopt : loadableLocalUrl(url);
    if (!local) {
        qWarning() << "[VizaCore::loadModelFromUrl] Only local files load; refused:" << url;
        return QtFuture::makeReadyFuture(Loaded());
    }
    if (!QFileInfo::exists(local->toLocalFile())) {
        qWarning() << "[VizaCore::loadModelFromUrl] File not found:" << url;
        return QtFuture::makeReadyFuture(Loaded());
    }
    // Made under the scene manager, so it finds its core and settings, then held by the core
    // itself while the model loads: the scene lists show it only once it has its model.
    auto* made = new Scene(sceneManager());
    made->setParent(this);
    QPointer<Scene> guarded = made;
    return made->addModelAsync(*local).then(this, [this, guarded](const Scene::ModelResult& added) {
        Scene* scene = guarded;
        if (!scene)
            return Loaded();
        if (!added || !*added) {
            qWarning() << "[VizaCore::loadModelFromUrl] Failed to load model!";
            scene->setParent(nullptr);
            scene->deleteLater();
            return Loaded();
        }
        scene->setParent(sceneManager());
        adoptScene(scene);
        return Loaded(*added, scene);
    });
}

std::pair<Model*, Scene*> VizaCore::addCollaborationScene(const QByteArray& zipData, int userNo,
                                                          const QMatrix4x4& matrix)
{
    qDebug() << "Add collaboration scene" << matrix;
    SceneGuard guard(new Scene(sceneManager()));
    auto added = guard.scene()->addCollaborationModel(zipData, userNo, matrix);
    if (!added)
        throw std::runtime_error("Failed to load model!");
    Scene* scene = guard.scene();
    guard.dismiss();
    adoptScene(scene);
    return {*added, scene};
}

bool VizaCore::removeScene(Scene* scene)
{
    const QList<Scene*> list = scenes();
    if (!scene || !list.contains(scene))
        return false;
    if (list.size() == 1) {
        if (Settings* s = settings()) {
            s->setSceneIniLayout(scene->captureLayout());
            s->setLastEffect(scene->effectJson());
        }
    }
    if (Model* ai = aiModel(); ai && ai->scene() == scene)
        forgetAiModel();
    const SceneId id = scene->id();
    scene->setParent(nullptr);
    scene->deleteLater();
    emit sceneRemoved(id);
    return true;
}

void VizaCore::wireCollaboration(CollaborationManagerPort* collaboration)
{
    if (!collaboration)
        return;
    connect(collaboration, &CollaborationManagerPort::vexaloModelReceived, this,
            &VizaCore::onCollaborationModelReceived);
    connect(collaboration, &CollaborationManagerPort::itemReceived, this,
            [this](int userNo, int itemLinkId, const QByteArray& zipData, const QMatrix4x4&) {
                onCollaborationItemReceived(userNo, itemLinkId, zipData);
            });
}

void VizaCore::onCollaborationItemReceived(int userNo, int itemLinkId, const QByteArray& zipData)
{
    try {
        for (Scene* scene : scenes()) {
            for (Model* model : scene->collaborationModels(userNo)) {
                auto added = scene->addCollaborationItem(zipData, itemLinkId, model);
                if (!added)
                    qWarning().noquote() << "Failed to add item from zip!!"
                                         << QString::fromStdString(
                                                Vexalo::Morvex::Framework::Ex::formatLoadErrors(added.error()));
            }
        }
    } catch (const std::exception& e) {
        qWarning() << e.what();
    }
}

void VizaCore::onCollaborationModelReceived(int userNo, const QByteArray& zipData, const QMatrix4x4& matrix)
{
    // A peer's bad archive costs that peer's model, never the program.
    try {
        for (Scene* scene : scenes()) {
            for (Model* model : scene->collaborationModels(userNo)) {
                auto changed = scene->changeCollaborationModel(static_cast<ModelId>(model->id()), zipData, matrix);
                if (changed)
                    (*changed)->setupCollaborationModel(userNo, matrix);
                else
                    emit collaborationSceneFailed();
            }
        }
    } catch (const std::exception& e) {
        qWarning() << e.what();
    }
}

} // namespace Vexalo::Orvena::Viza

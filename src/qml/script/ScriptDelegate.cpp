#include "qml/script/ScriptDelegate.h"

#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "qml/MainContext.h"
#include "qml/VizaGui.h"
#include "qml/effect/Effect.h"
#include "qml/effectwindow/EffectContext.h"
#include "qml/script/ScriptDelegateCall.h"
#include "script/ScriptModel.h"
#include "script/ScriptScene.h"

namespace Vexalo::Orvena::Viza {

ScriptDelegate::ScriptDelegate(VizaCore* core, Qml::VizaGui* gui)
    : core(core)
    , root(gui)
{
}

ScriptDelegate::~ScriptDelegate()
{
    // A delegate that goes leaves the script objects to their defaults, never to a dangling one.
    if (Framework::ScriptDelegateInterface::instance() == this)
        Framework::ScriptDelegateInterface::setInstance(nullptr);
}

VizaCore* ScriptDelegate::liveCore() const
{
    return core;
}

Qml::VizaGui* ScriptDelegate::gui() const
{
    return root;
}

VizaCore* ScriptDelegate::vizaCore() const
{
    VizaCore* live = core;
    if (!live)
        throw std::runtime_error("Core is null");
    return live;
}

Model* ScriptDelegate::findModel(Framework::SceneId modelId) const
{
    for (Scene* scene : vizaCore()->scenes()) {
        for (Model* model : scene->allModels()) {
            if (model->Framework::Model::id() == modelId)
                return model;
        }
    }
    return nullptr;
}

Image* ScriptDelegate::findImage(Framework::SceneId imageId) const
{
    for (Scene* scene : vizaCore()->scenes()) {
        for (Framework::Image* image : scene->images()) {
            if (image->id() == imageId)
                return dynamic_cast<Image*>(image);
        }
    }
    return nullptr;
}

Qml::MainContext* ScriptDelegate::findMainContext(Framework::SceneId sceneId) const
{
    const Qml::VizaGui* gui = root;
    if (!gui)
        return nullptr;
    for (Qml::MainContext* context : gui->findChildren<Qml::MainContext*>()) {
        if (qint64(context->id()) == qint64(sceneId))
            return context;
    }
    return nullptr;
}

Qml::Effect* ScriptDelegate::findEffect(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) const
{
    const Qml::MainContext* context = findMainContext(sceneId);
    const Qml::EffectContext* effects = context ? context->effectContext() : nullptr;
    if (!effects)
        return nullptr;
    switch (target) {
    case Framework::ScriptEffectTarget::Overall:
        return effects->overallEffect();
    case Framework::ScriptEffectTarget::Model:
        return effects->modelEffect();
    case Framework::ScriptEffectTarget::Background:
        return effects->backgroundEffect();
    }
    return nullptr;
}

Framework::SceneId ScriptDelegate::currentModelId()
{
    const VizaCore* live = core;
    const Scene* scene = live ? live->currentScene() : nullptr;
    const Model* model = scene ? scene->currentModel() : nullptr;
    return model ? Framework::SceneId(model->Framework::Model::id()) : Framework::SceneId(-1);
}

Framework::SceneId ScriptDelegate::currentSceneId()
{
    const VizaCore* live = core;
    const Scene* scene = live ? live->currentScene() : nullptr;
    return scene ? Framework::SceneId(scene->id()) : Framework::SceneId(-1);
}

int ScriptDelegate::animationFps()
{
    return delegateCall(0, [this] {
        const Settings* settings = vizaCore()->settings();
        return settings ? settings->animationFps() : 0;
    });
}

int ScriptDelegate::width()
{
    return delegateCall(-1, [this] {
        const Scene* scene = vizaCore()->currentScene();
        return scene ? scene->size().width() : -1;
    });
}

int ScriptDelegate::height()
{
    return delegateCall(-1, [this] {
        const Scene* scene = vizaCore()->currentScene();
        return scene ? scene->size().height() : -1;
    });
}

QObject* ScriptDelegate::currentScriptModel()
{
    const VizaCore* live = core;
    const Scene* scene = live ? live->currentScene() : nullptr;
    const Model* model = scene ? scene->currentModel() : nullptr;
    return model ? model->findChild<Framework::ScriptModel*>() : nullptr;
}

QObject* ScriptDelegate::currentScriptScene()
{
    const VizaCore* live = core;
    const Scene* scene = live ? live->currentScene() : nullptr;
    return scene ? scene->findChild<Framework::ScriptScene*>() : nullptr;
}

QObject* ScriptDelegate::scriptSceneOfModel(Framework::SceneId modelId)
{
    return delegateCall<QObject*>(nullptr, [&]() -> QObject* {
        const Model* model = findModel(modelId);
        const QObject* scene = model ? model->scene() : nullptr;
        return scene ? scene->findChild<Framework::ScriptScene*>() : nullptr;
    });
}

QString ScriptDelegate::iniPath()
{
    return QDir::cleanPath(settingsIniPath());
}

int ScriptDelegate::currentWindow()
{
    return int(qint64(currentSceneId()));
}

void ScriptDelegate::setCurrentWindow(int sceneId)
{
    VizaCore* live = core;
    if (live && sceneId >= 0 && live->scene(Framework::SceneId(sceneId)))
        live->setCurrentSceneId(Framework::SceneId(sceneId));
}

void ScriptDelegate::showMessage(const QString& text)
{
    const Qml::VizaGui* gui = root;
    if (Qml::MainContext* context = gui ? gui->currentMainContext() : nullptr)
        context->setUserMessage(text, QString());
}

QString ScriptDelegate::iconPath(Framework::SceneId modelId)
{
    return delegateCall(QString(), [&] {
        const Model* model = findModel(modelId);
        const QUrl icon = model ? model->iconUrl() : QUrl();
        return icon.isLocalFile() ? icon.toLocalFile() : QString();
    });
}

} // namespace Vexalo::Orvena::Viza

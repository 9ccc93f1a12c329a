#include "qml/script/ScriptDelegate.h"

#include "core/VizaCore.h"
#include "qml/VizaGui.h"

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

Framework::SceneId ScriptDelegate::currentModelId()
{
    return Framework::SceneId(-1);
}

Framework::SceneId ScriptDelegate::currentSceneId()
{
    return Framework::SceneId(-1);
}

QJsonArray ScriptDelegate::registeredModels()
{
    return {};
}

QJsonArray ScriptDelegate::registeredItems()
{
    return {};
}

int ScriptDelegate::animationFps()
{
    return 0;
}

QJsonArray ScriptDelegate::currentParameters(Framework::SceneId)
{
    return {};
}

int ScriptDelegate::width()
{
    return -1;
}

int ScriptDelegate::height()
{
    return -1;
}

QObject* ScriptDelegate::currentScriptModel()
{
    return nullptr;
}

QObject* ScriptDelegate::currentScriptScene()
{
    return nullptr;
}

QObject* ScriptDelegate::scriptSceneOfModel(Framework::SceneId)
{
    return nullptr;
}

QString ScriptDelegate::iniPath()
{
    return {};
}

bool ScriptDelegate::addModel(const QString&)
{
    return false;
}

bool ScriptDelegate::addItem(const QString&)
{
    return false;
}

bool ScriptDelegate::changeModel(Framework::SceneId, const QString&)
{
    return false;
}

bool ScriptDelegate::removeModel(Framework::SceneId)
{
    return false;
}

bool ScriptDelegate::removeItem(const Framework::SceneObjectId&)
{
    return false;
}

bool ScriptDelegate::startMotion(Framework::SceneId, const QString&)
{
    return false;
}

void ScriptDelegate::stopMotion(Framework::SceneId)
{}

bool ScriptDelegate::startExpression(Framework::SceneId, const QString&)
{
    return false;
}

void ScriptDelegate::stopExpression(Framework::SceneId, const QString&)
{}

int ScriptDelegate::currentWindow()
{
    return -1;
}

void ScriptDelegate::setCurrentWindow(int)
{}

void ScriptDelegate::showMessage(const QString&)
{}

bool ScriptDelegate::moveModel(Framework::SceneId, float, float, float, float, float, bool, int)
{
    return false;
}

bool ScriptDelegate::moveImage(Framework::SceneId, float, float, float, float, float, bool, int)
{
    return false;
}

QString ScriptDelegate::iconPath(Framework::SceneId)
{
    return {};
}

float ScriptDelegate::saturation(Framework::SceneId, Framework::ScriptEffectTarget)
{
    return 0.0f;
}

void ScriptDelegate::setSaturation(Framework::SceneId, Framework::ScriptEffectTarget, float)
{}

float ScriptDelegate::brightness(Framework::SceneId, Framework::ScriptEffectTarget)
{
    return 0.0f;
}

void ScriptDelegate::setBrightness(Framework::SceneId, Framework::ScriptEffectTarget, float)
{}

float ScriptDelegate::contrast(Framework::SceneId, Framework::ScriptEffectTarget)
{
    return 0.0f;
}

void ScriptDelegate::setContrast(Framework::SceneId, Framework::ScriptEffectTarget, float)
{}

QColor ScriptDelegate::blendColor(Framework::SceneId, Framework::ScriptEffectTarget)
{
    return {};
}

void ScriptDelegate::setBlendColor(Framework::SceneId, Framework::ScriptEffectTarget, const QColor&)
{}

QString ScriptDelegate::blendMode(Framework::SceneId, Framework::ScriptEffectTarget)
{
    return {};
}

void ScriptDelegate::setBlendMode(Framework::SceneId, Framework::ScriptEffectTarget, const QString&)
{}

bool ScriptDelegate::backgroundBlend(Framework::SceneId)
{
    return false;
}

void ScriptDelegate::setBackgroundBlend(Framework::SceneId, bool)
{}

QString ScriptDelegate::backgroundBlendMode(Framework::SceneId)
{
    return {};
}

void ScriptDelegate::setBackgroundBlendMode(Framework::SceneId, const QString&)
{}

float ScriptDelegate::backgroundBlendOpacity(Framework::SceneId)
{
    return 0.0f;
}

void ScriptDelegate::setBackgroundBlendOpacity(Framework::SceneId, float)
{}

QStringList ScriptDelegate::shaderIds(Framework::SceneId, Framework::ScriptEffectTarget)
{
    return {};
}

QStringList ScriptDelegate::shaderEffectLayerIds()
{
    return {};
}

QStringList ScriptDelegate::layerParameterIds(Framework::SceneId, Framework::ScriptEffectTarget, int)
{
    return {};
}

QStringList ScriptDelegate::availableShaderIds(Framework::SceneId, Framework::ScriptEffectTarget)
{
    return {};
}

QStringList ScriptDelegate::sceneShaderIds()
{
    return {};
}

std::optional<int> ScriptDelegate::addShader(Framework::SceneId, Framework::ScriptEffectTarget, const QString&)
{
    return {};
}

bool ScriptDelegate::removeShader(Framework::SceneId, Framework::ScriptEffectTarget, int)
{
    return false;
}

void ScriptDelegate::setColorCollectionEnabled(Framework::SceneId, Framework::ScriptEffectTarget, bool)
{}

bool ScriptDelegate::colorCollectionEnabled(Framework::SceneId, Framework::ScriptEffectTarget)
{
    return false;
}

void ScriptDelegate::setShaderEffectEnabled(Framework::SceneId, Framework::ScriptEffectTarget, bool)
{}

bool ScriptDelegate::shaderEffectEnabled(Framework::SceneId, Framework::ScriptEffectTarget)
{
    return false;
}

void ScriptDelegate::setLayerEnabled(Framework::SceneId, Framework::ScriptEffectTarget, int, bool)
{}

bool ScriptDelegate::layerEnabled(Framework::SceneId, Framework::ScriptEffectTarget, int)
{
    return false;
}

bool ScriptDelegate::setLayerParameter(Framework::SceneId, Framework::ScriptEffectTarget, int, const QString&,
                                       const QJsonValue&)
{
    return false;
}

QJsonValue ScriptDelegate::layerParameter(Framework::SceneId, Framework::ScriptEffectTarget, int, const QString&)
{
    return {};
}

bool ScriptDelegate::loadEffect(Framework::SceneId, const QString&)
{
    return false;
}

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <optional>

#include <QColor>
#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include "framework/scene/SceneObject.h"

namespace Vexalo::Orvena::Framework {

// Which of a scene's three effects an effect operation means.
enum class ScriptEffectTarget : int { Overall = 0, Model = 1, Background = 2 };

// What the script objects ask of the live application, through the one process-wide delegate
// the program installs at start. Without one installed, the script objects keep their defaults.
// Model, image and scene ids are scene ids; the all-ones value names none. The order of the
// operations is fixed: the live delegate and the tests' recording fake follow it.
class ScriptDelegateInterface
{
public:
    // Stored, not owned; null removes it.
    static void setInstance(ScriptDelegateInterface* delegate);
    static ScriptDelegateInterface* instance();

    virtual SceneId currentModelId() = 0;
    virtual SceneId currentSceneId() = 0;
    virtual QJsonArray registeredModels() = 0;
    virtual QJsonArray registeredItems() = 0;
    virtual int animationFps() = 0;
    virtual QJsonArray currentParameters(SceneId modelId) = 0;
    virtual int width() = 0;
    virtual int height() = 0;
    virtual QObject* currentScriptModel() = 0;
    virtual QObject* currentScriptScene() = 0;
    virtual QObject* scriptSceneOfModel(SceneId modelId) = 0;
    virtual QString iniPath() = 0;
    virtual bool addModel(const QString& path) = 0;
    virtual bool addItem(const QString& path) = 0;
    virtual bool changeModel(SceneId modelId, const QString& path) = 0;
    virtual bool removeModel(SceneId modelId) = 0;
    virtual bool removeItem(const SceneObjectId& itemId) = 0;
    virtual bool startMotion(SceneId modelId, const QString& motionPath) = 0;
    virtual void stopMotion(SceneId modelId) = 0;
    virtual bool startExpression(SceneId modelId, const QString& expressionPath) = 0;
    virtual void stopExpression(SceneId modelId, const QString& expressionPath) = 0;
    virtual int currentWindow() = 0;
    virtual void setCurrentWindow(int sceneId) = 0;
    virtual void showMessage(const QString& text) = 0;
    virtual bool moveModel(SceneId modelId, float x, float y, float scale, float rotation, float delay, bool absolute,
                           int interpolation) = 0;
    virtual bool moveImage(SceneId imageId, float x, float y, float scale, float rotation, float delay, bool absolute,
                           int interpolation) = 0;
    virtual QString iconPath(SceneId modelId) = 0;
    virtual float saturation(SceneId sceneId, ScriptEffectTarget target) = 0;
    virtual void setSaturation(SceneId sceneId, ScriptEffectTarget target, float value) = 0;
    virtual float brightness(SceneId sceneId, ScriptEffectTarget target) = 0;
    virtual void setBrightness(SceneId sceneId, ScriptEffectTarget target, float value) = 0;
    virtual float contrast(SceneId sceneId, ScriptEffectTarget target) = 0;
    virtual void setContrast(SceneId sceneId, ScriptEffectTarget target, float value) = 0;
    virtual QColor blendColor(SceneId sceneId, ScriptEffectTarget target) = 0;
    virtual void setBlendColor(SceneId sceneId, ScriptEffectTarget target, const QColor& color) = 0;
    virtual QString blendMode(SceneId sceneId, ScriptEffectTarget target) = 0;
    virtual void setBlendMode(SceneId sceneId, ScriptEffectTarget target, const QString& mode) = 0;
    virtual bool backgroundBlend(SceneId sceneId) = 0;
    virtual void setBackgroundBlend(SceneId sceneId, bool on) = 0;
    virtual QString backgroundBlendMode(SceneId sceneId) = 0;
    virtual void setBackgroundBlendMode(SceneId sceneId, const QString& mode) = 0;
    virtual float backgroundBlendOpacity(SceneId sceneId) = 0;
    virtual void setBackgroundBlendOpacity(SceneId sceneId, float opacity) = 0;
    virtual QStringList shaderIds(SceneId sceneId, ScriptEffectTarget target) = 0;
    virtual QStringList shaderEffectLayerIds() = 0;
    virtual QStringList layerParameterIds(SceneId sceneId, ScriptEffectTarget target, int layerIndex) = 0;
    virtual QStringList availableShaderIds(SceneId sceneId, ScriptEffectTarget target) = 0;
    virtual QStringList sceneShaderIds() = 0;
    // The new layer's index; none when no layer was added.
    virtual std::optional<int> addShader(SceneId sceneId, ScriptEffectTarget target, const QString& shaderId) = 0;
    virtual bool removeShader(SceneId sceneId, ScriptEffectTarget target, int layerIndex) = 0;
    virtual void setColorCollectionEnabled(SceneId sceneId, ScriptEffectTarget target, bool on) = 0;
    virtual bool colorCollectionEnabled(SceneId sceneId, ScriptEffectTarget target) = 0;
    virtual void setShaderEffectEnabled(SceneId sceneId, ScriptEffectTarget target, bool on) = 0;
    virtual bool shaderEffectEnabled(SceneId sceneId, ScriptEffectTarget target) = 0;
    virtual void setLayerEnabled(SceneId sceneId, ScriptEffectTarget target, int layerIndex, bool on) = 0;
    virtual bool layerEnabled(SceneId sceneId, ScriptEffectTarget target, int layerIndex) = 0;
    virtual bool setLayerParameter(SceneId sceneId, ScriptEffectTarget target, int layerIndex, const QString& name,
                                   const QJsonValue& value) = 0;
    virtual QJsonValue layerParameter(SceneId sceneId, ScriptEffectTarget target, int layerIndex,
                                      const QString& name) = 0;
    virtual bool loadEffect(SceneId sceneId, const QString& name) = 0;

protected:
    ScriptDelegateInterface() = default;
    // Never destroyed through this interface.
    ~ScriptDelegateInterface() = default;
};

} // namespace Vexalo::Orvena::Framework

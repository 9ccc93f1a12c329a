#pragma once
#include <optional>

#include <QMatrix4x4>
#include <QPointer>

#include "script/ScriptDelegateInterface.h"

namespace Vexalo::Orvena::Framework {
class InterpolatedTransform2D;
}

namespace Vexalo::Orvena::Viza {
class Image;
class Model;
class VizaCore;
namespace Qml {
class Effect;
class MainContext;
class VizaGui;
} // namespace Qml

// The script objects' way into the live application: the live core and the GUI root, read afresh
// by every operation. The program installs one at start, before the application scripts load.
// Inside a script's call a gone core is thrown as "Core is null" for the script object to catch;
// a call from anywhere else gets the operation's neutral answer instead.
class ScriptDelegate : public Framework::ScriptDelegateInterface
{
public:
    // A move a script asks for; every value that is present changes the placement.
    struct Move
    {
        bool absolute = false;
        float delay = 1.0f;
        int interpolation = 0;
        std::optional<float> x;
        std::optional<float> y;
        std::optional<float> scale;
        std::optional<float> rotation; // degrees
    };

    ScriptDelegate(VizaCore* core, Qml::VizaGui* gui);
    ~ScriptDelegate();

    VizaCore* liveCore() const;
    Qml::VizaGui* gui() const;

    // The live core; throws "Core is null" once it is gone.
    VizaCore* vizaCore() const;
    // Over every scene, item models included; null when none has the id.
    Model* findModel(Framework::SceneId modelId) const;
    Image* findImage(Framework::SceneId imageId) const;
    // The window context showing the scene; -1 finds one that shows none.
    Qml::MainContext* findMainContext(Framework::SceneId sceneId) const;
    Qml::Effect* findEffect(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) const;
    // Starts the transition to the placement the move asks for, seen through the view matrix;
    // false, changing nothing, for a negative scale.
    static bool applyMove(Framework::InterpolatedTransform2D& transform, const QMatrix4x4& view, const Move& move);

    Framework::SceneId currentModelId() override;
    Framework::SceneId currentSceneId() override;
    QJsonArray registeredModels() override;
    QJsonArray registeredItems() override;
    int animationFps() override;
    QJsonArray currentParameters(Framework::SceneId modelId) override;
    int width() override;
    int height() override;
    QObject* currentScriptModel() override;
    QObject* currentScriptScene() override;
    QObject* scriptSceneOfModel(Framework::SceneId modelId) override;
    QString iniPath() override;
    bool addModel(const QString& path) override;
    bool addItem(const QString& path) override;
    bool changeModel(Framework::SceneId modelId, const QString& path) override;
    bool removeModel(Framework::SceneId modelId) override;
    bool removeItem(const Framework::SceneObjectId& itemId) override;
    bool startMotion(Framework::SceneId modelId, const QString& motionPath) override;
    void stopMotion(Framework::SceneId modelId) override;
    bool startExpression(Framework::SceneId modelId, const QString& expressionPath) override;
    void stopExpression(Framework::SceneId modelId, const QString& expressionPath) override;
    int currentWindow() override;
    void setCurrentWindow(int sceneId) override;
    void showMessage(const QString& text) override;
    bool moveModel(Framework::SceneId modelId, float x, float y, float scale, float rotation, float delay,
                   bool absolute, int interpolation) override;
    bool moveImage(Framework::SceneId imageId, float x, float y, float scale, float rotation, float delay,
                   bool absolute, int interpolation) override;
    QString iconPath(Framework::SceneId modelId) override;
    float saturation(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) override;
    void setSaturation(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, float value) override;
    float brightness(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) override;
    void setBrightness(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, float value) override;
    float contrast(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) override;
    void setContrast(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, float value) override;
    QColor blendColor(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) override;
    void setBlendColor(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, const QColor& color) override;
    QString blendMode(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) override;
    void setBlendMode(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, const QString& mode) override;
    bool backgroundBlend(Framework::SceneId sceneId) override;
    void setBackgroundBlend(Framework::SceneId sceneId, bool on) override;
    QString backgroundBlendMode(Framework::SceneId sceneId) override;
    void setBackgroundBlendMode(Framework::SceneId sceneId, const QString& mode) override;
    float backgroundBlendOpacity(Framework::SceneId sceneId) override;
    void setBackgroundBlendOpacity(Framework::SceneId sceneId, float opacity) override;
    QStringList shaderIds(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) override;
    QStringList shaderEffectLayerIds() override;
    QStringList layerParameterIds(Framework::SceneId sceneId, Framework::ScriptEffectTarget target,
                                  int layerIndex) override;
    QStringList availableShaderIds(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) override;
    QStringList sceneShaderIds() override;
    std::optional<int> addShader(Framework::SceneId sceneId, Framework::ScriptEffectTarget target,
                                 const QString& shaderId) override;
    bool removeShader(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, int layerIndex) override;
    void setColorCollectionEnabled(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, bool on) override;
    bool colorCollectionEnabled(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) override;
    void setShaderEffectEnabled(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, bool on) override;
    bool shaderEffectEnabled(Framework::SceneId sceneId, Framework::ScriptEffectTarget target) override;
    void setLayerEnabled(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, int layerIndex,
                         bool on) override;
    bool layerEnabled(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, int layerIndex) override;
    bool setLayerParameter(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, int layerIndex,
                           const QString& name, const QJsonValue& value) override;
    QJsonValue layerParameter(Framework::SceneId sceneId, Framework::ScriptEffectTarget target, int layerIndex,
                              const QString& name) override;
    bool loadEffect(Framework::SceneId sceneId, const QString& name) override;

private:
    QPointer<VizaCore> core;
    QPointer<Qml::VizaGui> root;
};

} // namespace Vexalo::Orvena::Viza

// The colour-correction and shader-layer operations of the live script delegate, over the
// effects of a scene's window, and the loading of a registered effect.
#include <algorithm>

#include <QColor>
#include <QJsonValue>

#include "core/VizaCore.h"
#include "core/settings/Settings.h"
#include "qml/MainContext.h"
#include "qml/effect/ColorCorrection.h"
#include "qml/effect/Effect.h"
#include "qml/effect/EffectLayer.h"
#include "qml/effect/ShaderEffect.h"
#include "qml/effectwindow/EffectContext.h"
#include "qml/script/ScriptDelegate.h"
#include "script/ScriptCalls.h"

namespace Vexalo::Orvena::Viza {

using Framework::ScriptEffectTarget;

namespace {

// As many layers as one target takes from scripts.
constexpr int maxScriptLayers = 10;

// The shader ids a script may add when the current scene offers none, in the order scripts
// have always been given them.
const QStringList& fixedShaderIds()
{
    // clang-format off
    static const QStringList ids{
        "Aberration", "AberrationCamera", "AfterImage", "AreaScaling", "Blur", "Backlight", "Binary", "BlendColor",
        "BlockTransition", "Bloom", "Brightness", "CameraShake", "Colorize", "Comet", "Confetti", "CRT", "Diffusion",
        "Dither", "Dust", "EditableParticle", "Fisheye", "Flare", "Gaming", "Glitch", "Glow", "Gradation", "Grain",
        "Halftone", "LightFilter", "Mosaic", "Outline", "Plexus", "PixelArt", "Posterize", "RainWindow", "Saturation",
        "Shadow", "Sharpen", "SlideTransition", "Smoke", "Snow", "SwapColor", "TextureSynthesis", "TintTritone",
        "Transition", "Vignette", "Woble"};
    // clang-format on
    return ids;
}

Qml::ColorCorrection* correctionOf(const Qml::Effect* effect)
{
    return effect ? effect->colorCorrection() : nullptr;
}

Qml::ShaderEffect* shadersOf(const Qml::Effect* effect)
{
    return effect ? effect->shaderEffect() : nullptr;
}

// The layer of the colour correction that a value lives in.
using LayerOf = Qml::EffectLayer* (Qml::ColorCorrection::*)() const;

float readNumber(const Qml::ColorCorrection* correction, LayerOf layer, const QString& name, float fallback)
{
    const Qml::EffectLayer* target = correction ? (correction->*layer)() : nullptr;
    if (!target)
        return 0.0f;
    const QJsonValue value = target->getParameter(name);
    return value.isDouble() ? float(value.toDouble()) : fallback;
}

QString readText(const Qml::ColorCorrection* correction, LayerOf layer, const QString& name)
{
    const Qml::EffectLayer* target = correction ? (correction->*layer)() : nullptr;
    return target ? target->getParameter(name).toString() : QString();
}

// A write to the colour correction switches it on first.
void write(Qml::ColorCorrection* correction, LayerOf layer, const QString& name, const QJsonValue& value)
{
    Qml::EffectLayer* target = correction ? (correction->*layer)() : nullptr;
    if (!target)
        return;
    if (!correction->enabled())
        correction->setEnabled(true);
    if (!target->setParameter(name, value))
        Framework::throwScriptTypeError(QStringLiteral("%1: the value is no finite number").arg(name));
}

Qml::EffectLayer* shaderLayer(const Qml::Effect* effect, int index)
{
    const Qml::ShaderEffect* shaders = shadersOf(effect);
    if (!shaders)
        return nullptr;
    const QList<Qml::EffectLayer*> layers = shaders->list();
    return index >= 0 && index < layers.size() ? layers[index] : nullptr;
}

QStringList sorted(QStringList ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

float ScriptDelegate::saturation(Framework::SceneId sceneId, ScriptEffectTarget target)
{
    return readNumber(correctionOf(findEffect(sceneId, target)), &Qml::ColorCorrection::saturation,
                      QStringLiteral("saturation"), 0.0f);
}

void ScriptDelegate::setSaturation(Framework::SceneId sceneId, ScriptEffectTarget target, float value)
{
    write(correctionOf(findEffect(sceneId, target)), &Qml::ColorCorrection::saturation, QStringLiteral("saturation"),
          value);
}

float ScriptDelegate::brightness(Framework::SceneId sceneId, ScriptEffectTarget target)
{
    return readNumber(correctionOf(findEffect(sceneId, target)), &Qml::ColorCorrection::brightness,
                      QStringLiteral("brightness"), 0.0f);
}

void ScriptDelegate::setBrightness(Framework::SceneId sceneId, ScriptEffectTarget target, float value)
{
    write(correctionOf(findEffect(sceneId, target)), &Qml::ColorCorrection::brightness, QStringLiteral("brightness"),
          value);
}

float ScriptDelegate::contrast(Framework::SceneId sceneId, ScriptEffectTarget target)
{
    return readNumber(correctionOf(findEffect(sceneId, target)), &Qml::ColorCorrection::brightness,
                      QStringLiteral("contrast"), 0.0f);
}

void ScriptDelegate::setContrast(Framework::SceneId sceneId, ScriptEffectTarget target, float value)
{
    write(correctionOf(findEffect(sceneId, target)), &Qml::ColorCorrection::brightness, QStringLiteral("contrast"),
          value);
}

QColor ScriptDelegate::blendColor(Framework::SceneId sceneId, ScriptEffectTarget target)
{
    const QString text =
        readText(correctionOf(findEffect(sceneId, target)), &Qml::ColorCorrection::colorize, QStringLiteral("color"));
    return text.isEmpty() ? QColor() : QColor::fromString(text);
}

void ScriptDelegate::setBlendColor(Framework::SceneId sceneId, ScriptEffectTarget target, const QColor& color)
{
    write(correctionOf(findEffect(sceneId, target)), &Qml::ColorCorrection::colorize, QStringLiteral("color"),
          color.name(QColor::HexArgb));
}

QString ScriptDelegate::blendMode(Framework::SceneId sceneId, ScriptEffectTarget target)
{
    return readText(correctionOf(findEffect(sceneId, target)), &Qml::ColorCorrection::colorize,
                    QStringLiteral("blendMode"));
}

void ScriptDelegate::setBlendMode(Framework::SceneId sceneId, ScriptEffectTarget target, const QString& mode)
{
    write(correctionOf(findEffect(sceneId, target)), &Qml::ColorCorrection::colorize, QStringLiteral("blendMode"),
          mode);
}

bool ScriptDelegate::backgroundBlend(Framework::SceneId sceneId)
{
    const Qml::ColorCorrection* correction = correctionOf(findEffect(sceneId, ScriptEffectTarget::Model));
    return correction && correction->blendColorEnabled();
}

void ScriptDelegate::setBackgroundBlend(Framework::SceneId sceneId, bool on)
{
    Qml::ColorCorrection* correction = correctionOf(findEffect(sceneId, ScriptEffectTarget::Model));
    if (!correction)
        return;
    if (!correction->enabled())
        correction->setEnabled(true);
    correction->setBlendColorEnabled(on);
}

QString ScriptDelegate::backgroundBlendMode(Framework::SceneId sceneId)
{
    return readText(correctionOf(findEffect(sceneId, ScriptEffectTarget::Model)), &Qml::ColorCorrection::blendColor,
                    QStringLiteral("blendMode"));
}

void ScriptDelegate::setBackgroundBlendMode(Framework::SceneId sceneId, const QString& mode)
{
    write(correctionOf(findEffect(sceneId, ScriptEffectTarget::Model)), &Qml::ColorCorrection::blendColor,
          QStringLiteral("blendMode"), mode);
}

float ScriptDelegate::backgroundBlendOpacity(Framework::SceneId sceneId)
{
    return readNumber(correctionOf(findEffect(sceneId, ScriptEffectTarget::Model)), &Qml::ColorCorrection::blendColor,
                      QStringLiteral("opacity"), 1.0f);
}

void ScriptDelegate::setBackgroundBlendOpacity(Framework::SceneId sceneId, float opacity)
{
    write(correctionOf(findEffect(sceneId, ScriptEffectTarget::Model)), &Qml::ColorCorrection::blendColor,
          QStringLiteral("opacity"), opacity);
}

QStringList ScriptDelegate::shaderIds(Framework::SceneId sceneId, ScriptEffectTarget target)
{
    QStringList ids;
    if (const Qml::ShaderEffect* shaders = shadersOf(findEffect(sceneId, target))) {
        for (const Qml::EffectLayer* layer : shaders->list())
            ids.append(layer->shaderId());
    }
    return ids;
}

QStringList ScriptDelegate::shaderEffectLayerIds()
{
    const QStringList offered = sceneShaderIds();
    return offered.isEmpty() ? fixedShaderIds() : offered;
}

QStringList ScriptDelegate::layerParameterIds(Framework::SceneId sceneId, ScriptEffectTarget target, int layerIndex)
{
    const Qml::EffectLayer* layer = shaderLayer(findEffect(sceneId, target), layerIndex);
    return layer ? layer->parameterNames() : QStringList();
}

QStringList ScriptDelegate::availableShaderIds(Framework::SceneId sceneId, ScriptEffectTarget target)
{
    const Qml::ShaderEffect* shaders = shadersOf(findEffect(sceneId, target));
    return shaders ? sorted(shaders->availableShaderIds()) : QStringList();
}

QStringList ScriptDelegate::sceneShaderIds()
{
    const Framework::SceneId scene = currentSceneId();
    QStringList ids;
    for (ScriptEffectTarget target :
         {ScriptEffectTarget::Background, ScriptEffectTarget::Model, ScriptEffectTarget::Overall}) {
        if (const Qml::ShaderEffect* shaders = shadersOf(findEffect(scene, target))) {
            for (const QString& id : shaders->availableShaderIds()) {
                if (!ids.contains(id))
                    ids.append(id);
            }
        }
    }
    return sorted(ids);
}

std::optional<int> ScriptDelegate::addShader(Framework::SceneId sceneId, ScriptEffectTarget target,
                                             const QString& shaderId)
{
    Qml::ShaderEffect* shaders = shadersOf(findEffect(sceneId, target));
    if (!shaders)
        return std::nullopt;
    const int count = int(shaders->list().size());
    if (count >= maxScriptLayers)
        return std::nullopt;
    if (!shaders->enabled())
        shaders->setEnabled(true);
    const Qml::EffectLayer* layer = shaders->addShader(count, shaderId);
    if (!layer || shaders->list().size() != count + 1)
        return std::nullopt;
    qDebug() << "add shader" << layer->shaderId();
    return count;
}

bool ScriptDelegate::removeShader(Framework::SceneId sceneId, ScriptEffectTarget target, int layerIndex)
{
    const Qml::Effect* effect = findEffect(sceneId, target);
    if (!shaderLayer(effect, layerIndex))
        return false;
    shadersOf(effect)->removeShader(layerIndex);
    return true;
}

void ScriptDelegate::setColorCollectionEnabled(Framework::SceneId sceneId, ScriptEffectTarget target, bool on)
{
    if (Qml::ColorCorrection* correction = correctionOf(findEffect(sceneId, target)))
        correction->setEnabled(on);
}

bool ScriptDelegate::colorCollectionEnabled(Framework::SceneId sceneId, ScriptEffectTarget target)
{
    const Qml::ColorCorrection* correction = correctionOf(findEffect(sceneId, target));
    return correction && correction->enabled();
}

void ScriptDelegate::setShaderEffectEnabled(Framework::SceneId sceneId, ScriptEffectTarget target, bool on)
{
    if (Qml::ShaderEffect* shaders = shadersOf(findEffect(sceneId, target)))
        shaders->setEnabled(on);
}

bool ScriptDelegate::shaderEffectEnabled(Framework::SceneId sceneId, ScriptEffectTarget target)
{
    const Qml::ShaderEffect* shaders = shadersOf(findEffect(sceneId, target));
    return shaders && shaders->enabled();
}

void ScriptDelegate::setLayerEnabled(Framework::SceneId sceneId, ScriptEffectTarget target, int layerIndex, bool on)
{
    if (Qml::EffectLayer* layer = shaderLayer(findEffect(sceneId, target), layerIndex))
        layer->setEnabled(on);
}

bool ScriptDelegate::layerEnabled(Framework::SceneId sceneId, ScriptEffectTarget target, int layerIndex)
{
    const Qml::EffectLayer* layer = shaderLayer(findEffect(sceneId, target), layerIndex);
    return layer && layer->enabled();
}

bool ScriptDelegate::setLayerParameter(Framework::SceneId sceneId, ScriptEffectTarget target, int layerIndex,
                                       const QString& name, const QJsonValue& value)
{
    Qml::EffectLayer* layer = shaderLayer(findEffect(sceneId, target), layerIndex);
    // A name the layer does not define changes nothing, so the write did not succeed.
    if (!layer || !layer->hasParameter(name)) {
        if (layer)
            layer->setParameter(name, value);
        return false;
    }
    if (!layer->setParameter(name, value)) {
        Framework::throwScriptTypeError(QStringLiteral("setParameter: %1 is no finite number").arg(name));
        return false;
    }
    return true;
}

QJsonValue ScriptDelegate::layerParameter(Framework::SceneId sceneId, ScriptEffectTarget target, int layerIndex,
                                          const QString& name)
{
    const Qml::EffectLayer* layer = shaderLayer(findEffect(sceneId, target), layerIndex);
    return layer ? layer->getParameter(name) : QJsonValue(QJsonValue::Null);
}

bool ScriptDelegate::loadEffect(Framework::SceneId sceneId, const QString& name)
{
    const Qml::MainContext* context = findMainContext(sceneId);
    Qml::EffectContext* effects = context ? context->effectContext() : nullptr;
    const VizaCore* live = core;
    const Settings* settings = live ? live->settings() : nullptr;
    if (!effects || !settings)
        return false;
    for (int row = 0; row < settings->effectSize(); ++row) {
        if (settings->effectName(row) == name) {
            effects->loadEffect(row);
            return true;
        }
    }
    return false;
}

} // namespace Vexalo::Orvena::Viza

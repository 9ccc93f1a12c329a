#include "script/ScriptEffect.h"

#include <optional>
#include <stdexcept>

#include <QJSEngine>

#include "script/ScriptCalls.h"
#include "script/ScriptEffectLayer.h"

namespace Vexalo::Orvena::Framework {

AbstractScriptEffect::AbstractScriptEffect(Scene* scene, ScriptEffectTarget target, QObject* parent)
    : QObject(parent),
      m_scene(scene),
      m_target(target)
{}

AbstractScriptEffect::~AbstractScriptEffect() = default;

SceneId AbstractScriptEffect::sceneNumber() const
{
    const Scene* scene = m_scene;
    if (!scene)
        throw std::runtime_error("Parent Scene is null!!");
    return scene->id();
}

template <class Change, class Announce>
void AbstractScriptEffect::change(Change change, Announce announce)
{
    const bool changed = askDelegate(false, [&](ScriptDelegateInterface& delegate) {
        change(delegate, sceneNumber());
        return true;
    });
    if (changed)
        announce();
}

float AbstractScriptEffect::saturation() const
{
    return askDelegate(
        0.0f, [this](ScriptDelegateInterface& delegate) { return delegate.saturation(sceneNumber(), m_target); });
}

void AbstractScriptEffect::setSaturation(float value)
{
    change([&](ScriptDelegateInterface& delegate, SceneId id) { delegate.setSaturation(id, m_target, value); },
           [this] { emit saturationChanged(); });
}

float AbstractScriptEffect::brightness() const
{
    return askDelegate(
        0.0f, [this](ScriptDelegateInterface& delegate) { return delegate.brightness(sceneNumber(), m_target); });
}

void AbstractScriptEffect::setBrightness(float value)
{
    change([&](ScriptDelegateInterface& delegate, SceneId id) { delegate.setBrightness(id, m_target, value); },
           [this] { emit brightnessChanged(); });
}

float AbstractScriptEffect::contrast() const
{
    return askDelegate(
        0.0f, [this](ScriptDelegateInterface& delegate) { return delegate.contrast(sceneNumber(), m_target); });
}

void AbstractScriptEffect::setContrast(float value)
{
    change([&](ScriptDelegateInterface& delegate, SceneId id) { delegate.setContrast(id, m_target, value); },
           [this] { emit contrastChanged(); });
}

QColor AbstractScriptEffect::blendColor() const
{
    return askDelegate(
        QColor(), [this](ScriptDelegateInterface& delegate) { return delegate.blendColor(sceneNumber(), m_target); });
}

void AbstractScriptEffect::setBlendColor(const QColor& color)
{
    change([&](ScriptDelegateInterface& delegate, SceneId id) { delegate.setBlendColor(id, m_target, color); },
           [this] { emit blendColorChanged(); });
}

QString AbstractScriptEffect::blendMode() const
{
    return askDelegate(
        QString(), [this](ScriptDelegateInterface& delegate) { return delegate.blendMode(sceneNumber(), m_target); });
}

void AbstractScriptEffect::setBlendMode(const QString& mode)
{
    change(
        [&](ScriptDelegateInterface& delegate, SceneId id) {
            delegate.setBlendMode(id, m_target, mode);
            // The models blend with the background in the same mode.
            if (m_target == ScriptEffectTarget::Model)
                delegate.setBackgroundBlendMode(id, mode);
        },
        [this] { emit blendModeChanged(); });
}

QStringList AbstractScriptEffect::availableShaderIds() const
{
    return askDelegate(QStringList(), [this](ScriptDelegateInterface& delegate) {
        return delegate.availableShaderIds(sceneNumber(), m_target);
    });
}

QStringList AbstractScriptEffect::shaderIds() const
{
    return askDelegate(QStringList(), [this](ScriptDelegateInterface& delegate) {
        return delegate.shaderIds(sceneNumber(), m_target);
    });
}

bool AbstractScriptEffect::colorCollectionEnabled() const
{
    return askDelegate(false, [this](ScriptDelegateInterface& delegate) {
        return delegate.colorCollectionEnabled(sceneNumber(), m_target);
    });
}

void AbstractScriptEffect::setColorCollectionEnabled(bool on)
{
    change([&](ScriptDelegateInterface& delegate, SceneId id) { delegate.setColorCollectionEnabled(id, m_target, on); },
           [this] { emit colorCollectionEnabledChanged(); });
}

bool AbstractScriptEffect::shaderEffectEnabled() const
{
    return askDelegate(false, [this](ScriptDelegateInterface& delegate) {
        return delegate.shaderEffectEnabled(sceneNumber(), m_target);
    });
}

void AbstractScriptEffect::setShaderEffectEnabled(bool on)
{
    change([&](ScriptDelegateInterface& delegate, SceneId id) { delegate.setShaderEffectEnabled(id, m_target, on); },
           [this] { emit shaderEffectEnabledChanged(); });
}

ScriptEffectLayer* AbstractScriptEffect::add(const QString& shaderId)
{
    const std::optional<int> index = askDelegate(std::optional<int>(), [&](ScriptDelegateInterface& delegate) {
        return delegate.addShader(sceneNumber(), m_target, shaderId);
    });
    return index ? layer(*index) : nullptr;
}

bool AbstractScriptEffect::remove(int layerIndex)
{
    return askDelegate(false, [&](ScriptDelegateInterface& delegate) {
        return delegate.removeShader(sceneNumber(), m_target, layerIndex);
    });
}

ScriptEffectLayer* AbstractScriptEffect::layer(int layerIndex)
{
    for (ScriptEffectLayer* known : findChildren<ScriptEffectLayer*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (known->index() == layerIndex)
            return known;
    }
    auto* made = new ScriptEffectLayer(this, layerIndex);
    QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
    return made;
}

ScriptEffectLayer* AbstractScriptEffect::layer(const QString& shaderId)
{
    if (!ScriptDelegateInterface::instance())
        return nullptr;
    const qsizetype position = shaderIds().indexOf(shaderId);
    return position < 0 ? nullptr : layer(int(position));
}

bool AbstractScriptEffect::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

ScriptBackgroundEffect::ScriptBackgroundEffect(Scene* scene, QObject* parent)
    : AbstractScriptEffect(scene, ScriptEffectTarget::Background, parent)
{}

ScriptBackgroundEffect::~ScriptBackgroundEffect() = default;

ScriptModelEffect::ScriptModelEffect(Scene* scene, QObject* parent)
    : AbstractScriptEffect(scene, ScriptEffectTarget::Model, parent)
{}

ScriptModelEffect::~ScriptModelEffect() = default;

bool ScriptModelEffect::backgroundBlend() const
{
    return askDelegate(false,
                       [this](ScriptDelegateInterface& delegate) { return delegate.backgroundBlend(sceneNumber()); });
}

void ScriptModelEffect::setBackgroundBlend(bool on)
{
    change([on](ScriptDelegateInterface& delegate, SceneId id) { delegate.setBackgroundBlend(id, on); },
           [this] { emit backgroundBlendChanged(); });
}

float ScriptModelEffect::backgroundBlendOpacity() const
{
    return askDelegate(
        1.0f, [this](ScriptDelegateInterface& delegate) { return delegate.backgroundBlendOpacity(sceneNumber()); });
}

void ScriptModelEffect::setBackgroundBlendOpacity(float opacity)
{
    change(
        [opacity](ScriptDelegateInterface& delegate, SceneId id) { delegate.setBackgroundBlendOpacity(id, opacity); },
        [this] { emit backgroundBlendOpacityChanged(); });
}

ScriptSceneEffect::ScriptSceneEffect(Scene* scene, QObject* parent)
    : AbstractScriptEffect(scene, ScriptEffectTarget::Overall, parent),
      m_background(new ScriptBackgroundEffect(scene, this)),
      m_model(new ScriptModelEffect(scene, this))
{}

ScriptSceneEffect::~ScriptSceneEffect() = default;

QObject* ScriptSceneEffect::model() const
{
    return m_model;
}

QObject* ScriptSceneEffect::background() const
{
    return m_background;
}

} // namespace Vexalo::Orvena::Framework

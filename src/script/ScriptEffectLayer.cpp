#include "script/ScriptEffectLayer.h"

#include <stdexcept>

#include "script/ScriptCalls.h"
#include "script/ScriptEffect.h"

namespace Vexalo::Orvena::Framework {

namespace {
// The effect's scene and target, or a failure when the effect is gone.
const AbstractScriptEffect& effectOf(const QPointer<AbstractScriptEffect>& effect)
{
    if (!effect)
        throw std::runtime_error("Parent Scene is null!!");
    return *effect;
}
} // namespace

ScriptEffectLayer::ScriptEffectLayer(AbstractScriptEffect* effect, int index)
    : QObject(effect),
      m_effect(effect),
      m_index(index)
{}

ScriptEffectLayer::~ScriptEffectLayer() = default;

QStringList ScriptEffectLayer::parameterIds() const
{
    return askDelegate(QStringList(), [this](ScriptDelegateInterface& delegate) {
        const AbstractScriptEffect& effect = effectOf(m_effect);
        return delegate.layerParameterIds(effect.sceneNumber(), effect.target(), m_index);
    });
}

bool ScriptEffectLayer::enabled() const
{
    return askDelegate(false, [this](ScriptDelegateInterface& delegate) {
        const AbstractScriptEffect& effect = effectOf(m_effect);
        return delegate.layerEnabled(effect.sceneNumber(), effect.target(), m_index);
    });
}

void ScriptEffectLayer::setEnabled(bool value)
{
    const bool changed = askDelegate(false, [&](ScriptDelegateInterface& delegate) {
        const AbstractScriptEffect& effect = effectOf(m_effect);
        delegate.setLayerEnabled(effect.sceneNumber(), effect.target(), m_index, value);
        return true;
    });
    if (changed)
        emit enabledChanged(value);
}

bool ScriptEffectLayer::setParameter(const QString& parameterId, const QJsonValue& value)
{
    return askDelegate(false, [&](ScriptDelegateInterface& delegate) {
        const AbstractScriptEffect& effect = effectOf(m_effect);
        return delegate.setLayerParameter(effect.sceneNumber(), effect.target(), m_index, parameterId, value);
    });
}

QVariant ScriptEffectLayer::parameter(const QString& parameterId) const
{
    return askDelegate(QVariant(), [&](ScriptDelegateInterface& delegate) {
        const AbstractScriptEffect& effect = effectOf(m_effect);
        return delegate.layerParameter(effect.sceneNumber(), effect.target(), m_index, parameterId).toVariant();
    });
}

bool ScriptEffectLayer::event(QEvent* event)
{
    return isScriptDeletion(event) || QObject::event(event);
}

} // namespace Vexalo::Orvena::Framework

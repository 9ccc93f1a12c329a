// The picture effects as plug-ins address them: every scene's three targets (background, model,
// overall), each with a colour correction and a shader list; effects by layer id, groups by
// group id. Listing and searching walk in the same order, so an id two layers share names the
// one listed first.
#include <array>

#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "plugin/ApiPluginManagerImpl.h"
#include "plugin/api/Adapter.h"
#include "qml/effect/ColorCorrection.h"
#include "qml/effect/Effect.h"
#include "qml/effect/EffectGroup.h"
#include "qml/effect/EffectLayer.h"
#include "qml/effect/ShaderEffect.h"

namespace Vexalo::Orvena::Viza {

using Qml::Effect;
using Qml::EffectGroup;
using Qml::EffectLayer;

namespace {

struct Target
{
    Effect* effect;
    QString name;
};

std::array<Target, 3> targetsOf(Scene* scene)
{
    return {Target{scene->backgroundEffect(), QStringLiteral("background")},
            Target{scene->modelEffect(), QStringLiteral("model")},
            Target{scene->overallEffect(), QStringLiteral("overall")}};
}

// The target's layers in their order, absent ones left out.
QList<EffectLayer*> layersOf(Effect* effect)
{
    QList<EffectLayer*> layers;
    if (!effect)
        return layers;
    if (Qml::ColorCorrection* colors = effect->colorCorrection()) {
        for (EffectLayer* layer :
             {colors->colorize(), colors->blendColor(), colors->brightness(), colors->saturation()})
            if (layer)
                layers.append(layer);
    }
    if (Qml::ShaderEffect* shaders = effect->shaderEffect()) {
        for (EffectLayer* layer : shaders->list())
            if (layer)
                layers.append(layer);
    }
    return layers;
}

} // namespace

void appendEffectInfo(QList<PluginApi::EffectInfo>& infos, EffectLayer* layer, qulonglong sceneId,
                      const QString& target)
{
    if (layer)
        infos.append({qulonglong(layer->serial()), sceneId, layer->shaderId(), target, layer->enabled()});
}

void collectEffects(QList<PluginApi::EffectInfo>& infos, Effect* effect, qulonglong sceneId, const QString& target)
{
    for (EffectLayer* layer : layersOf(effect))
        appendEffectInfo(infos, layer, sceneId, target);
}

void collectEffectGroups(QList<PluginApi::EffectGroupInfo>& infos, Effect* effect, qulonglong sceneId,
                         const QString& target)
{
    if (!effect)
        return;
    if (Qml::ColorCorrection* colors = effect->colorCorrection())
        infos.append({colors->groupId(), sceneId, QStringLiteral("colorCorrection"), target, colors->enabled()});
    if (Qml::ShaderEffect* shaders = effect->shaderEffect())
        infos.append({shaders->groupId(), sceneId, QStringLiteral("shaderEffect"), target, shaders->enabled()});
}

EffectLayer* findEffectLayer(qulonglong effectId, Effect* effect)
{
    for (EffectLayer* layer : layersOf(effect)) {
        if (qulonglong(layer->serial()) == effectId)
            return layer;
    }
    return nullptr;
}

EffectGroup* findEffectGroup(qulonglong groupId, Effect* effect)
{
    if (!effect)
        return nullptr;
    if (Qml::ColorCorrection* colors = effect->colorCorrection(); colors && colors->groupId() == groupId)
        return colors;
    if (Qml::ShaderEffect* shaders = effect->shaderEffect(); shaders && shaders->groupId() == groupId)
        return shaders;
    return nullptr;
}

QList<PluginApi::EffectInfo> ApiPluginManager::effectInfos() const
{
    QList<PluginApi::EffectInfo> infos;
    if (VizaCore* core = d->core) {
        for (Scene* scene : core->scenes()) {
            for (const Target& target : targetsOf(scene))
                collectEffects(infos, target.effect, qulonglong(scene->id()), target.name);
        }
    }
    return infos;
}

EffectLayer* ApiPluginManager::findEffect(int id, qulonglong effectId)
{
    if (VizaCore* core = d->core) {
        for (Scene* scene : core->scenes()) {
            for (const Target& target : targetsOf(scene)) {
                if (EffectLayer* layer = findEffectLayer(effectId, target.effect))
                    return layer;
            }
        }
    }
    d->adapter->sendInvalidEffectIdError(id, effectId);
    return nullptr;
}

EffectGroup* ApiPluginManager::findEffectGroup(int id, qulonglong groupId)
{
    if (VizaCore* core = d->core) {
        for (Scene* scene : core->scenes()) {
            for (const Target& target : targetsOf(scene)) {
                if (EffectGroup* group = Viza::findEffectGroup(groupId, target.effect))
                    return group;
            }
        }
    }
    d->adapter->sendInvalidEffectGroupIdError(id, groupId);
    return nullptr;
}

void ApiPluginManager::handleGetEffects(int id, const QString& token)
{
    if (checkRequest(id, token))
        d->adapter->respondGetEffects(id, effectInfos());
}

void ApiPluginManager::handleGetEffectParameters(int id, const QString& token, qulonglong effectId)
{
    if (!checkRequest(id, token))
        return;
    EffectLayer* layer = findEffect(id, effectId);
    if (!layer)
        return;
    QList<PluginApi::EffectParameterInfo> parameters;
    for (const Qml::EffectParameterEntry& entry : layer->parameterInfos())
        parameters.append({entry.name, entry.defaultValue});
    d->adapter->respondGetEffectParameters(id, parameters);
}

void ApiPluginManager::handleSetEffectParameterValues(int id, const QString& token, qulonglong effectId,
                                                      const QHash<QString, QJsonValue>& values)
{
    if (!checkRequest(id, token))
        return;
    EffectLayer* layer = findEffect(id, effectId);
    if (!layer)
        return;
    // The layer warns about and skips the ids it does not define; a number it refuses (one no
    // float holds) makes the request invalid, the other values still taken.
    bool refused = false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!layer->setParameter(it.key(), it.value()) && layer->hasParameter(it.key()))
            refused = true;
    }
    if (refused)
        d->adapter->sendInvalidDataError(id);
    else
        d->adapter->respondSetEffectParameterValues(id);
}

void ApiPluginManager::handleGetEffectGroups(int id, const QString& token)
{
    if (!checkRequest(id, token))
        return;
    QList<PluginApi::EffectGroupInfo> groups;
    if (VizaCore* core = d->core) {
        for (Scene* scene : core->scenes()) {
            for (const Target& target : targetsOf(scene))
                collectEffectGroups(groups, target.effect, qulonglong(scene->id()), target.name);
        }
    }
    d->adapter->respondGetEffectGroups(id, groups);
}

void ApiPluginManager::handleEnableEffectGroup(int id, const QString& token, qulonglong groupId)
{
    if (!checkRequest(id, token))
        return;
    if (EffectGroup* group = findEffectGroup(id, groupId)) {
        group->setEnabled(true);
        d->adapter->respondEnableEffectGroup(id);
    }
}

void ApiPluginManager::handleDisableEffectGroup(int id, const QString& token, qulonglong groupId)
{
    if (!checkRequest(id, token))
        return;
    if (EffectGroup* group = findEffectGroup(id, groupId)) {
        group->setEnabled(false);
        d->adapter->respondDisableEffectGroup(id);
    }
}

} // namespace Vexalo::Orvena::Viza

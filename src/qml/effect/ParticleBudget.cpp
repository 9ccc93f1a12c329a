#include "qml/effect/ParticleBudget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDebug>
#include <QStringList>

#include "qml/effect/Effect.h"
#include "qml/effect/EffectDocument.h"
#include "qml/effect/EffectLayer.h"
#include "qml/effect/ShaderEffect.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// The editors' ranges, which the drawing holds every value to.
constexpr double minRate = 1;
constexpr double maxRate = 100;
constexpr double minLife = 1;
constexpr double maxLife = 20000;
constexpr double maxSize = 500;
constexpr double maxSizeVariation = 500;
// What a system draws with where its stored value is no number at all: the editor's default.
constexpr double defaultRate = 10;
constexpr double defaultLife = 8000;
constexpr double defaultSize = 10;
constexpr double defaultSizeVariation = 5;
// Sums within this of a budget are within it: the values written back are rounded.
constexpr double slack = 1e-9;

int holds = 0;
// The particle systems built while the outermost hold lives.
int heldSystems = 0;

// A stored value as the drawing reads it: numbers, numeric texts and switches count; anything
// else leaves the editor at its default.
double number(const EffectLayer& particle, const char* name, double fallback)
{
    const QString key = QLatin1String(name);
    if (!particle.hasParameter(key))
        return fallback;
    const QJsonValue value = particle.getParameter(key);
    double read = std::numeric_limits<double>::quiet_NaN();
    if (value.isDouble()) {
        read = value.toDouble();
    } else if (value.isBool()) {
        read = value.toBool() ? 1 : 0;
    } else if (value.isString()) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        read = text.isEmpty() ? 0 : text.toDouble(&ok);
        if (!text.isEmpty() && !ok)
            read = std::numeric_limits<double>::quiet_NaN();
    } else {
        return fallback;
    }
    return std::isfinite(read) ? read : fallback;
}

double held(double value, double low, double high)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}

double rateOf(const EffectLayer& particle)
{
    return held(number(particle, "amount", defaultRate), minRate, maxRate);
}

double lifeOf(const EffectLayer& particle)
{
    return held(number(particle, "life", defaultLife), minLife, maxLife);
}

// The built systems of the layer; `kept` counts those it keeps unbuilt.
void particlesOf(const EditableParticleLayer& layer, QList<EffectLayer*>& into, qsizetype* kept = nullptr)
{
    for (const QString& id : layer.parameterNames()) {
        if (EffectLayer* particle = layer.layer(id))
            into.append(particle);
    }
    if (kept)
        *kept += layer.keptParticleCount();
}

void particlesOf(const Effect* effect, QList<EffectLayer*>& into, qsizetype* kept = nullptr)
{
    if (!effect || !effect->shaderEffect())
        return;
    for (EffectLayer* layer : effect->shaderEffect()->list()) {
        if (const auto* particles = qobject_cast<EditableParticleLayer*>(layer))
            particlesOf(*particles, into, kept);
    }
}

// The systems of the scene the layer draws in: the targets beside its own, or the layer alone
// while it belongs to no target.
QList<EffectLayer*> sceneParticles(EditableParticleLayer& layer)
{
    QList<EffectLayer*> systems;
    const Effect* own = nullptr;
    for (QObject* up = layer.parent(); up && !own; up = up->parent())
        own = qobject_cast<Effect*>(up);
    if (own && own->parent()) {
        for (const Effect* target : own->parent()->findChildren<Effect*>(Qt::FindDirectChildrenOnly))
            particlesOf(target, systems);
    } else {
        particlesOf(layer, systems);
    }
    return systems;
}

double total(const QList<EffectLayer*>& systems, double (*of)(const EffectLayer&))
{
    double sum = 0;
    for (const EffectLayer* particle : systems)
        sum += of(*particle);
    return sum;
}

// Sets the system to hold `live` particles: its rate lowered first, its life once the rate is
// at its least.
void holdTo(EffectLayer& particle, double live)
{
    const double life = lifeOf(particle);
    const double rate = live * 1000 / life;
    if (rate >= minRate) {
        particle.setParameter(QStringLiteral("amount"), QJsonValue(rate));
        return;
    }
    particle.setParameter(QStringLiteral("amount"), QJsonValue(minRate));
    particle.setParameter(QStringLiteral("life"), QJsonValue(std::max(minLife, live * 1000 / minRate)));
}

} // namespace

double liveParticles(const EffectLayer& particle)
{
    return rateOf(particle) * lifeOf(particle) / 1000;
}

double particleArea(const EffectLayer& particle)
{
    const double size = held(number(particle, "size", defaultSize), 0, maxSize);
    const double variation = held(number(particle, "sizeVariation", defaultSizeVariation), 0, maxSizeVariation);
    if (variation <= 0)
        return size * size;
    // The size is even over size ± variation, drawn as nought where it falls below.
    const double high = size + variation, low = std::max(0.0, size - variation);
    return (high * high * high - low * low * low) / (6 * variation);
}

double particleCost(const EffectLayer& particle)
{
    return liveParticles(particle) * (particleArea(particle) + particleUpkeep);
}

QList<EffectLayer*> particleSystems(const EffectTargets& targets)
{
    QList<EffectLayer*> systems;
    for (const auto& [key, effect] : targets.named())
        particlesOf(effect, systems);
    return systems;
}

QList<EditableParticleLayer*> particleLayers(const EffectTargets& targets)
{
    QList<EditableParticleLayer*> layers;
    for (const auto& [key, effect] : targets.named()) {
        if (!effect || !effect->shaderEffect())
            continue;
        for (EffectLayer* layer : effect->shaderEffect()->list()) {
            if (auto* particles = qobject_cast<EditableParticleLayer*>(layer))
                layers.append(particles);
        }
    }
    return layers;
}

bool fitParticleBudget(const EffectTargets& targets, double budget, double costBudget)
{
    QList<EffectLayer*> systems;
    qsizetype unbuilt = 0;
    for (const auto& [key, effect] : targets.named())
        particlesOf(effect, systems, &unbuilt);
    const double live = total(systems, liveParticles);
    const double cost = total(systems, particleCost);
    const bool tooMany = live > budget * (1 + slack);
    const bool tooCostly = cost > costBudget * (1 + slack);
    if (!tooMany && !tooCostly && unbuilt == 0)
        return false;
    if (tooMany || tooCostly) {
        // One factor for both: a particle's cost stays what it was, only their number changes.
        const double factor = std::min(tooMany ? budget / live : 1.0, tooCostly ? costBudget / cost : 1.0);
        ParticleBudgetHold hold;
        for (EffectLayer* particle : systems)
            holdTo(*particle, liveParticles(*particle) * factor);
    }
    // One warning for the whole document, naming each cut.
    QStringList cuts;
    if (unbuilt > 0)
        cuts << QStringLiteral("The scene has %1 particle systems; the first %2 are built and the other %3 are kept "
                               "in the effect but not built")
                    .arg(systems.size() + unbuilt)
                    .arg(systems.size())
                    .arg(unbuilt);
    const QString subject = !cuts.isEmpty() ? QStringLiteral("the built ones") : QStringLiteral("The particle systems");
    if (tooMany)
        cuts << QStringLiteral(
                    "%1 would hold %2 live particles; each is scaled down so that the scene holds at most %3")
                    .arg(subject)
                    .arg(qRound64(live))
                    .arg(qRound64(budget));
    if (tooCostly)
        cuts << QStringLiteral("%1 would cost %2 pixels a frame to draw (each particle's square and its upkeep); "
                               "each is scaled down so that the scene costs at most %3")
                    .arg(tooMany ? QStringLiteral("they") : subject)
                    .arg(qRound64(cost))
                    .arg(qRound64(costBudget));
    qWarning().noquote() << "[Effect]" << cuts.join(QStringLiteral("; "));
    return true;
}

bool takeParticleSystemPlace(EditableParticleLayer& layer)
{
    if (ParticleBudgetHold::held()) {
        if (heldSystems >= sceneParticleSystemBudget)
            return false;
        ++heldSystems;
        return true;
    }
    return sceneParticles(layer).size() < sceneParticleSystemBudget;
}

void fitEditedParticle(EditableParticleLayer& layer, EffectLayer& particle, double budget, double costBudget)
{
    if (ParticleBudgetHold::held())
        return;
    const QList<EffectLayer*> systems = sceneParticles(layer);
    const double live = total(systems, liveParticles);
    const double cost = total(systems, particleCost);
    // Rounding of the values written back must not start another round.
    if (live <= budget * (1 + slack) && cost <= costBudget * (1 + slack))
        return;
    const double othersLive = live - liveParticles(particle);
    const double othersCost = cost - particleCost(particle);
    const double room =
        std::min(budget - othersLive, (costBudget - othersCost) / (particleArea(particle) + particleUpkeep));
    ParticleBudgetHold hold;
    holdTo(particle, std::max(0.0, room));
}

ParticleBudgetHold::ParticleBudgetHold()
{
    if (holds++ == 0)
        heldSystems = 0;
}

ParticleBudgetHold::~ParticleBudgetHold()
{
    --holds;
}

bool ParticleBudgetHold::held()
{
    return holds > 0;
}

} // namespace Vexalo::Orvena::Viza::Qml

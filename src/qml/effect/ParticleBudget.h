#pragma once
#include <QList>

namespace Vexalo::Orvena::Viza::Qml {

class EditableParticleLayer;
class EffectLayer;
struct EffectTargets;

// The live particles all particle systems of one scene may hold together (each system holds
// its emit rate times its life in seconds). A new system holds 80; the editors' maxima allow
// 2000 per system and 64 systems per layer, which would stop the stage from drawing.
inline constexpr double sceneParticleBudget = 20000;

// The live particles of one particle system at its stored values, held to the editors'
// ranges as the drawing holds them.
double liveParticles(const EffectLayer& particle);

// Every particle system of the targets' shader layers.
QList<EffectLayer*> particleSystems(const EffectTargets& targets);

// Scales every particle system of the targets by one factor so that together they stay
// within the budget: the emit rate first, the life once the rate is at its least. True, with
// one warning, when anything was scaled.
bool fitParticleBudget(const EffectTargets& targets, double budget = sceneParticleBudget);

// Lowers the edited particle system of a layer so that the scene it belongs to stays within
// the budget; the other systems keep their values.
void fitEditedParticle(EditableParticleLayer& layer, EffectLayer& particle, double budget = sceneParticleBudget);

// While one lives, edits are not fitted one by one: a document being applied is fitted as a
// whole afterwards.
class ParticleBudgetHold
{
public:
    ParticleBudgetHold();
    ~ParticleBudgetHold();
    ParticleBudgetHold(const ParticleBudgetHold&) = delete;
    ParticleBudgetHold& operator=(const ParticleBudgetHold&) = delete;

    static bool held();
};

} // namespace Vexalo::Orvena::Viza::Qml

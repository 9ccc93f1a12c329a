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

// The particle systems one scene builds and draws. Each costs the window's thread tens of
// milliseconds to build and a share of every frame, whatever its particles: a preset of ten
// layers of 64 held the stage for half a minute. The bound is what one layer of the editor may
// hold, so a layer as the editor makes it is always built whole, while ordinary presets use a
// handful; 64 build in about two seconds on the software renderer and keep it near 60 frames a
// second. A document's systems past it stay in the effect, kept as they came, but not built.
inline constexpr int sceneParticleSystemBudget = 64;

// The live particles of one particle system at its stored values, held to the editors'
// ranges as the drawing holds them.
double liveParticles(const EffectLayer& particle);

// Every particle system the targets' shader layers build, in the scene's order.
QList<EffectLayer*> particleSystems(const EffectTargets& targets);

// Scales every built particle system of the targets by one factor so that together they stay
// within the budget: the emit rate first, the life once the rate is at its least. True, with
// one warning naming what was cut, when anything was scaled or a system was left unbuilt.
bool fitParticleBudget(const EffectTargets& targets, double budget = sceneParticleBudget);

// Whether a particle system joining the layer is built: the scene builds at most the bound.
// While a document is applied, its systems are counted in the order they come, as the scene's
// others are about to be replaced; true then takes one of the places.
bool takeParticleSystemPlace(EditableParticleLayer& layer);

// Lowers the edited particle system of a layer so that the scene it belongs to stays within
// the budget; the other systems keep their values.
void fitEditedParticle(EditableParticleLayer& layer, EffectLayer& particle, double budget = sceneParticleBudget);

// While one lives, edits are not fitted one by one: a document being applied is fitted as a
// whole afterwards, and the systems it adds share one count of places.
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

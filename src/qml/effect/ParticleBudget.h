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

// What the scene's particles may cost to draw in one frame, counted in pixels: each live
// particle's drawn square (its size squared, on average over its size's variation) and its
// upkeep (its update, its vertices and their setup, about as much as particleUpkeep pixels).
// On the software renderer a frame costs about 8 ms of CPU on two cores for each million
// pixels so counted (20,000 still particles of the default 10 px, 4.7 million, took 35 ms a
// frame; 2,000 of 45 px, 4.4 million, 31 ms), so the budget holds the scene's particles to about
// what 20,000 particles of the editor's default size cost, whatever their size: 20,000 of 24 px
// cost 14 million, 20,000 of the editors' largest 6.7 billion. What a system holds grows with its
// particles too (their records and vertices), so the budget bounds that as well; a system's
// picture is read no larger than a particle is drawn.
inline constexpr double particleUpkeep = 128;
inline constexpr double sceneParticleCost = 20000 * 256;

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

// The square one particle of the system draws, in pixels: its size squared, on average over the
// sizes its variation gives (none below nought), at its stored values as the drawing holds them.
double particleArea(const EffectLayer& particle);

// What the system costs to draw a frame, in pixels (its live particles times their squares and
// their upkeep).
double particleCost(const EffectLayer& particle);

// Every particle system the targets' shader layers build, in the scene's order.
QList<EffectLayer*> particleSystems(const EffectTargets& targets);

// Every particle layer of the targets' shader lists, in the scene's order.
QList<EditableParticleLayer*> particleLayers(const EffectTargets& targets);

// Scales every built particle system of the targets by one factor so that together they stay
// within both budgets, live particles and cost: the emit rate first, the life once the rate is
// at its least. True, with one warning naming what was cut, when anything was scaled or a system
// was left unbuilt.
bool fitParticleBudget(const EffectTargets& targets, double budget = sceneParticleBudget,
                       double costBudget = sceneParticleCost);

// Whether a particle system joining the layer is built: the scene builds at most the bound.
// While a document is applied, its systems are counted in the order they come, as the scene's
// others are about to be replaced; true then takes one of the places.
bool takeParticleSystemPlace(EditableParticleLayer& layer);

// Lowers the edited particle system of a layer so that the scene it belongs to stays within
// both budgets; the other systems keep their values.
void fitEditedParticle(EditableParticleLayer& layer, EffectLayer& particle, double budget = sceneParticleBudget,
                       double costBudget = sceneParticleCost);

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

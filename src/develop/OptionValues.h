#pragma once

namespace Vexalo::Orvena::Viza::Qml {

// Process-wide values of the options screen that the live model reads every frame.
struct OptionValues
{
    // Share of the physics wind a model loses per frame; wind from moving a model fades with it.
    static float physicsWindDecay() { return windDecay; }
    static void setPhysicsWindDecay(float decay) { windDecay = decay; }

private:
    static inline float windDecay = 0.1f;
};

} // namespace Vexalo::Orvena::Viza::Qml

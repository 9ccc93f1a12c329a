// The model's per-frame update.
#include <bit>
#include <cmath>
#include <random>

#include "framework/model/Model.h"
#include "framework/model/ModelData.h"
#include "framework/model/Motion.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "sdk/framework/Effect/MorvexPose.h"
#include "sdk/framework/Physics/MorvexPhysics.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZiza.h"

namespace Vexalo::Orvena::Framework {

namespace {

const QString kIdle = QStringLiteral("Idle");
// A hitch longer than this drops the physics time instead of catching up.
constexpr float kMaximumAccumulatedSeconds = 5.0f;
// Five seconds at 1000 steps a second. A far higher physics rate from the settings would
// otherwise take steps too small to use up the time, and the frame would never end.
constexpr int kMaximumPhysicsSteps = 5000;

std::mt19937_64& randomGenerator()
{
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

// Uniform in [0, count): draws masked to count - 1's bit length until one fits.
qsizetype pickUniformly(qsizetype count)
{
    const auto limit = static_cast<std::uint64_t>(count - 1);
    const std::uint64_t mask = limit == 0 ? 0 : (~std::uint64_t{0} >> std::countl_zero(limit));
    std::uint64_t drawn = 0;
    do {
        drawn = randomGenerator()() & mask;
    } while (drawn > limit);
    return static_cast<qsizetype>(drawn);
}

} // namespace

void Model::update(qint64 elapsedNanoseconds, float physicsFps)
{
    if (!d->model)
        return;
    const float dt = static_cast<float>(elapsedNanoseconds) * 1e-9f;
    const qint64 ms = elapsedNanoseconds / 1000000;
    const float dtMs = static_cast<float>(ms) / 1000.0f;

    d->model->LoadParameters();

    // Shallow copies, read only (a non-const walk would detach them): a motion or parameter
    // that goes during a walk cannot disturb it.
    const QList<Parameter*> snapshot = m_parameters;
    for (Parameter* parameter : snapshot)
        if (parameter->hasBaseValue())
            parameter->setValue(parameter->baseValue());

    if (d->rizadeZiza && d->rizadeZiza->enabled && d->rizadeZiza->sync)
        d->rizadeZiza->sync->Update(d->model, dtMs);

    if (m_idleMotionEnabled) {
        const QList<Motion*> motions = m_motions;
        bool idlePlays = false;
        bool otherPlays = false;
        for (const Motion* motion : motions) {
            if (!motion->playing())
                continue;
            if (motion->eventName() == kIdle)
                idlePlays = true;
            else
                otherPlays = true;
        }
        if (idlePlays && otherPlays) {
            for (Motion* motion : motions)
                if (motion->playing() && motion->eventName() == kIdle)
                    motion->stop();
        } else if (!idlePlays && !otherPlays) {
            qsizetype idle = 0;
            for (const Motion* motion : motions)
                idle += motion->eventName() == kIdle ? 1 : 0;
            if (idle > 0) {
                qsizetype chosen = pickUniformly(idle);
                for (Motion* motion : motions) {
                    if (motion->eventName() == kIdle && chosen-- == 0) {
                        motion->startWithPriority(1);
                        break;
                    }
                }
            }
        }
    }

    bool motionsUpdated = false;
    bool overridePhysics = false;
    const QList<Motion*> updating = m_motions;
    for (Motion* motion : updating) {
        if (motion->update(dt)) {
            motionsUpdated = true;
            overridePhysics = overridePhysics || motion->overridingPhysics();
        }
    }
    if (motionsUpdated)
        for (Parameter* parameter : snapshot)
            if (parameter->hasBaseValue())
                parameter->setBaseValue(parameter->value());

    if (overridePhysics) {
        runPhysicsPhase(snapshot, dt, physicsFps);
        const QList<Motion*> overriding = m_motions;
        for (Motion* motion : overriding)
            if (motion->overridingPhysics())
                motion->update(0.0f);
    }

    d->model->SaveParameters();

    for (auto& [key, expression] : d->expressions)
        expression->queue.Update(d->model, dt);

    if (!overridePhysics)
        runPhysicsPhase(snapshot, dt, physicsFps);

    if (d->pose && *d->pose)
        (*d->pose)->ApplyPose(d->model, dtMs);

    for (Part* part : m_parts)
        if (part->isOpacityOverridden())
            part->setCoreOpacity(part->opacityOverride());

    for (Parameter* parameter : snapshot)
        if (parameter->hasOverrideValue())
            parameter->setValue(parameter->overrideValue());

    d->model->Update();

    m_transform.advance(static_cast<float>(ms));
    d->modelTime += ms;
    emit modelTimeChanged(std::chrono::milliseconds(d->modelTime));
}

void Model::runPhysicsPhase(const QList<Parameter*>& snapshot, float elapsedSeconds, float physicsFps)
{
    for (Parameter* parameter : snapshot)
        if (parameter->hasPrePhysicsValue())
            parameter->setValue(parameter->prePhysicsValue());
    if (d->physics)
        stepPhysics(elapsedSeconds, physicsFps);
}

void Model::stepPhysics(float elapsedSeconds, float physicsFps)
{
    if (!d->physics || !d->model)
        return;
    PhysicsState& state = *d->physics;
    if (!state.physics || !state.enabled)
        return;
    Sdk::MorvexModel& model = *d->model;

    if (state.fps) {
        state.physics->Simulate(model, elapsedSeconds);
    } else if (physicsFps > 0.0f) {
        if (std::isfinite(elapsedSeconds))
            state.accumulatedTime += elapsedSeconds;
        if (state.accumulatedTime > kMaximumAccumulatedSeconds)
            state.accumulatedTime = 0.0f;
        const float step = 1.0f / physicsFps;
        for (int steps = 0; step <= state.accumulatedTime; ++steps) {
            if (steps == kMaximumPhysicsSteps) {
                state.accumulatedTime = 0.0f;
                break;
            }
            state.physics->Simulate(model, step);
            state.accumulatedTime -= step;
            for (PhysicsOutput& output : state.outputs) {
                output.previousValue = output.currentValue;
                output.currentValue = model.GetParameterValue(output.parameterIndex);
            }
        }
        const float t = state.accumulatedTime / step;
        for (const PhysicsOutput& output : state.outputs)
            model.SetParameterValue(output.parameterIndex, std::lerp(output.previousValue, output.currentValue, t), 1.0f);
    }

    for (const PhysicsOutput& output : state.outputs) {
        const float weight = output.weight * state.wholeWeight;
        const float value = std::lerp(model.GetParameterDefaultValue(output.parameterIndex),
                                      model.GetParameterValue(output.parameterIndex), weight);
        model.SetParameterValue(output.parameterIndex, value, 1.0f);
    }
}

} // namespace Vexalo::Orvena::Framework

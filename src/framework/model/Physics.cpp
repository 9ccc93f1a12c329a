#include "framework/model/Physics.h"

#include "framework/model/ModelData.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Physics/MorvexPhysics.h"
#include "sdk/framework/Physics/MorvexPhysicsJson.h"

namespace Vexalo::Orvena::Framework {

Physics::Physics(ModelData* data, QObject* parentModel) : QObject(parentModel), d(data) {}

Physics::~Physics() = default;

void Physics::load(const QByteArray& bytes)
{
    d->physics.reset();
    PhysicsState& state = d->physics.emplace();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    state.physics.reset(Sdk::MorvexPhysics::Create(data, static_cast<std::uint32_t>(bytes.size())));
    if (state.physics) {
        Sdk::MorvexPhysicsJson json(bytes.constData(), static_cast<int>(bytes.size()));
        // The lists as the file holds them, whatever its Meta totals claim.
        const int settings = json.GetSubRigListLength();
        for (int i = 0; i < settings; ++i) {
            const int outputs = json.GetOutputCount(i);
            for (int j = 0; j < outputs; ++j) {
                const Sdk::MorvexId* id = json.GetOutputDestinationId(i, j);
                state.outputIds.push_back(id ? id->GetChars() : "");
            }
        }
        for (const std::string& id : state.outputIds) {
            state.outputs.push_back({.parameterId = id});
            state.outputIdSet.insert(QString::fromStdString(id));
        }
        if (const float fps = json.GetFps(); fps != 0.0f)
            state.fps = fps;
        state.enabled = true;
    }

    Sdk::MorvexIdRegistry* ids = Sdk::MorvexFramework::GetIdRegistry();
    for (PhysicsOutput& output : state.outputs) {
        if (output.parameterIndex < 0 && d->model && ids)
            output.parameterIndex = d->model->GetParameterIndex(ids->Intern(output.parameterId.c_str()));
    }
}

QVector2D Physics::gravity() const
{
    if (!d->physics || !d->physics->physics)
        return {};
    const Sdk::MorvexVec2 g = d->physics->physics->GetForceSettings().gravity;
    return {g.x, g.y};
}

QVector2D Physics::wind() const
{
    if (!d->physics || !d->physics->physics)
        return {};
    const Sdk::MorvexVec2 w = d->physics->physics->GetForceSettings().wind;
    return {w.x, w.y};
}

void Physics::setGravity(const QVector2D& gravity)
{
    if (!d->physics || !d->physics->physics)
        return;
    Sdk::MorvexPhysics::ForceSettings options = d->physics->physics->GetForceSettings();
    options.gravity = {gravity.x(), gravity.y()};
    d->physics->physics->SetForceSettings(options);
    emit gravityEdited(gravity);
}

void Physics::setWind(const QVector2D& wind)
{
    if (!d->physics || !d->physics->physics)
        return;
    Sdk::MorvexPhysics::ForceSettings options = d->physics->physics->GetForceSettings();
    options.wind = {wind.x(), wind.y()};
    d->physics->physics->SetForceSettings(options);
    emit windEdited(wind);
}

void Physics::addOffset(const QVector2D& delta)
{
    if (!d->physics || !d->physics->physics)
        return;
    setWind(wind() + delta);
}

QStringList Physics::outputParameterIds() const
{
    QStringList ids;
    if (d->physics)
        for (const std::string& id : d->physics->outputIds)
            ids.append(QString::fromStdString(id));
    return ids;
}

bool Physics::hasOutputParameter(const QString& id) const
{
    return d->physics && d->physics->outputIdSet.contains(id);
}

float Physics::outputWeight(int parameterIndex) const
{
    if (d->physics)
        for (const PhysicsOutput& output : d->physics->outputs)
            if (output.parameterIndex == parameterIndex)
                return output.weight;
    return 0.0f;
}

void Physics::setOutputWeight(int parameterIndex, float weight)
{
    if (d->physics)
        for (PhysicsOutput& output : d->physics->outputs)
            if (output.parameterIndex == parameterIndex)
                output.weight = weight;
}

void Physics::setAllOutputWeights(float weight)
{
    if (d->physics)
        for (PhysicsOutput& output : d->physics->outputs)
            output.weight = weight;
}

QList<float> Physics::outputWeights() const
{
    QList<float> weights;
    if (d->physics)
        for (const PhysicsOutput& output : d->physics->outputs)
            weights.append(output.weight);
    return weights;
}

bool Physics::setOutputWeights(const QList<float>& weights)
{
    if (!d->physics || static_cast<std::size_t>(weights.size()) != d->physics->outputs.size())
        return false;
    for (qsizetype i = 0; i < weights.size(); ++i)
        d->physics->outputs[static_cast<std::size_t>(i)].weight = weights[i];
    return true;
}

void Physics::setWholeWeight(float weight)
{
    if (d->physics)
        d->physics->wholeWeight = weight;
}

void Physics::setEnabled(bool enabled)
{
    if (d->physics)
        d->physics->enabled = enabled;
}

} // namespace Vexalo::Orvena::Framework

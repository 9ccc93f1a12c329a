#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "framework/vizasettings/VizaSettings.h"
#include "framework/vizasettings/VizaSettingsImpl.h"

namespace Vexalo::Orvena::Framework {

namespace {

// Moving averages are meaningful from a level of 2; the cap keeps the history bounded.
constexpr std::int32_t maxSmoothLevel = 1000;

std::int32_t effectiveSmoothLevel(std::int32_t level)
{
    return level < 2 ? 0 : std::min(level, maxSmoothLevel);
}

float evaluateTracking(const TrackingConnection& connection, const SourceAttributes::Attribute& attribute,
                       TrackingState& state, float x)
{
    float v = (x - attribute.base) * connection.scale + attribute.base;
    if (attribute.max != attribute.min || std::isnan(attribute.max) || std::isnan(attribute.min))
        v = (v - attribute.min) / (attribute.max - attribute.min);
    v = std::isnan(v) ? 0.0f : std::max(std::min(v, 1.0f), 0.0f);
    if (connection.invert)
        v = 1.0f - v;

    const bool jump = connection.curve.crossesDiscontinuity(state.lastInput, v, attribute.repeat);
    state.lastInput = v;
    const float out = connection.curve.evaluate(v);
    state.lastOutput = out;
    // A step in the curve takes effect in the same frame.
    if (jump) {
        state.value = out;
        return out;
    }

    float w = out;
    if (!(connection.weightForceZero && out == 0.0f) && std::isfinite(state.value))
        w = (1.0f - connection.weight) * state.value + connection.weight * out;
    state.value = w;

    const std::int32_t level = effectiveSmoothLevel(connection.smoothLevel);
    if (level == 0)
        return w;
    if (!std::isfinite(w))
        return w;
    state.history.push(w, level);
    if (state.history.empty())
        return w;
    return state.history.sum() / float(state.history.size());
}

float automationValue(const AutomationConnection& connection, std::int64_t t)
{
    if (connection.wave)
        return std::sin(float(t) * 2.0f * 3.14159f / float(connection.cycle));
    return float(t % connection.cycle) / float(connection.cycle);
}

} // namespace

const EvaluationPlan& VizaSettings::Impl::currentPlan()
{
    const ParameterSettings* settings = parameterSettings();
    const TrackingConnection* trackingData = settings ? settings->trackingConnections.constData() : nullptr;
    const qsizetype trackingCount = settings ? settings->trackingConnections.size() : 0;
    const AutomationConnection* automationData = settings ? settings->automationConnections.constData() : nullptr;
    const qsizetype automationCount = settings ? settings->automationConnections.size() : 0;
    const TimeConnection* timeData = settings ? settings->timeConnections.constData() : nullptr;
    const qsizetype timeCount = settings ? settings->timeConnections.size() : 0;

    bool valid = plan.revision == revision && plan.trackingData == trackingData &&
                 plan.trackingCount == trackingCount && plan.automationData == automationData &&
                 plan.automationCount == automationCount && plan.timeData == timeData && plan.timeCount == timeCount;
    // Edits made straight through document() change no revision; a connection whose ids were
    // replaced in place shows in its strings.
    for (std::size_t i = 0; valid && i < plan.tracking.size(); ++i)
        valid = plan.tracking[i].connection->sourceId.constData() == plan.tracking[i].sourceId.constData()
                && plan.tracking[i].connection->controlId.constData() == plan.tracking[i].controlId.constData();
    for (std::size_t i = 0; valid && i < plan.automation.size(); ++i)
        valid = plan.automation[i].connection->controlId.constData() == plan.automation[i].controlId.constData();
    for (std::size_t i = 0; valid && i < plan.time.size(); ++i)
        valid = plan.time[i].connection->controlId.constData() == plan.time[i].controlId.constData();
    if (valid)
        return plan;

    static std::atomic<std::uint64_t> plans{0};
    plan = EvaluationPlan();
    plan.revision = revision;
    plan.trackingData = trackingData;
    plan.trackingCount = trackingCount;
    plan.automationData = automationData;
    plan.automationCount = automationCount;
    plan.timeData = timeData;
    plan.timeCount = timeCount;
    plan.serial = ++plans;
    if (settings) {
        QHash<QString, std::uint32_t> places;
        const auto placeOf = [this, &places](const QString& controlId) {
            const auto found = places.constFind(controlId);
            if (found != places.cend())
                return found.value();
            const auto place = std::uint32_t(plan.controls.size());
            plan.controls.append(controlId);
            places.insert(controlId, place);
            return place;
        };
        plan.tracking.reserve(std::size_t(trackingCount));
        for (const TrackingConnection& connection : settings->trackingConnections)
            plan.tracking.push_back({&connection, connection.sourceId, connection.controlId,
                                     SourceAttributes::attribute(connection.sourceId),
                                     &trackingState(connection.controlId), placeOf(connection.controlId)});
        plan.automation.reserve(std::size_t(automationCount));
        for (const AutomationConnection& connection : settings->automationConnections)
            plan.automation.push_back({&connection, connection.controlId, &automationTimes[connection.controlId],
                                       placeOf(connection.controlId)});
        plan.time.reserve(std::size_t(timeCount));
        for (const TimeConnection& connection : settings->timeConnections)
            plan.time.push_back({&connection, connection.controlId, placeOf(connection.controlId)});
    }
    return plan;
}

const float* const* VizaSettings::Impl::sourcePlacesIn(const SourceParameters& values)
{
    for (const SourcePlaces& kept : sourcePlaces)
        if (kept.layout == values.layout() && kept.plan == plan.serial)
            return kept.places.data();
    SourcePlaces& fresh = sourcePlaces[sourcePlacesUse++ % keptSourcePlaces];
    fresh.layout = values.layout();
    fresh.plan = plan.serial;
    fresh.places.resize(plan.tracking.size());
    for (std::size_t i = 0; i < plan.tracking.size(); ++i)
        fresh.places[i] = values.find(plan.tracking[i].sourceId);
    return fresh.places.data();
}

QHash<QString, float> VizaSettings::evaluate(std::int64_t elapsed, const SourceParameters& values, float timeOfDay)
{
    QHash<QString, float> result;
    evaluateInto(elapsed, values, timeOfDay, result);
    return result;
}

void VizaSettings::evaluateInto(std::int64_t elapsed, const SourceParameters& values, float timeOfDay,
                                QHash<QString, float>& result)
{
    // Erasing entry by entry keeps the table's storage, which clear() would give back.
    if (!result.isEmpty())
        result.removeIf([](const auto&) { return true; });
    if (!d->parameterSettings())
        return;
    const EvaluationPlan& plan = d->currentPlan();
    result.reserve(qsizetype(plan.tracking.size() + plan.automation.size() + plan.time.size()));
    d->evaluatePlan(elapsed, values, timeOfDay, [&result, &plan](std::uint32_t control, float value) {
        result.insert(plan.controls[control], value);
    });
}

void VizaSettings::evaluateControls(std::int64_t elapsed, const SourceParameters& values, float timeOfDay,
                                    ControlValues& result)
{
    const EvaluationPlan& plan = d->currentPlan();
    if (result.serial != plan.serial) {
        result.controls = plan.controls;
        result.serial = plan.serial;
    }
    result.values.assign(std::size_t(plan.controls.size()), std::numeric_limits<float>::quiet_NaN());
    float* const out = result.values.data();
    d->evaluatePlan(elapsed, values, timeOfDay, [out](std::uint32_t control, float value) { out[control] = value; });
}

template <typename Store>
void VizaSettings::Impl::evaluatePlan(std::int64_t elapsed, const SourceParameters& values, float timeOfDay,
                                      Store store)
{
    const EvaluationPlan& plan = this->plan;
    const auto finite = [&store](std::uint32_t control, float value) {
        if (std::isfinite(value))
            store(control, value);
    };
    const float* const* const places = values.layout() != 0 ? sourcePlacesIn(values) : nullptr;
    for (std::size_t i = 0; i < plan.tracking.size(); ++i) {
        const EvaluationPlan::Tracking& entry = plan.tracking[i];
        const float* const found = places ? places[i] : values.find(entry.sourceId);
        if (!found)
            continue;
        finite(entry.control, evaluateTracking(*entry.connection, entry.attribute, *entry.state, *found));
    }
    for (const EvaluationPlan::Automation& entry : plan.automation) {
        *entry.time += elapsed;
        // A cycle of 0 has no wave; such a connection (only addable without validation) is skipped.
        if (entry.connection->cycle == 0)
            continue;
        finite(entry.control,
               automationValue(*entry.connection, *entry.time) * entry.connection->peak + entry.connection->offset);
    }
    for (const EvaluationPlan::Time& entry : plan.time)
        finite(entry.control,
               entry.connection->mode == TimeConnection::Mode::Time12h ? std::fmod(2.0f * timeOfDay, 1.0f) : timeOfDay);
}

} // namespace Vexalo::Orvena::Framework

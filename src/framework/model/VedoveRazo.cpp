#include "framework/model/VedoveRazo.h"

#include <climits>
#include <algorithm>
#include <vector>

#include <QtDebug>

#include "framework/model/ModelData.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZiza.h"

namespace Vexalo::Orvena::Framework {

namespace {
constexpr int kMinimumSampleRate = 16000;
constexpr int kMaximumSampleRate = 128000;

void warnNotLoaded()
{
    qWarning("VedoveRazo not loaded!");
}
} // namespace

VedoveRazo::VedoveRazo(ModelData* data, QObject* parentModel) : QObject(parentModel), d(data) {}

VedoveRazo::~VedoveRazo() = default;

void VedoveRazo::load(const QByteArray& json)
{
    d->rizadeZiza.reset();
    auto state = std::make_unique<RizadeZizaState>();
    const int size = json.size() > INT_MAX ? 0 : static_cast<int>(json.size());
    state->sync.reset(Sdk::VedoveRazo::MorvexRizadeZiza::Create(d->model, json.constData(), size, state->sampleRate,
                                                                Sdk::mvxString("")));
    if (state->sync) {
        // Four seconds of 48 kHz audio.
        const auto samples = static_cast<std::uint32_t>(state->sampleRate * state->bitDepth / 8);
        state->buffer.Allocate(samples, true);
        state->sync->AttachAudioBuffer(0, &state->buffer);
    }
    d->rizadeZiza = std::move(state);
}

void VedoveRazo::appendSamples(const QByteArray& samples, int sampleRate)
{
    RizadeZizaState* state = d->rizadeZiza.get();
    if (!state) {
        warnNotLoaded();
        return;
    }
    if (sampleRate < kMinimumSampleRate || sampleRate > kMaximumSampleRate) {
        qWarning() << "Invalid sample rate for VedoveRazo:" << sampleRate;
        return;
    }
    if (sampleRate != state->sampleRate) {
        state->sampleRate = sampleRate;
        if (state->sync)
            state->sync->SetProcessorSampleRate(0, static_cast<float>(sampleRate));
    }
    std::vector<float> values(static_cast<std::size_t>(samples.size()) / sizeof(float));
    std::copy_n(samples.constData(), values.size() * sizeof(float), reinterpret_cast<char*>(values.data()));
    for (const float value : values)
        state->buffer.Push(value * state->volumeRatio);
}

void VedoveRazo::reset()
{
    if (!d->rizadeZiza) {
        warnNotLoaded();
        return;
    }
    d->rizadeZiza->buffer.Discard(d->rizadeZiza->buffer.GetCount());
}

bool VedoveRazo::isEnabled() const
{
    if (!d->rizadeZiza) {
        warnNotLoaded();
        return false;
    }
    return d->rizadeZiza->enabled;
}

void VedoveRazo::setEnabled(bool enabled)
{
    if (!d->rizadeZiza) {
        warnNotLoaded();
        return;
    }
    d->rizadeZiza->enabled = enabled;
}

void VedoveRazo::setVolumeRatio(float ratio)
{
    if (!d->rizadeZiza) {
        warnNotLoaded();
        return;
    }
    d->rizadeZiza->volumeRatio = ratio;
}

} // namespace Vexalo::Orvena::Framework

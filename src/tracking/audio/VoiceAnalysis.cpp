#include "tracking/audio/VoiceAnalysis.h"

#include <algorithm>
#include <cmath>

#include <QRandomGenerator>

#include "tracking/TrackingClock.h"
#include "tracking/VoiceHeadMotion.h"

namespace Vexalo::Orvena::Viza {

namespace {

float rms(std::span<const float> samples)
{
    double sum = 0.0;
    for (const float x : samples)
        sum += double(x) * double(x);
    return samples.empty() ? 0.0f : float(std::sqrt(sum / double(samples.size())));
}

} // namespace

float normalizedPitch(float frequencyHz)
{
    if (!std::isfinite(frequencyHz) || frequencyHz <= 0.0f)
        return 0.0f;
    return std::clamp(std::log2(frequencyHz / 50.0f) * 0.25f, 0.0f, 1.0f);
}

float levelDifferenceDb(std::span<const float> left, std::span<const float> right)
{
    return 20.0f * std::log10((rms(right) + 0.000001f) / (rms(left) + 0.000001f));
}

// ---- noise floor ----

float NoiseFloorTracker::update(float level)
{
    if (!std::isfinite(level))
        return floor;
    levels.push_back(level);
    if (levels.size() > kCapacity)
        levels.pop_front();
    scratch.assign(levels.begin(), levels.end());
    const auto k = std::size_t(0.05 * double(scratch.size() - 1));
    std::nth_element(scratch.begin(), scratch.begin() + std::ptrdiff_t(k), scratch.end());
    const float q = std::max(scratch[k], 0.0005f);
    floor = q > floor ? std::min(floor * 1.015f, q) : std::max(floor * 0.97f, q);
    return floor;
}

void NoiseFloorTracker::reset()
{
    levels.clear();
    floor = kInitialFloor;
}

// ---- pitch nod ----

float VoicePitchNod::update(float pitch, float voicing, float level)
{
    if (!std::isfinite(pitch) || !std::isfinite(voicing) || !std::isfinite(level))
        return out;
    const float f = floor.update(level);
    const float loudness = 20.0f * std::log10(std::max(f, level) / f);
    isVoiced = isVoiced ? level >= f * 1.585f : level >= f * 2.512f && voicing > 0.3f;
    if (!isVoiced) {
        current *= 0.95f;
        speed = 0.0f;
    } else {
        if (!baselineSet) {
            base = pitch;
            baselineSet = true;
        }
        const float c = std::clamp((voicing - 0.3f) / 0.7f, 0.0f, 1.0f);
        const float l = std::clamp((loudness - 8.0f) / 20.0f, 0.0f, 1.0f);
        base += c * 0.08f * (pitch - base);
        const float g = 0.25f + 0.75f * l;
        const float delta = pitch - base;
        // (1/48)², about a semitone of soft dead zone.
        constexpr float deadZone = 0.0004340278f;
        const float target = std::clamp(
            std::tanh(18.0f * delta * delta * delta / (delta * delta + deadZone)) * 30.0f * g - 3.0f * g, -30.0f, 30.0f);
        current = Framework::smoothDamp(current, target, speed, 12.0f, 1.0f);
    }
    if (!std::isfinite(current) || !std::isfinite(speed) || !std::isfinite(base)) {
        current = 0.0f;
        speed = 0.0f;
        base = 0.0f;
        baselineSet = false;
    }
    out = current;
    return out;
}

void VoicePitchNod::reset()
{
    *this = VoicePitchNod();
}

// ---- pause blinks ----

SpeechPauseBlinker::SpeechPauseBlinker(Draw draw)
    : draw(std::move(draw))
{
}

std::int64_t SpeechPauseBlinker::elapsedMs()
{
    const std::int64_t now = Framework::TrackingClock::nowMs();
    if (!startedMs)
        startedMs = now;
    return now - *startedMs;
}

SpeechPauseBlinker::Decision SpeechPauseBlinker::update(bool voiced)
{
    Decision decision;
    const std::int64_t now = elapsedMs();
    if (voiced) {
        if (!wasVoiced) {
            voicedSince = now;
            pauseHandled = false;
        }
        wasVoiced = true;
    } else if (wasVoiced) {
        wasVoiced = false;
        voicedEnd = now;
        if (now - voicedSince < 250)
            pauseHandled = true;
    } else if (!pauseHandled && voicedEnd && now - *voicedEnd >= 160) {
        pauseHandled = true;
        if (!lastBlink || now - *lastBlink >= 1000) {
            lastBlink = now;
            const int n = draw ? draw() : int(QRandomGenerator::global()->bounded(100));
            decision.blink = true;
            decision.doubleBlink = n < 10;
        }
    }
    return decision;
}

void SpeechPauseBlinker::reset()
{
    startedMs.reset();
    wasVoiced = false;
    voicedSince = 0;
    voicedEnd.reset();
    pauseHandled = false;
    lastBlink.reset();
}

// ---- voice activity ----

float VoiceActivityMeter::update(bool voiced)
{
    const std::int64_t clock = Framework::TrackingClock::nowMs();
    if (!startedMs)
        startedMs = clock;
    const std::int64_t now = clock - *startedMs;
    history.emplace_back(now, voiced);
    if (voiced)
        ++voicedCount;
    while (!history.empty() && now - history.front().first > 2500) {
        if (history.front().second)
            --voicedCount;
        history.pop_front();
    }
    const float share = history.empty() ? 0.0f : float(voicedCount) / float(history.size());
    value += 0.2f * (share - value);
    return value;
}

void VoiceActivityMeter::reset()
{
    startedMs.reset();
    history.clear();
    voicedCount = 0;
    value = 0.0f;
}

// ---- stereo yaw ----

float StereoYawEstimator::update(float differenceDb)
{
    if (!std::isfinite(differenceDb)) {
        value = 0.0f;
        return value;
    }
    if (!baselineSet) {
        baseline = differenceDb;
        baselineSet = true;
    }
    baseline += 0.01f * (differenceDb - baseline);
    float e = differenceDb - baseline;
    if (std::abs(e) < 0.2f)
        e = 0.0f;
    const float target = std::clamp(std::tanh(0.6f * e) * 12.0f, -12.0f, 12.0f);
    const float step = std::clamp((value + 0.06f * (target - value)) - value, -0.8f, 0.8f);
    value += step;
    if (!std::isfinite(value))
        value = 0.0f;
    return value;
}

void StereoYawEstimator::reset()
{
    baselineSet = false;
    baseline = 0.0f;
    value = 0.0f;
}

} // namespace Vexalo::Orvena::Viza

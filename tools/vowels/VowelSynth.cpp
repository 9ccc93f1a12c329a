#include "vowels/VowelSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace viza::vowels {

namespace {

struct Formants
{
    float f[4];
    float bandwidth[4];
};

// Adult formants of the five vowels, a little apart from any one speaker's.
Formants formantsOf(char letter)
{
    switch (letter) {
    case 'a': return {{750, 1200, 2500, 3500}, {90, 110, 160, 250}};
    case 'i': return {{290, 2300, 3000, 3700}, {60, 100, 170, 250}};
    case 'u': return {{330, 1300, 2400, 3500}, {70, 100, 160, 250}};
    case 'e': return {{470, 1850, 2550, 3600}, {70, 100, 160, 250}};
    case 'o': return {{470, 880, 2500, 3500}, {70, 90, 160, 250}};
    default: return {{0, 0, 0, 0}, {0, 0, 0, 0}};
    }
}

std::size_t lengthOf(const Voice& voice, float seconds)
{
    return static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(voice.rate));
}

// A second-order digital resonator with unit gain at DC.
struct Resonator
{
    double a = 1, b = 0, c = 0, y1 = 0, y2 = 0;
    Resonator(double f, double bw, double rate)
    {
        const double t = 1.0 / rate;
        c = -std::exp(-2.0 * std::numbers::pi * bw * t);
        b = 2.0 * std::exp(-std::numbers::pi * bw * t) * std::cos(2.0 * std::numbers::pi * f * t);
        a = 1.0 - b - c;
    }
    double run(double x)
    {
        const double y = a * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

void normalise(std::vector<float>& samples, float peak)
{
    float top = 0.0f;
    for (float s : samples)
        top = std::max(top, std::abs(s));
    if (top > 0.0f)
        for (float& s : samples)
            s *= peak / top;
}

// 10 ms ramps so that the edges do not click.
void ramp(std::vector<float>& samples, int rate)
{
    const std::size_t n = std::min(samples.size() / 2, static_cast<std::size_t>(rate / 100));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

void putLe(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::uint32_t getLe(const unsigned char* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

} // namespace

std::vector<float> vowel(char letter, const Voice& voice)
{
    std::vector<float> out(lengthOf(voice, voice.seconds), 0.0f);
    const Formants formants = formantsOf(letter);
    if (formants.f[0] <= 0.0f || out.empty() || voice.rate <= 0)
        return out;
    const double rate = voice.rate;
    std::vector<Resonator> chain;
    for (int k = 0; k < 4; ++k)
        if (formants.f[k] < 0.45 * rate)
            chain.emplace_back(formants.f[k], formants.bandwidth[k], rate);
    // An impulse per period through two poles gives the glottal source its falling spectrum.
    double phase = 1.0, g1 = 0.0, g2 = 0.0;
    const double pole = std::exp(-2.0 * std::numbers::pi * 100.0 / rate);
    for (std::size_t n = 0; n < out.size(); ++n) {
        // A slow 5 Hz vibrato of 2 % keeps the harmonics from sitting still.
        const double f0 = voice.pitch * (1.0 + 0.02 * std::sin(2.0 * std::numbers::pi * 5.0 * n / rate));
        phase += f0 / rate;
        double x = 0.0;
        if (phase >= 1.0) {
            phase -= 1.0;
            x = 1.0;
        }
        g1 = x + pole * g1;
        g2 = g1 + pole * g2;
        double y = g2;
        for (Resonator& r : chain)
            y = r.run(y);
        out[n] = static_cast<float>(y);
    }
    // The first differences radiate from the lips.
    for (std::size_t n = out.size() - 1; n > 0; --n)
        out[n] -= out[n - 1];
    out[0] = 0.0f;
    normalise(out, voice.amplitude);
    ramp(out, voice.rate);
    return out;
}

std::vector<float> silence(const Voice& voice)
{
    return std::vector<float>(lengthOf(voice, voice.seconds), 0.0f);
}

std::vector<float> noise(const Voice& voice, std::uint32_t seed)
{
    std::vector<float> out(lengthOf(voice, voice.seconds));
    std::uint32_t state = seed ? seed : 1;
    for (float& s : out) {
        state = state * 1664525u + 1013904223u;
        s = (static_cast<float>(state >> 8) / 8388608.0f - 1.0f) * voice.amplitude;
    }
    ramp(out, voice.rate);
    return out;
}

float paClosureStart(const Voice& voice)
{
    return std::max(0.05f, voice.seconds * 0.4f);
}

std::vector<float> pa(const Voice& voice, float closureSeconds)
{
    Voice part = voice;
    part.seconds = paClosureStart(voice);
    std::vector<float> out = vowel('a', part);
    Voice quiet = voice;
    quiet.seconds = closureSeconds;
    const std::vector<float> gap = silence(quiet);
    out.insert(out.end(), gap.begin(), gap.end());
    Voice burst = voice;
    burst.seconds = 0.015f;
    burst.amplitude = voice.amplitude * 0.6f;
    const std::vector<float> release = noise(burst, 7);
    out.insert(out.end(), release.begin(), release.end());
    part.seconds = std::max(0.05f, voice.seconds - paClosureStart(voice) - closureSeconds - 0.015f);
    const std::vector<float> again = vowel('a', part);
    out.insert(out.end(), again.begin(), again.end());
    return out;
}

bool writeWav(const std::string& path, const std::vector<float>& samples, int rate, int channels)
{
    std::ofstream out(path, std::ios::binary);
    if (!out || rate <= 0 || channels <= 0)
        return false;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    putLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, static_cast<std::uint32_t>(channels), 2);
    putLe(out, static_cast<std::uint32_t>(rate), 4);
    putLe(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
    putLe(out, static_cast<std::uint32_t>(channels * 2), 2);
    putLe(out, 16, 2);
    out.write("data", 4);
    putLe(out, dataBytes, 4);
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        putLe(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))), 2);
    }
    return static_cast<bool>(out);
}

Wav readWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    int format = 0, bits = 0, channels = 0, rate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = getLe(&bytes[at + 4], 4);
        const std::size_t body = at + 8;
        const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && available >= 16) {
            format = static_cast<int>(getLe(&bytes[body], 2));
            channels = static_cast<int>(getLe(&bytes[body + 2], 2));
            rate = static_cast<int>(getLe(&bytes[body + 4], 4));
            bits = static_cast<int>(getLe(&bytes[body + 14], 2));
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && channels > 0) {
            if (format == 1 && bits == 16) {
                for (std::size_t i = 0; i + 1 < available; i += 2)
                    wav.samples.push_back(static_cast<float>(static_cast<std::int16_t>(getLe(&bytes[body + i], 2))) /
                                          32767.0f);
            } else if (format == 3 && bits == 32) {
                for (std::size_t i = 0; i + 3 < available; i += 4) {
                    const std::uint32_t raw = getLe(&bytes[body + i], 4);
                    float f;
                    std::memcpy(&f, &raw, 4);
                    wav.samples.push_back(f);
                }
            } else {
                return Wav{};
            }
            wav.rate = rate;
            wav.channels = channels;
            return wav;
        }
        at = body + size + (size & 1);
    }
    return Wav{};
}

} // namespace viza::vowels

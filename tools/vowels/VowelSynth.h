#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A small formant synthesiser for the lip-sync fixtures: a glottal pulse train through four
// resonators gives sustained vowels; silence, white-noise bursts and "pa"-like closures are
// built beside it. Everything is deterministic.
namespace viza::vowels {

struct Voice
{
    int rate = 48000;
    float pitch = 120.0f;   // Hz
    float seconds = 0.5f;
    float amplitude = 0.3f; // peak, full scale 1
};

// 'a', 'i', 'u', 'e' or 'o'; any other letter gives silence.
std::vector<float> vowel(char letter, const Voice& voice);
std::vector<float> silence(const Voice& voice);
// White noise with the voice's amplitude as its peak.
std::vector<float> noise(const Voice& voice, std::uint32_t seed = 1);
// "a", lips closed for `closureSeconds`, a short burst, "a" again; the closure starts at
// paClosureStart(voice) seconds.
std::vector<float> pa(const Voice& voice, float closureSeconds = 0.08f);
float paClosureStart(const Voice& voice);

struct Wav
{
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
};
// 16-bit PCM.
bool writeWav(const std::string& path, const std::vector<float>& samples, int rate, int channels = 1);
// 16-bit PCM or 32-bit float RIFF/WAVE; an empty Wav (rate 0) when the file is not one.
Wav readWav(const std::string& path);

} // namespace viza::vowels

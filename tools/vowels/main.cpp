// viza-vowels KIND [--rate R] [--pitch P] [--seconds S] OUT.wav
// Writes one lip-sync fixture: KIND is a, i, u, e, o, silence, noise or pa.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vowels/VowelSynth.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: viza-vowels a|i|u|e|o|silence|noise|pa [--rate R] [--pitch P] [--seconds S] OUT.wav\n");
        return 2;
    }
    const std::string kind = argv[1];
    viza::vowels::Voice voice;
    std::string out;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 < argc && arg == "--rate")
            voice.rate = std::atoi(argv[++i]);
        else if (i + 1 < argc && arg == "--pitch")
            voice.pitch = static_cast<float>(std::atof(argv[++i]));
        else if (i + 1 < argc && arg == "--seconds")
            voice.seconds = static_cast<float>(std::atof(argv[++i]));
        else
            out = arg;
    }
    if (out.empty() || voice.rate < 1000 || voice.rate > 384000 || voice.pitch <= 0.0f || voice.seconds <= 0.0f ||
        voice.seconds > 60.0f) {
        std::fprintf(stderr, "viza-vowels: bad arguments\n");
        return 2;
    }
    std::vector<float> samples;
    if (kind.size() == 1 && std::string("aiueo").find(kind[0]) != std::string::npos)
        samples = viza::vowels::vowel(kind[0], voice);
    else if (kind == "silence")
        samples = viza::vowels::silence(voice);
    else if (kind == "noise")
        samples = viza::vowels::noise(voice);
    else if (kind == "pa")
        samples = viza::vowels::pa(voice);
    else {
        std::fprintf(stderr, "viza-vowels: unknown kind %s\n", kind.c_str());
        return 2;
    }
    if (!viza::vowels::writeWav(out, samples, voice.rate)) {
        std::fprintf(stderr, "viza-vowels: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

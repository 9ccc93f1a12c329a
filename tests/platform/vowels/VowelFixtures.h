#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vowels/VowelSynth.h"

namespace vowels_test {

inline viza::vowels::Wav fixture(const std::string& name)
{
    return viza::vowels::readWav(std::string(VOWEL_FIXTURES) + "/" + name + ".wav");
}

// The blocks of 10 ms a signal makes, in order.
template <typename Visit>
void inBlocks(const viza::vowels::Wav& wav, Visit visit)
{
    const std::size_t frames = wav.samples.size() / static_cast<std::size_t>(wav.channels);
    const auto block = static_cast<std::size_t>(wav.rate / 100);
    for (std::size_t at = 0; at + block <= frames; at += block)
        visit(wav.samples.data() + at * static_cast<std::size_t>(wav.channels), block, at / block);
}

} // namespace vowels_test

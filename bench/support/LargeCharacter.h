#pragma once
// A writer-made model that stands for a large real character with its counts (157
// drawables, 35 548 vertices and four 4096 x 4096 textures; the demo character has 27
// drawables and 660 vertices) where the writer-made model of ten times the demo's drawables
// (model_frame_bench) has far more overdraw than a character. It is laid
// out as a body and a head under two warps, each drawable mixed from three keyforms of a
// parameter, with clipped eyes, two multiplied shadows, a screened highlight and an added
// glow. Its textures hold each drawable's own region, soft at the edges.

#include <filesystem>
#include <string>
#include <vector>

#include "moc3writer/Moc3Writer.h"
#include "render/PngFile.h"

namespace viza::bench {

struct LargeCharacter {
    viza::moc3::Model model;
    std::vector<viza::render::Picture> textures;
    int vertices = 0;
};

inline constexpr int kLargeCharacterDrawables = 157;
inline constexpr int kLargeCharacterVertices = 35548;
inline constexpr int kLargeCharacterTextureSide = 4096;

const LargeCharacter& largeCharacter();

// The moc the writer makes of it.
const viza::moc3::Moc3Image& largeCharacterMoc();

// Writes the model's folder (moc, textures, model settings) and returns the settings file,
// empty when a file could not be written.
std::filesystem::path writeLargeCharacterFolder(const std::filesystem::path& folder);

} // namespace viza::bench

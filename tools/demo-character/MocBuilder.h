#pragma once
// Turns a character description into a moc3 image with the project's moc3 writer.
#include <expected>
#include <string>

#include "demo-character/Rig.h"
#include "moc3writer/Moc3Writer.h"

namespace demo {

// The writer's object description of the character: every deformer and mesh keyform is
// sampled from the description's functions and stored in its parent deformer's local space.
viza::moc3::Model mocModel(const CharacterDescription& character, const Rig& rig);

// The moc3 image (version 6, little-endian), or the writer's refusal.
std::expected<viza::moc3::Moc3Image, std::string> buildMoc(const CharacterDescription& character, const Rig& rig);

}  // namespace demo

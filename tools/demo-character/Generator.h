#pragma once
// Writes a character's complete model folder: moc, atlas and every side file.
#include <expected>
#include <string>

#include "demo-character/CharacterDescription.h"
#include "demo-character/Preview.h"
#include "demo-character/Rig.h"

namespace demo {

// Returns the path of the written .model3.json.
std::expected<std::string, std::string> writeModelFolder(const CharacterDescription& character, const Rig& rig,
                                                         const std::string& folder);

}  // namespace demo

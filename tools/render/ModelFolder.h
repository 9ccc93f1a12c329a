#pragma once
// A model folder as the renderer needs it: the moc3 bytes and the textures its .model3.json
// names. The folder comes from outside: every path it names must stay inside it.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "render/PngFile.h"

namespace viza::render {

struct ModelFiles {
    std::string settingPath;
    std::vector<std::uint8_t> moc;
    std::vector<Picture> textures;
};

// Reads with the framework's model setting reader; the framework must be started.
std::expected<ModelFiles, std::string> readModelFolder(const std::string& folder);

// The canonical path of a file named relative to the folder, refused when it leaves the
// folder (by "..", an absolute path or a symbolic link) or does not exist.
std::expected<std::string, std::string> resolveInside(const std::string& folder, const std::string& relative);

} // namespace viza::render

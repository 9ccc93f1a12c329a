#include "demo-character/Generator.h"

#include <filesystem>

namespace demo {

std::expected<std::string, std::string> writeModelFolder(const CharacterSpec& ch, const Rig& rig, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(folder);
    const std::string textureFolder = ch.name + "." + std::to_string(ch.atlasSize);
    fs::create_directories(root / textureFolder, ec);
    if (ec)
        return std::unexpected("[writeModelFolder] cannot create " + (root / textureFolder).string() + ": " + ec.message());
    if (auto png = writePng((root / textureFolder / "texture_00.png").string(), rig.atlas); !png)
        return std::unexpected(png.error());
    return (root / (ch.name + ".model3.json")).string();
}

}  // namespace demo

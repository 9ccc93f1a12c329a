#include "render/ModelFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sdk/framework/Model/MorvexModelSettingJson.h"

namespace viza::render {

namespace fs = std::filesystem;
using Vexalo::Morvex::Framework::MorvexModelSettingJson;

namespace {

// Caps on what a model folder may hand us.
constexpr std::uintmax_t kMaxSettingBytes = 4u << 20;
constexpr std::uintmax_t kMaxMocBytes = 512u << 20;
constexpr int kMaxTextures = 64;

std::expected<std::vector<std::uint8_t>, std::string> readBytes(const std::string& path, std::uintmax_t limit)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error)
        return std::unexpected("cannot read " + path + ": " + error.message());
    if (size > limit)
        return std::unexpected(path + " is larger than " + std::to_string(limit >> 20) + " MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::unexpected("cannot open " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

} // namespace

std::expected<std::string, std::string> resolveInside(const std::string& folder, const std::string& relative)
{
    if (relative.empty())
        return std::unexpected(std::string("an empty file name"));
    const fs::path named(relative);
    if (named.is_absolute())
        return std::unexpected("refused absolute path " + relative);
    std::error_code error;
    const fs::path root = fs::canonical(folder, error);
    if (error)
        return std::unexpected("cannot open folder " + folder + ": " + error.message());
    const fs::path file = fs::canonical(root / named, error);
    if (error)
        return std::unexpected("cannot find " + relative + " in " + folder);
    // Compare whole path components, never a bare text prefix.
    auto fileIt = file.begin();
    for (auto rootIt = root.begin(); rootIt != root.end(); ++rootIt, ++fileIt) {
        if (fileIt == file.end() || *fileIt != *rootIt)
            return std::unexpected("refused " + relative + ": it leaves the model folder");
    }
    if (fileIt == file.end() || !fs::is_regular_file(file))
        return std::unexpected("refused " + relative + ": not a file in the model folder");
    return file.string();
}

std::expected<ModelFiles, std::string> readModelFolder(const std::string& folder)
{
    std::error_code error;
    std::string settingName;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 12 && name.ends_with(".model3.json")) {
            if (!settingName.empty())
                return std::unexpected("more than one .model3.json in " + folder);
            settingName = name;
        }
    }
    if (error)
        return std::unexpected("cannot list " + folder + ": " + error.message());
    if (settingName.empty())
        return std::unexpected("no .model3.json in " + folder);

    ModelFiles files;
    auto settingPath = resolveInside(folder, settingName);
    if (!settingPath)
        return std::unexpected(settingPath.error());
    files.settingPath = *settingPath;
    auto settingBytes = readBytes(files.settingPath, kMaxSettingBytes);
    if (!settingBytes)
        return std::unexpected(settingBytes.error());

    MorvexModelSettingJson setting(reinterpret_cast<const char*>(settingBytes->data()),
                                   static_cast<int>(settingBytes->size()));
    const char* mocName = setting.GetMocPath();
    if (!mocName || !*mocName)
        return std::unexpected(files.settingPath + " names no moc file");
    auto mocPath = resolveInside(folder, mocName);
    if (!mocPath)
        return std::unexpected(mocPath.error());
    auto moc = readBytes(*mocPath, kMaxMocBytes);
    if (!moc)
        return std::unexpected(moc.error());
    files.moc = std::move(*moc);

    const int textureCount = setting.GetNumberOfTextures();
    if (textureCount > kMaxTextures)
        return std::unexpected(files.settingPath + " names more than " + std::to_string(kMaxTextures) + " textures");
    for (int i = 0; i < textureCount; ++i) {
        const char* textureName = setting.GetTexturePathAt(i);
        auto texturePath = resolveInside(folder, textureName ? textureName : "");
        if (!texturePath)
            return std::unexpected(texturePath.error());
        auto picture = readPng(*texturePath);
        if (!picture)
            return std::unexpected(picture.error());
        files.textures.push_back(std::move(*picture));
    }
    return files;
}

} // namespace viza::render

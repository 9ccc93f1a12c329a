#include "demo-character/Generator.h"

#include <cstdio>
#include <filesystem>

#include "demo-character/MocBuilder.h"
#include "demo-character/SideFiles.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

std::expected<void, std::string> writeBytes(const fs::path& path, const void* data, size_t size)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return std::unexpected("[writeModelFolder] cannot create " + path.parent_path().string() + ": " + ec.message());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return std::unexpected("[writeModelFolder] cannot create " + path.string());
    const bool ok = std::fwrite(data, 1, size, f) == size;
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed)
        return std::unexpected("[writeModelFolder] cannot write " + path.string());
    return {};
}

std::expected<void, std::string> writeJson(const fs::path& path, const Json& json)
{
    const std::string text = json.dump();
    return writeBytes(path, text.data(), text.size());
}

}  // namespace

std::expected<std::string, std::string> writeModelFolder(const CharacterDescription& ch, const Rig& rig, const std::string& folder)
{
    const fs::path root(folder);
    const ModelFiles files = modelFiles(ch);

    const auto moc = buildMoc(ch, rig);
    if (!moc)
        return std::unexpected(moc.error());
    if (auto r = writeBytes(root / files.moc, moc->data(), moc->size()); !r)
        return std::unexpected(r.error());

    std::error_code ec;
    fs::create_directories((root / files.texture).parent_path(), ec);
    if (ec)
        return std::unexpected("[writeModelFolder] cannot create " + (root / files.texture).parent_path().string());
    if (auto r = writePng((root / files.texture).string(), rig.atlas); !r)
        return std::unexpected(r.error());

    std::vector<std::pair<std::string, Json>> documents = {
        {files.physics, physicsJson(ch)},
        {files.pose, poseJson(ch)},
        {files.displayInfo, displayInfoJson(ch)},
        {files.userData, userDataJson(ch)},
        {files.motionSync, motionSyncJson(ch)},
    };
    for (size_t i = 0; i < ch.expressions.size(); ++i)
        documents.emplace_back(files.expressions[i], expressionJson(ch.expressions[i]));
    for (size_t i = 0; i < ch.motions.size(); ++i)
        documents.emplace_back(files.motions[i], motionJson(ch.motions[i]));
    // The model setting goes last, so a folder that has it is complete.
    documents.emplace_back(files.modelSetting, modelSettingJson(ch, files));
    for (const auto& [name, json] : documents) {
        if (auto r = writeJson(root / name, json); !r)
            return std::unexpected(r.error());
    }
    return (root / files.modelSetting).string();
}

}  // namespace demo

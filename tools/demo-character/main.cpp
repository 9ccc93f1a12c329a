// Writes the demo character's model folder, and on request a quick preview picture.
//   viza-demo-character <output-folder> [--preview picture.png] [--set ParamId=value ...]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo-character/Generator.h"

int main(int argc, char** argv)
{
    std::string folder;
    std::string preview;
    demo::Values values;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--preview" && i + 1 < argc) {
            preview = argv[++i];
        } else if (arg == "--set" && i + 1 < argc) {
            const std::string pair = argv[++i];
            const size_t eq = pair.find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "viza-demo-character: --set wants Id=value, got %s\n", pair.c_str());
                return 2;
            }
            values.set(pair.substr(0, eq), std::strtof(pair.c_str() + eq + 1, nullptr));
        } else if (folder.empty() && !arg.starts_with("--")) {
            folder = arg;
        } else {
            std::fprintf(stderr, "usage: viza-demo-character <output-folder> [--preview picture.png] [--set ParamId=value ...]\n");
            return 2;
        }
    }
    if (folder.empty() && preview.empty()) {
        std::fprintf(stderr, "usage: viza-demo-character <output-folder> [--preview picture.png] [--set ParamId=value ...]\n");
        return 2;
    }
    const demo::CharacterDescription& character = demo::demoCharacter();
    const auto built = demo::buildRig(character);
    if (!built) {
        std::fprintf(stderr, "viza-demo-character: %s\n", built.error().c_str());
        return 1;
    }
    const demo::Rig& rig = *built;
    if (!folder.empty()) {
        const auto written = demo::writeModelFolder(character, rig, folder);
        if (!written) {
            std::fprintf(stderr, "viza-demo-character: %s\n", written.error().c_str());
            return 1;
        }
        std::printf("%s\n", written->c_str());
    }
    if (!preview.empty()) {
        demo::Values pose = character.defaults();
        for (const auto& [id, v] : values.all())
            pose.set(id, v);
        const auto saved = demo::writePng(preview, demo::renderPreview(character, rig, pose, 500.0f));
        if (!saved) {
            std::fprintf(stderr, "viza-demo-character: %s\n", saved.error().c_str());
            return 1;
        }
    }
    return 0;
}

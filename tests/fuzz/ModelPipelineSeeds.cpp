// Writes the model pipeline fuzzer's seeds: the demo character's files in the fuzzer's input
// form, as they lie in its folder, under a top folder, and beside the resource forks of a Mac.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo-character/Generator.h"

namespace {

namespace fs = std::filesystem;

void put(std::string& out, const std::string& name, const std::string& data)
{
    out += char(0);
    out += char(name.size() & 0xff);
    out += char((name.size() >> 8) & 0xff);
    out += name;
    for (int i = 0; i < 4; ++i)
        out += char((data.size() >> (8 * i)) & 0xff);
    out += data;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const fs::path folder = fs::temp_directory_path() / "viza-pipeline-seed-demo";
    fs::remove_all(folder);
    const auto rig = demo::buildRig(demo::demoCharacter());
    if (!rig || !demo::writeModelFolder(demo::demoCharacter(), *rig, folder.string()))
        return 1;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(fs::relative(entry.path(), folder).generic_string(),
                           std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::string plain, nested, forks;
    put(forks, "__MACOSX/Nori/._Nori.model3.json", std::string("\0\x05\x16\x07Mac OS X", 12));
    for (const auto& [name, data] : files) {
        put(plain, name, data);
        put(nested, "Nori/" + name, data);
        put(forks, "Nori/" + name, data);
    }
    fs::remove_all(folder);
    const fs::path out(argv[1]);
    fs::create_directories(out);
    for (const auto& [name, seed] : {std::pair{"plain", plain}, {"nested", nested}, {"forks", forks}}) {
        std::ofstream file(out / name, std::ios::binary);
        file << seed;
    }
    return 0;
}

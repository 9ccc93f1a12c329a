// Writes the seed corpus of the moc fuzzer: the sample model in every version and byte
// order, with and without the canvas's keep-orientation bit.
#include <cstdio>
#include <fstream>
#include <string>

#include "moc3writer/Moc3Writer.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    using namespace viza::moc3;
    for (int version = 1; version <= 6; ++version) {
        for (bool big : {false, true}) {
            Model model = sampleModel(version);
            model.canvas.flags = big ? 1 : 0;
            const Moc3Image image = writeMoc3(model, {.version = version, .bigEndian = big});
            const std::string path =
                std::string(argv[1]) + "/sample-v" + std::to_string(version) + (big ? "-big" : "-little") + ".moc3";
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}

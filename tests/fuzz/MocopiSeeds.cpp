// Writes the mocopi fuzzer's seeds: a skeleton definition, frames of the rest pose and of a
// turned pose, and a frame with every optional box.
#include <cstdio>
#include <fstream>
#include <string>

#include "mocopi-sender/MocopiPacketWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mocopi_seed_writer <folder>\n");
        return 2;
    }
    namespace W = MocopiWriter;
    const auto skeleton = W::standardSkeleton();
    auto poses = W::restPoses(skeleton);
    const auto write = [&](const char* name, const W::Bytes& data) {
        std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary) << data;
    };
    write("skeleton", W::skeletonPacket(skeleton));
    write("rest-frame", W::framePacket(poses, {1, 0.5f, 1.7e9, true}));
    poses[16].rotation = W::rotation(-90.0f, 0.0f, 0.0f, 1.0f);
    poses[10].rotation = W::rotation(20.0f, 0.0f, 1.0f, 0.0f);
    write("turned-frame", W::framePacket(poses, {2, 0.6f, 1.7e9, false}));
    write("short-frame", W::packet(W::frameBody({{18, poses[18]}, {27, poses[0]}})));
    return 0;
}

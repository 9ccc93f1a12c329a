// Landmark configurations and recordings come from the user's disk: any bytes are either
// refused with a reason or give back-ends whose frames stay within their arrays.
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "landmarks/library/Backend.h"

using namespace platform::landmarks::library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/landmark-fuzz-XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // As a configuration of the scripted back-ends.
    if (auto configuration = parseConfiguration(text, folder)) {
        FaceResult face;
        HandsResult hands;
        std::string error;
        if (auto backend = makeSyntheticFace(*configuration)) {
            for (int i = 0; i < 3; ++i)
                (*backend)->process(nullptr, 64, 48, face, error);
        }
        if (auto backend = makeSyntheticHands(*configuration)) {
            for (int i = 0; i < 3; ++i)
                (*backend)->process(nullptr, 64, 48, hands, error);
        }
    }

    // As a recording read by the replay back-ends.
    if (FILE* file = std::fopen((folder + "/replay.txt").c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        auto configuration = parseConfiguration("backend = replay\nfile = replay.txt\n", folder);
        FaceResult face;
        HandsResult hands;
        std::string error;
        if (auto backend = makeReplayFace(*configuration)) {
            for (int i = 0; i < 3; ++i)
                (*backend)->process(nullptr, 64, 48, face, error);
            if (face.count > face.points.size())
                __builtin_trap();
        }
        if (auto backend = makeReplayHands(*configuration)) {
            for (int i = 0; i < 3; ++i)
                (*backend)->process(nullptr, 64, 48, hands, error);
            if (hands.rightCount > hands.right.size() || hands.leftCount > hands.left.size())
                __builtin_trap();
        }
    }
    return 0;
}

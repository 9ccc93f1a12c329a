// Landmark configurations and recordings come from the user's disk: any bytes are either
// refused with a reason or give back-ends whose frames stay within their arrays.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "landmarks/library/Backend.h"

using namespace platform::landmarks::library;

namespace {

// The folder the replay back-ends read their recording from, in the temporary folder the
// environment names. libFuzzer ends every passing run through exit(), which runs the destructor
// of the function-local static that holds it; a crash leaves it with the last input in it.
class Folder
{
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "landmark-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Folder scratch;
    const std::string& folder = scratch.path();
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

#include "landmarks/LandmarkLibrary.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "camera/SyntheticCamera.h"

namespace {

namespace fs = std::filesystem;
using platform::landmarks::LandmarkLibrary;

// A folder of configurations for one test.
class Folder
{
public:
    Folder()
    {
        m_path = fs::temp_directory_path() / ("landmarks-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        fs::create_directories(m_path);
    }
    ~Folder() { fs::remove_all(m_path); }
    std::string write(const std::string& name, const std::string& text) const
    {
        const fs::path path = m_path / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    fs::path path() const { return m_path; }

private:
    fs::path m_path;
    static inline int s_count = 0;
};

const LandmarkLibrary& library()
{
    static auto loaded = LandmarkLibrary::load(VIZA_LANDMARK_LIBRARY);
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
    return **loaded;
}

int createFace(const std::string& path, mp_handle& handle)
{
    const mp_facemesh_config config{path.c_str(), 1, 0.5f, 0.75f, 1, 1};
    return library().facemeshCreate(&config, &handle);
}

TEST(LandmarkLibrary, LoadsByAbsolutePathOnlyAndSharesOneLoad)
{
    EXPECT_FALSE(LandmarkLibrary::load("libmediapipe.so"));
    EXPECT_FALSE(LandmarkLibrary::load("build/libmediapipe.so"));
    const auto missing = LandmarkLibrary::load("/nonexistent/libmediapipe.so");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("/nonexistent/libmediapipe.so"), std::string::npos);
    const auto a = LandmarkLibrary::load(VIZA_LANDMARK_LIBRARY);
    const auto b = LandmarkLibrary::load(VIZA_LANDMARK_LIBRARY);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get(), b->get());
}

TEST(LandmarkLibrary, ConfigurationsThatAreRefused)
{
    Folder folder;
    const std::string tooLarge(5u << 20, '#');
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"no backend", "# only a comment\n", "names no backend"},
        {"a line without a key", "backend = fiducial\n= 3\n", "line 2 has no key"},
        {"a line that is no entry", "backend = fiducial\nfiducial\n", "line 2 is not"},
        {"binary", std::string("backend = fiducial\n\0\x01", 21), "is not a landmark configuration"},
        {"too large", tooLarge, "larger than"},
        {"unknown backend", "backend = magic\n", "unknown backend \"magic\""},
        {"synthetic without poses", "backend = synthetic\n", "needs at least one \"pose\""},
        {"a pose that is not a number", "backend = synthetic\npose = 1 2 3 4 nan\n", "a pose is"},
        {"a pose too long", "backend = synthetic\npose = 1 2 3 4 5 6 7 8 9 10\n", "a pose is"},
        {"replay without a file", "backend = replay\n", "no file is named"},
        {"replay outside the folder", "backend = replay\nfile = ../elsewhere.txt\n", "outside"},
        {"replay from an absolute path", "backend = replay\nfile = /etc/hostname\n", "outside"},
        {"replay missing", "backend = replay\nfile = missing.txt\n", "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mp_handle handle = 77;
        EXPECT_NE(createFace(folder.write("face.task", c.text), handle), 0);
        EXPECT_EQ(handle, 0u);
        EXPECT_NE(std::string(library().lastError()).find(c.why), std::string::npos) << library().lastError();
    }
    mp_handle handle = 0;
    EXPECT_NE(createFace((folder.path() / "none.task").string(), handle), 0);
    EXPECT_NE(library().facemeshCreate(nullptr, &handle), 0);
    const mp_facemesh_config noPath{nullptr, 1, 0.5f, 0.75f, 1, 1};
    EXPECT_NE(library().facemeshCreate(&noPath, &handle), 0);
    EXPECT_NE(library().facemeshCreate(&noPath, nullptr), 0);
}

TEST(LandmarkLibrary, ReplayFilesAreCheckedLineByLine)
{
    Folder folder;
    const std::string task = folder.write("face.task", "backend = replay\nfile = face.txt\n");
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"an unknown part", "nose 1 2 3\n", "unknown part \"nose\""},
        {"not a multiple of three", "face 0.1 0.2\n", "triples"},
        {"not finite", "face 0.1 0.2 inf\n", "triples"},
        {"too many points", "face" + [] {
             std::string points;
             for (int i = 0; i < 479; ++i)
                 points += " 0 0 0";
             return points;
         }() + "\n",
         "at most 478"},
        {"text in the numbers", "face 0.1 0.2 zero\n", "triples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("face.txt", c.text);
        mp_handle handle = 0;
        EXPECT_NE(createFace(task, handle), 0);
        EXPECT_NE(std::string(library().lastError()).find(c.why), std::string::npos) << library().lastError();
    }

    // A good recording repeats: a face of two points, then a frame without one.
    folder.write("face.txt", "face 0.25 0.5 0 0.75 0.5 -0.1\n\n");
    mp_handle handle = 0;
    ASSERT_EQ(createFace(task, handle), 0);
    const std::uint8_t pixel[3] = {};
    const mp_landmark* landmarks = nullptr;
    std::uint64_t count = 0;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(library().facemeshProcess(handle, pixel, 1, 1), 0);
        ASSERT_EQ(library().facemeshGetLandmarks(handle, &landmarks, &count), 0);
        ASSERT_EQ(count, 2u);
        EXPECT_EQ(landmarks[1].x, 0.75f);
        EXPECT_EQ(landmarks[1].z, -0.1f);
        ASSERT_EQ(library().facemeshProcess(handle, pixel, 1, 1), 0);
        ASSERT_EQ(library().facemeshGetLandmarks(handle, &landmarks, &count), 0);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(landmarks, nullptr);
    }
    library().facemeshDestroy(handle);
}

TEST(LandmarkLibrary, HandlesAreCheckedAndErrorsKeptPerThread)
{
    Folder folder;
    mp_handle face = 0, hands = 0;
    ASSERT_EQ(createFace(folder.write("face.task", "backend = fiducial\n"), face), 0);
    const std::string handsTask = folder.write("hands.task", "backend = fiducial\n");
    const mp_hands_config handsConfig{handsTask.c_str(), 2, 0.5f, 0.7f};
    ASSERT_EQ(library().handsCreate(&handsConfig, &hands), 0);

    const std::uint8_t pixel[3] = {};
    const mp_landmark* landmarks = nullptr;
    std::uint64_t count = 0;
    // A handle of the other kind, one never made, and frames the library cannot take.
    EXPECT_NE(library().facemeshProcess(hands, pixel, 1, 1), 0);
    EXPECT_STREQ(library().lastError(), "unknown face mesh handle");
    EXPECT_NE(library().handsProcess(face, pixel, 1, 1), 0);
    EXPECT_NE(library().handsGetLeftLandmarks(12345, &landmarks, &count), 0);
    EXPECT_NE(library().facemeshProcess(face, nullptr, 1, 1), 0);
    EXPECT_NE(library().facemeshProcess(face, pixel, 0, 1), 0);
    EXPECT_NE(library().facemeshProcess(face, pixel, 16385, 1), 0);
    EXPECT_NE(library().facemeshGetLandmarks(face, nullptr, &count), 0);

    // Another thread's failure does not change this thread's text.
    EXPECT_NE(library().facemeshProcess(face, pixel, -1, 1), 0);
    const std::string mine = library().lastError();
    std::thread([&] { EXPECT_NE(library().facemeshProcess(0, pixel, 1, 1), 0); }).join();
    EXPECT_EQ(library().lastError(), mine);

    // Destroying twice, or a handle of the other kind, is harmless.
    library().facemeshDestroy(hands);
    library().facemeshDestroy(face);
    library().facemeshDestroy(face);
    EXPECT_NE(library().facemeshProcess(face, pixel, 1, 1), 0);
    ASSERT_EQ(library().handsProcess(hands, pixel, 1, 1), 0);
    ASSERT_EQ(library().handsGetRightLandmarks(hands, &landmarks, &count), 0);
    EXPECT_EQ(count, 0u); // the fiducial layout draws no hands
    library().handsDestroy(hands);
}

TEST(LandmarkLibrary, FiducialBackendFindsTheDrawnFaceOnly)
{
    Folder folder;
    mp_handle handle = 0;
    ASSERT_EQ(createFace(folder.write("face.task", "backend = fiducial\n"), handle), 0);
    const mp_landmark* landmarks = nullptr;
    std::uint64_t count = 0;
    // 854 pixels: rows of 2562 bytes, passed tightly packed.
    constexpr int width = 854, height = 480;
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    platform::camera::synthetic::drawPose({}, 7, width, height, rgb.data(), width * 3);
    ASSERT_EQ(library().facemeshProcess(handle, rgb.data(), width, height), 0);
    ASSERT_EQ(library().facemeshGetLandmarks(handle, &landmarks, &count), 0);
    ASSERT_EQ(count, 478u);
    const auto dots = platform::camera::synthetic::project({}, width, height);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const mp_landmark& l = landmarks[platform::landmarks::kFiducials[i].index];
        // Dots that touch another (the lips) are seen a little off their centre.
        EXPECT_NEAR(l.x * width, dots[i].x, 1.5) << platform::landmarks::kFiducials[i].index;
        EXPECT_NEAR(l.y * height, dots[i].y, 1.5) << platform::landmarks::kFiducials[i].index;
    }
    // The nose lies nearer the camera than the face's sides.
    EXPECT_LT(landmarks[1].z, landmarks[21].z);

    // Noise in the layout's colours is no face; neither is a picture with only the forehead's dot.
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = std::uint8_t((i * 2654435761u >> 13) % 4 * 85);
    ASSERT_EQ(library().facemeshProcess(handle, rgb.data(), width, height), 0);
    ASSERT_EQ(library().facemeshGetLandmarks(handle, &landmarks, &count), 0);
    EXPECT_EQ(count, 0u);
    platform::camera::synthetic::drawPose({}, 7, width, height, rgb.data(), width * 3);
    std::fill(rgb.begin() + std::ptrdiff_t(std::size_t(width) * 3 * (height * 3 / 10)), rgb.end(), std::uint8_t(0));
    ASSERT_EQ(library().facemeshProcess(handle, rgb.data(), width, height), 0);
    ASSERT_EQ(library().facemeshGetLandmarks(handle, &landmarks, &count), 0);
    EXPECT_EQ(count, 0u);
    library().facemeshDestroy(handle);
}

TEST(LandmarkLibrary, OpenCvBackendLoadsItsCascadesAndSeesNoFaceInTheDark)
{
    Folder folder;
    mp_handle handle = 0;
    ASSERT_EQ(createFace(folder.write("face.task", "backend = opencv\n"), handle), 0) << library().lastError();
    std::vector<std::uint8_t> black(640 * 480 * 3, 0);
    const mp_landmark* landmarks = nullptr;
    std::uint64_t count = 0;
    ASSERT_EQ(library().facemeshProcess(handle, black.data(), 640, 480), 0);
    ASSERT_EQ(library().facemeshGetLandmarks(handle, &landmarks, &count), 0);
    EXPECT_EQ(count, 0u);
    library().facemeshDestroy(handle);

    EXPECT_NE(createFace(folder.write("bad.task", "backend = opencv\ncascade = /nonexistent.xml\n"), handle), 0);
    EXPECT_NE(std::string(library().lastError()).find("cannot load the face cascade"), std::string::npos);
}

} // namespace

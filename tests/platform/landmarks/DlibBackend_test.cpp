// The dlib back-end on real photographs that Debian ships (OpenCV's example pictures): the
// portrait's face and its pose, the same picture turned, mirrored and made small, the same
// picture again and again, a picture without a face and a black frame; the configurations
// that name its model, and model files that are no shape predictor a walk can follow.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "landmarks/FiducialLayout.h"
#include "landmarks/LandmarkLibrary.h"

namespace {

namespace fs = std::filesystem;
using platform::landmarks::LandmarkLibrary;

constexpr const char* kModel = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
constexpr const char* kPictures = "/usr/share/doc/opencv-doc/examples/data/";

const LandmarkLibrary& library()
{
    static auto loaded = LandmarkLibrary::load(VIZA_LANDMARK_LIBRARY);
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
    return **loaded;
}

std::string writeConfiguration(const std::string& name, const std::string& text)
{
    const fs::path folder = fs::temp_directory_path() / ("dlib-landmarks-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// A photograph in RGB, or an empty picture when its package is not installed.
cv::Mat photograph(const char* name)
{
    cv::Mat bgr = cv::imread(std::string(kPictures) + name, cv::IMREAD_COLOR);
    cv::Mat rgb;
    if (!bgr.empty())
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

#define REQUIRE_PHOTOGRAPHS_AND_MODEL()                                                          \
    if (!fs::exists(std::string(kPictures) + "messi5.jpg"))                                      \
        GTEST_SKIP() << "OpenCV's example pictures are missing: install the package opencv-doc"; \
    if (!fs::exists(kModel))                                                                     \
    GTEST_SKIP() << "the face shape predictor is missing: install the package libdlib-data"

// One face mesh handle on the installed dlib configuration.
class DlibFace
{
public:
    DlibFace()
    {
        const std::string path =
            writeConfiguration("face.task", std::string("backend = dlib\nmodel = ") + kModel + "\n");
        const mp_facemesh_config config{path.c_str(), 1, 0.5f, 0.75f, 1, 1};
        EXPECT_EQ(library().facemeshCreate(&config, &m_handle), 0) << library().lastError();
    }
    ~DlibFace()
    {
        if (m_handle)
            library().facemeshDestroy(m_handle);
    }

    // The face mesh of one picture (count 0 without a face).
    std::vector<mp_landmark> process(const cv::Mat& rgb)
    {
        cv::Mat packed = rgb.isContinuous() ? rgb : rgb.clone();
        EXPECT_EQ(library().facemeshProcess(m_handle, packed.data, packed.cols, packed.rows), 0)
            << library().lastError();
        const mp_landmark* landmarks = nullptr;
        std::uint64_t count = 0;
        EXPECT_EQ(library().facemeshGetLandmarks(m_handle, &landmarks, &count), 0);
        return count ? std::vector<mp_landmark>(landmarks, landmarks + count) : std::vector<mp_landmark>();
    }

    // The face mesh of a picture shown frame after frame until the search, a step every few
    // frames, has found its face; empty when a whole search found none.
    std::vector<mp_landmark> find(const cv::Mat& rgb)
    {
        for (int frame = 0; frame < kWholeSearch; ++frame) {
            auto mesh = process(rgb);
            if (!mesh.empty())
                return mesh;
        }
        return {};
    }

    // More frames than a whole search takes on any camera's picture.
    static constexpr int kWholeSearch = 100;

private:
    mp_handle m_handle = 0;
};

// The head's angles in degrees as the face tracker builds them from the mesh, but in pixels, so
// the picture's aspect does not bend them.
struct Angles
{
    double yaw = 0, pitch = 0, roll = 0;
};

Angles anglesOf(const std::vector<mp_landmark>& mesh, int width, int height)
{
    struct V
    {
        double x, y, z;
    };
    auto p = [&](int i) {
        return V{mesh[std::size_t(i)].x * double(width), mesh[std::size_t(i)].y * double(height),
                 mesh[std::size_t(i)].z * double(width)};
    };
    auto sum = [](V a, V b, V c, V d) {
        return V{a.x - b.x + c.x - d.x, a.y - b.y + c.y - d.y, a.z - b.z + c.z - d.z};
    };
    const V side = sum(p(21), p(172), p(251), p(397));
    const V up{p(10).x - p(152).x + side.x, p(10).y - p(152).y + side.y, p(10).z - p(152).z + side.z};
    const V across = sum(p(21), p(251), p(172), p(397));
    constexpr double degrees = 180.0 / std::numbers::pi;
    return {std::atan2(across.z, -across.x) * degrees, std::atan2(up.z, -up.y) * degrees,
            std::atan2(-up.x, -up.y) * degrees};
}

cv::Mat rotated(const cv::Mat& picture, double counterClockwiseDegrees)
{
    cv::Mat out;
    const cv::Mat turn =
        cv::getRotationMatrix2D(cv::Point2f(picture.cols / 2.0f, picture.rows / 2.0f), counterClockwiseDegrees, 1.0);
    cv::warpAffine(picture, out, turn, picture.size(), cv::INTER_LINEAR);
    return out;
}

TEST(DlibBackend, FindsThePortraitsFaceWithEveryPointInsideIt)
{
    REQUIRE_PHOTOGRAPHS_AND_MODEL();
    const cv::Mat portrait = photograph("messi5.jpg");
    ASSERT_FALSE(portrait.empty());
    DlibFace face;
    const auto mesh = face.find(portrait);
    ASSERT_EQ(mesh.size(), std::size_t(MP_FACE_LANDMARKS));
    // The head as a person sees it in the 548 x 342 picture: forehead to chin, ear to ear.
    const cv::Rect2d head(214, 82, 62, 64);
    for (const auto& fiducial : platform::landmarks::kFiducials) {
        const mp_landmark& point = mesh[std::size_t(fiducial.index)];
        EXPECT_TRUE(head.contains({point.x * portrait.cols, point.y * portrait.rows}))
            << fiducial.index << " at " << point.x * portrait.cols << ", " << point.y * portrait.rows;
    }
    // The eyes lie above the nose, the nose above the mouth, the viewer's left eye on the left.
    EXPECT_LT(mesh[159].y, mesh[1].y);
    EXPECT_LT(mesh[1].y, mesh[14].y);
    EXPECT_LT(mesh[33].x, mesh[263].x);
}

TEST(DlibBackend, TheHeadsPoseFollowsThePictureTurnedMirroredAndMadeSmall)
{
    REQUIRE_PHOTOGRAPHS_AND_MODEL();
    const cv::Mat portrait = photograph("messi5.jpg");
    const auto upright = DlibFace().find(portrait);
    ASSERT_FALSE(upright.empty());
    const Angles base = anglesOf(upright, portrait.cols, portrait.rows);

    for (const double turn : {15.0, -15.0}) {
        SCOPED_TRACE(turn);
        const auto mesh = DlibFace().find(rotated(portrait, turn));
        ASSERT_FALSE(mesh.empty());
        EXPECT_NEAR(anglesOf(mesh, portrait.cols, portrait.rows).roll - base.roll, turn, 3.0);
    }

    cv::Mat mirrored;
    cv::flip(portrait, mirrored, 1);
    const auto mesh = DlibFace().find(mirrored);
    ASSERT_FALSE(mesh.empty());
    const Angles flipped = anglesOf(mesh, mirrored.cols, mirrored.rows);
    EXPECT_GT(std::abs(base.yaw), 5.0);
    EXPECT_LT(base.yaw * flipped.yaw, 0.0) << base.yaw << " mirrored " << flipped.yaw;
    EXPECT_NEAR(flipped.roll, -base.roll, 3.0);

    cv::Mat small;
    cv::resize(portrait, small, cv::Size(320, 240), 0, 0, cv::INTER_AREA);
    EXPECT_EQ(DlibFace().find(small).size(), std::size_t(MP_FACE_LANDMARKS));
}

TEST(DlibBackend, AStillFaceGivesStillPoints)
{
    REQUIRE_PHOTOGRAPHS_AND_MODEL();
    // The portrait's head at a webcam's size in a 640 x 480 frame, frame after frame the same.
    cv::Mat frame(480, 640, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(245, 112), 0, 3.0);
    turn.at<double>(0, 2) += 320 - 245;
    turn.at<double>(1, 2) += 240 - 112;
    cv::warpAffine(photograph("messi5.jpg"), frame, turn, frame.size());
    DlibFace face;
    std::vector<std::vector<mp_landmark>> meshes{face.find(frame)};
    ASSERT_EQ(meshes.back().size(), std::size_t(MP_FACE_LANDMARKS));
    for (int i = 1; i < 20; ++i) {
        meshes.push_back(face.process(frame));
        ASSERT_EQ(meshes.back().size(), std::size_t(MP_FACE_LANDMARKS)) << i;
    }
    // The followed box settles once the detector has confirmed it and then stays where it is.
    for (std::size_t i = 9; i < meshes.size(); ++i) {
        for (const auto& fiducial : platform::landmarks::kFiducials) {
            const mp_landmark& a = meshes[8][std::size_t(fiducial.index)];
            const mp_landmark& b = meshes[i][std::size_t(fiducial.index)];
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "frame " << i << ", point " << fiducial.index;
        }
    }
}

// The portrait's head made `scale` times as large, its middle at `at` in a black picture.
cv::Mat placedHead(const cv::Mat& portrait, cv::Size size, double scale, cv::Point2d at)
{
    cv::Mat frame(size, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat move = cv::getRotationMatrix2D(cv::Point2f(245, 112), 0, scale);
    move.at<double>(0, 2) += at.x - 245;
    move.at<double>(1, 2) += at.y - 112;
    cv::warpAffine(portrait, frame, move, size);
    return frame;
}

TEST(DlibBackend, AWholeSearchFindsAFaceOfAnySizeAnywhereInThePicture)
{
    REQUIRE_PHOTOGRAPHS_AND_MODEL();
    const cv::Mat portrait = photograph("messi5.jpg");
    // The search reads the picture a part at a time, each part at one band of sizes: a face as
    // far away as it finds, one in the middle band and one as large as the whole picture's step
    // finds, in the middle, near the corners and the edges of the picture.
    const struct
    {
        cv::Size size;
        double scale; // the head 62 pixels wide at 1
    } cases[] = {{{640, 480}, 1.0}, {{640, 480}, 1.7}, {{640, 480}, 3.0}, {{1280, 720}, 1.7}, {{1280, 720}, 3.0}};
    DlibFace face;
    for (const auto& c : cases) {
        const cv::Mat black(c.size, CV_8UC3, cv::Scalar(0, 0, 0));
        const double head = 62 * c.scale;
        for (const double fx : {0.0, 0.37, 0.63, 1.0}) {
            for (const double fy : {0.0, 0.5, 1.0}) {
                const cv::Point2d at(head + fx * (c.size.width - 2 * head), head + fy * (c.size.height - 2 * head));
                SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << ", head " << head
                                                << " pixels at " << at.x << ", " << at.y);
                const cv::Mat frame = placedHead(portrait, c.size, c.scale, at);
                const auto mesh = face.find(frame);
                ASSERT_EQ(mesh.size(), std::size_t(MP_FACE_LANDMARKS));
                // Where the head is: the tip of the nose near the head's middle.
                const cv::Point2d nose(mesh[1].x * c.size.width, mesh[1].y * c.size.height);
                EXPECT_LT(cv::norm(nose - at), 0.3 * head) << nose.x << ", " << nose.y;
                // Gone, so the next picture is searched from the start.
                ASSERT_TRUE(face.process(black).empty());
            }
        }
    }
}

TEST(DlibBackend, PicturesWithoutAFaceGiveNone)
{
    REQUIRE_PHOTOGRAPHS_AND_MODEL();
    const cv::Mat baboon = photograph("baboon.jpg");
    ASSERT_FALSE(baboon.empty());
    DlibFace face;
    EXPECT_TRUE(face.find(baboon).empty());
    // A covered camera, frame after frame: no face and no failure.
    const cv::Mat black(480, 640, CV_8UC3, cv::Scalar(0, 0, 0));
    for (int frame = 0; frame < 40; ++frame)
        ASSERT_TRUE(face.process(black).empty()) << frame;
}

TEST(DlibBackend, ConfigurationsNamingTheModel)
{
    const std::string notAModel = writeConfiguration("not-a-model.dat", "these bytes are no shape predictor\n");
    const struct
    {
        const char* name;
        std::string text;
        bool created;
        const char* says; // in the error, or in the warning of a create that succeeded
    } cases[] = {
        {"a missing model", "backend = dlib\nmodel = /nonexistent/face.dat\n", false,
         "/nonexistent/face.dat is missing (package libdlib-data)"},
        {"a missing model with the coarse fallback",
         "backend = dlib\nmodel = /nonexistent/face.dat\nfallback = opencv\n", true, "face tracking is coarse"},
        {"a file that is no shape predictor", "backend = dlib\nmodel = " + notAModel + "\n", false,
         "cannot read the shape predictor"},
        {"a model outside the configuration's folder", "backend = dlib\nmodel = ../../face.dat\n", false,
         "lies outside the configuration's folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeConfiguration("case.task", c.text);
        const mp_facemesh_config config{path.c_str(), 1, 0.5f, 0.75f, 1, 1};
        mp_handle handle = 0;
        const int result = library().facemeshCreate(&config, &handle);
        EXPECT_EQ(result == 0, c.created);
        const std::string said = c.created ? library().lastWarning() : library().lastError();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        if (handle)
            library().facemeshDestroy(handle);
    }
    // A create without a fallback has nothing to tell.
    const std::string plain = writeConfiguration("plain.task", "backend = synthetic\npose = 0 0 0 1 0\n");
    const mp_facemesh_config config{plain.c_str(), 1, 0.5f, 0.75f, 1, 1};
    mp_handle handle = 0;
    ASSERT_EQ(library().facemeshCreate(&config, &handle), 0);
    EXPECT_STREQ(library().lastWarning(), "");
    library().facemeshDestroy(handle);
}

// The parts of a shape predictor's file, as dlib's trainer writes them, one cascade at a time.
struct PredictorFile
{
    int version = 1;
    dlib::matrix<float, 0, 1> mean;
    std::vector<std::vector<dlib::impl::regression_tree>> forests;
    std::vector<std::vector<unsigned long>> anchors;
    std::vector<std::vector<dlib::vector<float, 2>>> deltas;

    // A small predictor a walk can follow: 68 points on a ring, one cascade of two trees a
    // level deep comparing two feature pixels.
    static PredictorFile valid()
    {
        PredictorFile file;
        file.mean.set_size(136);
        for (long i = 0; i < 68; ++i) {
            file.mean(2 * i) = float(0.5 + 0.3 * std::cos(i * 2 * std::numbers::pi / 68));
            file.mean(2 * i + 1) = float(0.5 + 0.3 * std::sin(i * 2 * std::numbers::pi / 68));
        }
        dlib::impl::regression_tree tree;
        tree.splits.push_back({0, 1, 4.0f});
        dlib::matrix<float, 0, 1> move(136);
        move = 0.001f;
        tree.leaf_values = {move, -move};
        file.forests = {{tree, tree}};
        file.anchors = {{30, 40}};
        file.deltas = {{dlib::vector<float, 2>(0.01f, 0), dlib::vector<float, 2>(0, 0.01f)}};
        return file;
    }

    std::string bytes() const
    {
        std::ostringstream out;
        dlib::serialize(version, out);
        dlib::serialize(mean, out);
        dlib::serialize(forests, out);
        dlib::serialize(anchors, out);
        dlib::serialize(deltas, out);
        return out.str();
    }
};

TEST(DlibBackend, ModelFilesThatLieAreRefusedWithTheirFault)
{
    // A shape predictor's file comes from the user's disk: one whose trees compare pixels it has
    // not got, or hang them on points it does not place, would be walked past its arrays.
    using Edit = std::function<void(PredictorFile&)>;
    const struct
    {
        const char* name;
        Edit edit;
        const char* says; // in the error; none for a file that is taken
    } cases[] = {
        {"a well-formed predictor", [](PredictorFile&) {}, nullptr},
        {"another version", [](PredictorFile& f) { f.version = 2; }, "unknown version 2"},
        {"five points", [](PredictorFile& f) { f.mean.set_size(10); }, "places 5 points"},
        {"no cascade", [](PredictorFile& f) { f.forests.clear(); }, "its cascades do not match"},
        {"a split past the feature pixels", [](PredictorFile& f) { f.forests[0][1].splits[0].idx2 = 2; },
         "a split compares no feature pixel"},
        {"a feature pixel on point 68", [](PredictorFile& f) { f.anchors[0][1] = 68; },
         "a feature pixel hangs on no point"},
        {"fewer offsets than feature pixels", [](PredictorFile& f) { f.deltas[0].pop_back(); },
         "its feature pixels do not match"},
        {"a tree of three leaves",
         [](PredictorFile& f) {
             for (auto& tree : f.forests[0])
                 tree.leaf_values.push_back(tree.leaf_values[0]);
         },
         "a tree is not full"},
        {"trees of two depths",
         [](PredictorFile& f) {
             auto& deeper = f.forests[0][1];
             deeper.splits.resize(3, deeper.splits[0]);
             deeper.leaf_values.resize(4, deeper.leaf_values[0]);
         },
         "its trees differ in depth"},
        {"a leaf of 67 points", [](PredictorFile& f) { f.forests[0][0].leaf_values[1].set_size(134); },
         "a leaf moves another number of points"},
        {"a leaf that is not a number",
         [](PredictorFile& f) { f.forests[0][0].leaf_values[0](7) = std::numeric_limits<float>::quiet_NaN(); },
         "a leaf is not finite"},
        {"an infinite threshold",
         [](PredictorFile& f) { f.forests[0][0].splits[0].thresh = std::numeric_limits<float>::infinity(); },
         "a split compares no feature pixel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PredictorFile file = PredictorFile::valid();
        c.edit(file);
        const std::string model = writeConfiguration("lying.dat", file.bytes());
        const std::string path = writeConfiguration("lying.task", "backend = dlib\nmodel = " + model + "\n");
        const mp_facemesh_config config{path.c_str(), 1, 0.5f, 0.75f, 1, 1};
        mp_handle handle = 0;
        const int result = library().facemeshCreate(&config, &handle);
        if (!c.says) {
            ASSERT_EQ(result, 0) << library().lastError();
            // Walked on a face, it places a shape, however wrong, and nothing else.
            const cv::Mat portrait = photograph("messi5.jpg");
            for (int frame = 0; !portrait.empty() && frame < DlibFace::kWholeSearch; ++frame)
                ASSERT_EQ(library().facemeshProcess(handle, portrait.data, portrait.cols, portrait.rows), 0);
        } else {
            EXPECT_NE(result, 0);
            const std::string said = library().lastError();
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        }
        if (handle)
            library().facemeshDestroy(handle);
    }
    // A file cut short anywhere is refused too.
    const std::string whole = PredictorFile::valid().bytes();
    for (const std::size_t length : {std::size_t(3), whole.size() / 3, whole.size() / 2, whole.size() - 5}) {
        SCOPED_TRACE(length);
        const std::string model = writeConfiguration("short.dat", whole.substr(0, length));
        const std::string path = writeConfiguration("short.task", "backend = dlib\nmodel = " + model + "\n");
        const mp_facemesh_config config{path.c_str(), 1, 0.5f, 0.75f, 1, 1};
        mp_handle handle = 0;
        EXPECT_NE(library().facemeshCreate(&config, &handle), 0);
        EXPECT_NE(std::string(library().lastError()).find("cannot read the shape predictor"), std::string::npos)
            << library().lastError();
        if (handle)
            library().facemeshDestroy(handle);
    }
}

} // namespace

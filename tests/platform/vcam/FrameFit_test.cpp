#include "vcam/FrameFit.h"

#include <gtest/gtest.h>

#include "platform/vcam/VCamPictures.h"

using namespace platform::vcam;
using namespace vcamtest;

namespace {

struct Sample
{
    double x, y;
    Colour colour;
};

struct FitCase
{
    const char* name;
    int width, height;
    Bands bands;
    FitOptions options;
    std::vector<Sample> samples;
};

const std::vector<Sample> kCorners = {
    {0.03, 0.03, kRed}, {0.97, 0.03, kGreen}, {0.03, 0.97, kBlue}, {0.97, 0.97, kYellow}};

class FrameFitTable : public ::testing::TestWithParam<FitCase>
{};

TEST_P(FrameFitTable, LaysTheBottomUpFrameIntoTheOutput)
{
    const FitCase& c = GetParam();
    const auto frame = bottomUp(quadrants(c.width, c.height, c.bands), c.width, c.height);
    FrameFitter fitter;
    const PictureView out = fitter.fit({frame.data(), c.width, c.height, c.width * 4, true}, c.options, 1920, 1080);
    ASSERT_EQ(out.width, 1920);
    ASSERT_EQ(out.height, 1080);
    for (const Sample& s : c.samples) {
        const int x = int(s.x * 1919), y = int(s.y * 1079);
        const int row = out.invert ? 1079 - y : y;
        const std::uint8_t* p = out.pixels + std::ptrdiff_t(row) * out.stride + x * 4;
        EXPECT_TRUE(near(p, s.colour)) << c.name << " at " << s.x << "," << s.y << ": " << int(p[2]) << "," << int(p[1])
                                       << "," << int(p[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameFitTable,
    ::testing::Values(
        FitCase{"same shape fills", 1280, 720, Bands::None, {1}, kCorners},
        FitCase{"output size passes", 1920, 1080, Bands::None, {1}, kCorners},
        // Fill crops what sticks out: the bands on the long sides are gone.
        FitCase{"wide fills, sides cut", 2560, 720, Bands::LeftRight, {1}, kCorners},
        FitCase{"tall fills, top cut", 720, 1280, Bands::TopBottom, {1}, kCorners},
        // Fit shows all of it, with black where the frame does not reach.
        FitCase{"wide fits",
                2560,
                720,
                Bands::LeftRight,
                {0},
                {{0.5, 0.05, kBlack}, {0.5, 0.95, kBlack}, {0.02, 0.5, kMagenta}, {0.3, 0.3, kRed}}},
        FitCase{"tall fits",
                720,
                1280,
                Bands::TopBottom,
                {0},
                {{0.05, 0.5, kBlack}, {0.95, 0.5, kBlack}, {0.5, 0.02, kMagenta}, {0.45, 0.3, kRed}}},
        FitCase{"wide stretches",
                2560,
                720,
                Bands::LeftRight,
                {2},
                {{0.02, 0.5, kMagenta}, {0.98, 0.5, kMagenta}, {0.3, 0.03, kRed}, {0.7, 0.97, kYellow}}},
        FitCase{"mirrored",
                1280,
                720,
                Bands::None,
                {1, true},
                {{0.03, 0.03, kGreen}, {0.97, 0.03, kRed}, {0.03, 0.97, kYellow}}},
        FitCase{"flipped", 1280, 720, Bands::None, {1, false, true}, {{0.03, 0.03, kBlue}, {0.97, 0.97, kGreen}}},
        FitCase{"flipped at output size",
                1920,
                1080,
                Bands::None,
                {1, false, true},
                {{0.03, 0.03, kBlue}, {0.97, 0.97, kGreen}}},
        // A quarter turn clockwise brings the lower left corner to the top left.
        FitCase{"turned",
                1280,
                720,
                Bands::None,
                {2, false, false, true},
                {{0.03, 0.03, kBlue}, {0.97, 0.03, kRed}, {0.97, 0.97, kGreen}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(FrameFit, AFrameOfTheOutputSizeIsShownWithoutACopy)
{
    const auto frame = quadrants(1920, 1080);
    FrameFitter fitter;
    const PictureView out = fitter.fit({frame.data(), 1920, 1080, 1920 * 4, true}, {}, 1920, 1080);
    EXPECT_EQ(out.pixels, frame.data());
    EXPECT_TRUE(out.invert);
}

TEST(FrameFit, NothingComesOfAnEmptyFrame)
{
    FrameFitter fitter;
    EXPECT_EQ(fitter.fit({nullptr, 0, 0, 0, true}, {}, 1920, 1080).pixels, nullptr);
}

} // namespace

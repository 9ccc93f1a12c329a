#include "camera/SyntheticCamera.h"
#include "camera/CaptureBackend.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace cam = platform::camera;
namespace syn = platform::camera::synthetic;
using platform::landmarks::kFiducials;

std::size_t slotOf(int index)
{
    for (std::size_t i = 0; i < kFiducials.size(); ++i) {
        if (kFiducials[i].index == index)
            return i;
    }
    return kFiducials.size();
}

// Where a dot of the layout lies in a picture, found by its colour: the mean of its pixels.
std::optional<syn::Point2> dotIn(const cam::Frame& frame, int index)
{
    const auto& colour = kFiducials[slotOf(index)].colour;
    double x = 0, y = 0;
    int count = 0;
    for (std::uint32_t row = 0; row < frame.format.height; ++row) {
        const std::uint8_t* line = frame.data + std::size_t(row) * frame.format.bytesPerLine;
        for (std::uint32_t column = 0; column < frame.format.width; ++column) {
            const std::uint8_t* pixel = line + column * 3;
            if (pixel[0] == colour.r && pixel[1] == colour.g && pixel[2] == colour.b) {
                x += column;
                y += row;
                ++count;
            }
        }
    }
    if (!count)
        return std::nullopt;
    return syn::Point2{float(x / count), float(y / count)};
}

// What each camera's own pictures show over its first 25 frames: how far the nose moves, how
// close the lids come and how far the lower lip travels.
struct Seen
{
    float noseTravel = 0;
    float narrowestLids = 1e9f;
    float widestLids = 0;
    float lipTravel = 0;
};

// Each named camera shows what its name says; there are those four and no others.
TEST(SyntheticCamera, EachCameraShowsWhatItsNameSays)
{
    struct Case
    {
        const char* id;
        bool turns, blinks, speaks;
    };
    const Case cases[] = {
        {"synthetic:face", false, false, false},
        {"synthetic:turn", true, false, false},
        {"synthetic:blink", false, true, false},
        {"synthetic:mouth", false, false, true},
    };
    auto backend = syn::makeBackend();
    std::vector<std::string> listed;
    for (const cam::DeviceInfo& device : backend->devices())
        listed.push_back(device.id);
    EXPECT_EQ(listed,
              (std::vector<std::string>{"synthetic:face", "synthetic:turn", "synthetic:blink", "synthetic:mouth"}));
    for (const char* unknown : {"synthetic:", "synthetic:other", "synthetic:Face"})
        EXPECT_FALSE(backend->open(unknown).has_value()) << unknown;

    // All four stream at once, so the wait is the one of 25 frames.
    struct Stream
    {
        std::unique_ptr<cam::Device> device;
        std::mutex mutex;
        std::vector<syn::Point2> nose, upperLid, lowerLid, lip;
    };
    std::vector<std::unique_ptr<Stream>> streams;
    for (const Case& c : cases) {
        auto opened = backend->open(c.id);
        ASSERT_TRUE(opened.has_value()) << c.id;
        auto& stream = *streams.emplace_back(std::make_unique<Stream>());
        stream.device = std::move(*opened);
        auto started = stream.device->start({V4L2_PIX_FMT_RGB24, 640, 480, {1, 30}},
                                            [&stream](const cam::Frame& frame) {
                                                const auto nose = dotIn(frame, 1), upper = dotIn(frame, 159),
                                                           lower = dotIn(frame, 145), lip = dotIn(frame, 14);
                                                std::lock_guard lock(stream.mutex);
                                                if (nose && upper && lower && lip && stream.nose.size() < 25) {
                                                    stream.nose.push_back(*nose);
                                                    stream.upperLid.push_back(*upper);
                                                    stream.lowerLid.push_back(*lower);
                                                    stream.lip.push_back(*lip);
                                                }
                                            },
                                            {});
        ASSERT_TRUE(started.has_value()) << c.id;
    }
    for (int i = 0; i < 300; ++i) {
        bool done = true;
        for (auto& stream : streams) {
            std::lock_guard lock(stream->mutex);
            done = done && stream->nose.size() >= 25;
        }
        if (done)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (std::size_t k = 0; k < streams.size(); ++k) {
        Stream& stream = *streams[k];
        stream.device->stop();
        const Case& c = cases[k];
        SCOPED_TRACE(c.id);
        ASSERT_GE(stream.nose.size(), 25u);
        Seen seen;
        for (std::size_t n = 0; n < stream.nose.size(); ++n) {
            seen.noseTravel = std::max(seen.noseTravel, std::abs(stream.nose[n].x - stream.nose[0].x));
            const float lids = std::abs(stream.lowerLid[n].y - stream.upperLid[n].y);
            seen.narrowestLids = std::min(seen.narrowestLids, lids);
            seen.widestLids = std::max(seen.widestLids, lids);
            seen.lipTravel = std::max(seen.lipTravel, std::abs(stream.lip[n].y - stream.lip[0].y));
        }
        EXPECT_EQ(seen.noseTravel > 5.0f, c.turns) << seen.noseTravel;
        EXPECT_GT(seen.widestLids, 10.0f);
        // A turning head also nods, which moves the lips; the others hold still but for their own part.
        if (c.turns)
            continue;
        // Lids that meet cover part of each other's dots: closed shows as less than half the gap.
        EXPECT_EQ(seen.narrowestLids < seen.widestLids / 2.0f, c.blinks) << seen.narrowestLids;
        EXPECT_EQ(seen.lipTravel > 10.0f, c.speaks) << seen.lipTravel;
    }
}

// The default back-end lists them after the hardware only when a run asks for them.
TEST(SyntheticCamera, TheDefaultListShowsThemOnlyWhenAsked)
{
    cam::setBackend(nullptr);
    const auto synthetic = [] {
        std::size_t count = 0;
        for (const cam::DeviceInfo& device : cam::backend().devices())
            count += device.id.rfind("synthetic:", 0) == 0;
        return count;
    };
    for (const char* value : {"", "0", "yes"}) {
        setenv("VIZA_SYNTHETIC_CAMERAS", value, 1);
        EXPECT_EQ(synthetic(), 0u) << value;
    }
    setenv("VIZA_SYNTHETIC_CAMERAS", "1", 1);
    const std::vector<cam::DeviceInfo> listed = cam::backend().devices();
    EXPECT_EQ(synthetic(), 4u);
    ASSERT_GE(listed.size(), 4u);
    EXPECT_EQ(listed.back().id, "synthetic:mouth");
    unsetenv("VIZA_SYNTHETIC_CAMERAS");
    EXPECT_EQ(synthetic(), 0u);
}

TEST(SyntheticCamera, AFrontalFaceIsCentredAndUpright)
{
    const auto points = syn::project(syn::poseAt(syn::Motion::Face, 0), 640, 480);
    const auto nose = points[slotOf(1)];
    EXPECT_NEAR(nose.x, 320.0f, 1e-3f);
    EXPECT_NEAR(nose.y, 240.0f, 1e-3f);
    EXPECT_LT(points[slotOf(10)].y, nose.y);  // forehead above
    EXPECT_GT(points[slotOf(152)].y, nose.y); // chin below
    EXPECT_LT(points[slotOf(33)].x, points[slotOf(263)].x);
}

TEST(SyntheticCamera, PosesMoveTheDotsAsNamed)
{
    // Turning: a positive yaw takes the nose to the viewer's right.
    bool turnedRight = false;
    for (std::uint64_t n = 0; n < 60; ++n) {
        const auto pose = syn::poseAt(syn::Motion::Turn, n);
        const auto nose = syn::project(pose, 640, 480)[slotOf(1)];
        if (pose.yawDegrees > 5.0f) {
            EXPECT_GT(nose.x, 320.0f) << n;
            turnedRight = true;
        }
    }
    EXPECT_TRUE(turnedRight);
    // Blinking: the lids meet in the middle of a blink and are apart between blinks.
    const auto closed = syn::project(syn::poseAt(syn::Motion::Blink, 4), 640, 480);
    const auto open = syn::project(syn::poseAt(syn::Motion::Blink, 30), 640, 480);
    EXPECT_LT(std::abs(closed[slotOf(159)].y - closed[slotOf(145)].y), 2.0f);
    EXPECT_GT(std::abs(open[slotOf(159)].y - open[slotOf(145)].y), 10.0f);
    // Speaking: the lower lip drops.
    const auto shut = syn::project(syn::poseAt(syn::Motion::Mouth, 0), 640, 480);
    const auto wide = syn::project(syn::poseAt(syn::Motion::Mouth, 22), 640, 480);
    EXPECT_GT(wide[slotOf(14)].y - shut[slotOf(14)].y, 15.0f);
}

TEST(SyntheticCamera, DrawsEachDotInItsColourAndTheFrameNumberOnTop)
{
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 720}}) {
        std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
        for (std::uint64_t number : {0ull, 1ull, 41ull, 0x80000001ull}) {
            syn::drawFrame(syn::Motion::Turn, number, width, height, rgb.data(), width * 3);
            EXPECT_EQ(syn::readFrameNumber(rgb.data(), width, height, width * 3, 3), std::uint32_t(number));
            const auto points = syn::project(syn::poseAt(syn::Motion::Turn, number), width, height);
            for (std::size_t i = 0; i < kFiducials.size(); ++i) {
                // Eyes and lids sit close; check the dots that stand alone.
                if (kFiducials[i].index == 468 || kFiducials[i].index == 473)
                    continue;
                const int x = int(points[i].x), y = int(points[i].y);
                const std::uint8_t* pixel = &rgb[(std::size_t(y) * width + x) * 3];
                EXPECT_EQ(pixel[0], kFiducials[i].colour.r) << kFiducials[i].index;
                EXPECT_EQ(pixel[1], kFiducials[i].colour.g) << kFiducials[i].index;
                EXPECT_EQ(pixel[2], kFiducials[i].colour.b) << kFiducials[i].index;
            }
        }
    }
}

TEST(SyntheticCamera, StreamsNumberedFramesInTheRequestedFormat)
{
    auto device = syn::makeBackend()->open("synthetic:face");
    ASSERT_TRUE(device.has_value());
    std::mutex mutex;
    std::vector<std::uint32_t> numbers;
    std::vector<std::uint64_t> sequences;
    auto format = (*device)->start(
        {V4L2_PIX_FMT_RGB24, 640, 480, {1, 30}},
        [&](const cam::Frame& frame) {
            std::lock_guard lock(mutex);
            sequences.push_back(frame.sequence);
            numbers.push_back(*syn::readFrameNumber(frame.data, 640, 480, int(frame.format.bytesPerLine), 3));
        },
        {});
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->bytesPerLine, 640u * 3);
    for (int i = 0; i < 100; ++i) {
        {
            std::lock_guard lock(mutex);
            if (numbers.size() >= 5)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    (*device)->stop();
    ASSERT_GE(numbers.size(), 5u);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i], i);
        EXPECT_EQ(sequences[i], i);
    }
    EXPECT_FALSE((*device)->start({V4L2_PIX_FMT_MJPEG, 640, 480, {1, 30}}, {}, {}).has_value());
}

} // namespace

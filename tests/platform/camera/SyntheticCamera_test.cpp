#include "camera/SyntheticCamera.h"
#include "camera/CaptureBackend.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <atomic>
#include <cstdlib>
#include <cmath>
#include <mutex>
#include <thread>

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

TEST(SyntheticCamera, NamesItsFourCameras)
{
    EXPECT_EQ(syn::motionOf("synthetic:face"), syn::Motion::Face);
    EXPECT_EQ(syn::motionOf("synthetic:turn"), syn::Motion::Turn);
    EXPECT_EQ(syn::motionOf("synthetic:blink"), syn::Motion::Blink);
    EXPECT_EQ(syn::motionOf("synthetic:mouth"), syn::Motion::Mouth);
    EXPECT_FALSE(syn::motionOf("synthetic:other"));
    EXPECT_EQ(syn::makeBackend()->devices().size(), 4u);
    EXPECT_FALSE(syn::makeBackend()->open("synthetic:").has_value());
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

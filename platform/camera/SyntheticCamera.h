#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "camera/CaptureBackend.h"
#include "landmarks/FiducialHead.h"
#include "landmarks/FiducialLayout.h"

// Cameras that need no hardware: a head seen by a pinhole camera, drawn as the coloured dots of
// the fiducial layout on black, at 30 frames per second. Ids: "synthetic:face" (a still face
// looking into the camera), "synthetic:turn" (the head turns, nods and tilts),
// "synthetic:blink" (the eyes blink every two seconds), "synthetic:mouth" (the mouth opens and
// closes). Every frame carries its number in a strip of 32 blocks along its top edge.
namespace platform::camera::synthetic {

enum class Motion { Face, Turn, Blink, Mouth };

std::optional<Motion> motionOf(const std::string& id);

using HeadPose = landmarks::HeadPose;

// The pose of frame `number` of a stream at 30 frames per second.
HeadPose poseAt(Motion motion, std::uint64_t number);

struct Point2 {
    float x = 0;
    float y = 0;
};

// Where each dot of the layout (in `kFiducials` order) lands in a width x height picture: the
// head 60 cm in front of a camera whose focal length is 0.9 of the picture width.
std::array<Point2, landmarks::kFiducials.size()> project(const HeadPose& pose, int width, int height);

// Draws frame `number` as 24-bit RGB (R, G, B in memory), rows top-down `stride` bytes apart.
void drawFrame(Motion motion, std::uint64_t number, int width, int height, std::uint8_t* rgb, int stride);
// The same for a pose of the caller's, with `number` in the strip.
void drawPose(const HeadPose& pose, std::uint64_t number, int width, int height, std::uint8_t* rgb, int stride);

// The frame-number strip: rows [0, stripHeight) hold 32 blocks, most significant bit first,
// white for 1 and black for 0.
int stripHeight(int height);
std::optional<std::uint32_t> readFrameNumber(const std::uint8_t* pixels, int width, int height, int stride,
                                             int bytesPerPixel);

// The synthetic cameras as a back-end of their own: lists the four ids, streams 24-bit RGB at
// 640 x 480 or 1280 x 720 and YUYV at 640 x 480.
std::shared_ptr<Backend> makeBackend();

} // namespace platform::camera::synthetic

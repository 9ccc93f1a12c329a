#pragma once

#include <cstdint>
#include <vector>

namespace platform::vcam {

// How a frame is laid into the device's picture.
struct FitOptions
{
    int fillMode = 1;
    bool mirror = false;
    bool flip = false;
    bool rotate90 = false;
};

// A 4-byte-a-pixel picture in memory; `invert` says its rows are stored bottom-up.
struct PictureView
{
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool invert = false;
};

// Fits frames of any size into an output picture of one size. Buffers are kept between frames,
// so a stream of frames of one size allocates nothing after the first.
class FrameFitter
{
public:
    // The frame laid into `width` x `height`, top-down. A frame that needs nothing but turning
    // upright is returned as a view of the frame itself, without a copy.
    PictureView fit(const PictureView& frame, const FitOptions& options, int width, int height);

private:
    std::vector<std::uint8_t> rotated;
    std::vector<std::uint8_t> scaled;
    std::vector<std::uint8_t> mirrored;
};

// 3-byte pixels (blue, green, red) as 4-byte ones with full alpha, into `out`.
PictureView expandRgb24(const std::uint8_t* pixels, int width, int height, int stride, bool bottomUp,
                        std::vector<std::uint8_t>& out);

} // namespace platform::vcam

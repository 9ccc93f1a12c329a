#include "vcam/FrameFit.h"

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/rotate_argb.h>
#include <libyuv/scale_argb.h>

#include <algorithm>

namespace platform::vcam {
namespace {

std::uint8_t* sized(std::vector<std::uint8_t>& buffer, int width, int height)
{
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (buffer.size() < bytes)
        buffer.resize(bytes);
    return buffer.data();
}

// libyuv reads a picture bottom-up when given a negative height.
int signedHeight(const PictureView& view)
{
    return view.invert ? -view.height : view.height;
}

} // namespace

PictureView FrameFitter::fit(const PictureView& frame, const FitOptions& options, int width, int height)
{
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || width <= 0 || height <= 0)
        return {};
    PictureView source = frame;
    if (options.flip)
        source.invert = !source.invert;

    if (options.rotate90) {
        std::uint8_t* out = sized(rotated, source.height, source.width);
        libyuv::ARGBRotate(source.pixels, source.stride, out, source.height * 4, source.width, signedHeight(source),
                           libyuv::kRotate90);
        source = {out, source.height, source.width, source.height * 4, false};
    }

    // The part of the frame that is shown, and where it lands in the output.
    int cropX = 0, cropY = 0, cropW = source.width, cropH = source.height;
    int placeX = 0, placeY = 0, placeW = width, placeH = height;
    const std::int64_t frameByOutput = std::int64_t(source.width) * height;
    const std::int64_t outputByFrame = std::int64_t(width) * source.height;
    if (options.fillMode == 1) {
        if (frameByOutput > outputByFrame) {
            cropW = std::max<int>(1, int(outputByFrame / height));
            cropX = (source.width - cropW) / 2;
        } else if (frameByOutput < outputByFrame) {
            cropH = std::max<int>(1, int(frameByOutput / width));
            cropY = (source.height - cropH) / 2;
        }
    } else if (options.fillMode == 0) {
        if (frameByOutput > outputByFrame) {
            placeH = std::max<int>(1, int(std::int64_t(width) * source.height / source.width));
            placeY = (height - placeH) / 2;
        } else if (frameByOutput < outputByFrame) {
            placeW = std::max<int>(1, int(std::int64_t(height) * source.width / source.height));
            placeX = (width - placeW) / 2;
        }
    }

    const bool whole = cropW == source.width && cropH == source.height;
    const bool placedWhole = placeW == width && placeH == height;
    if (whole && placedWhole && source.width == width && source.height == height && !options.mirror)
        return source;

    // A crop of a bottom-up picture counts its rows from the last stored one.
    const int firstRow = source.invert ? source.height - cropY - cropH : cropY;
    const std::uint8_t* cropStart = source.pixels + std::ptrdiff_t(firstRow) * source.stride + cropX * 4;
    std::uint8_t* out = sized(scaled, width, height);
    if (!placedWhole)
        std::fill_n(out, std::size_t(width) * height * 4, std::uint8_t(0));
    std::uint8_t* place = out + (std::ptrdiff_t(placeY) * width + placeX) * 4;
    libyuv::ARGBScale(cropStart, source.stride, cropW, source.invert ? -cropH : cropH, place, width * 4, placeW, placeH,
                      libyuv::kFilterBilinear);
    PictureView result{out, width, height, width * 4, false};
    if (options.mirror) {
        std::uint8_t* flipped = sized(mirrored, width, height);
        libyuv::ARGBMirror(out, width * 4, flipped, width * 4, width, height);
        result.pixels = flipped;
    }
    return result;
}

PictureView expandRgb24(const std::uint8_t* pixels, int width, int height, int stride, bool bottomUp,
                        std::vector<std::uint8_t>& out)
{
    if (!pixels || width <= 0 || height <= 0)
        return {};
    std::uint8_t* target = sized(out, width, height);
    libyuv::RGB24ToARGB(pixels, stride ? stride : width * 3, target, width * 4, width, height);
    return {target, width, height, width * 4, bottomUp};
}

} // namespace platform::vcam

#include "vcam/DeviceRenderer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace platform::vcam {
namespace {

constexpr int kMaxDimension = 16384;

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

} // namespace

bool readBmp(const std::string& path, std::vector<std::uint8_t>& pixels, int& width, int& height)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::uint32_t offset = le32(&bytes[10]);
    const std::uint32_t headerSize = le32(&bytes[14]);
    if (headerSize < 40)
        return false;
    const auto w = std::int32_t(le32(&bytes[18]));
    const auto h = std::int32_t(le32(&bytes[22]));
    const std::uint16_t bits = le16(&bytes[28]);
    const std::uint32_t compression = le32(&bytes[30]);
    const bool bitfields32 = compression == 3 && bits == 32;
    if ((compression != 0 && !bitfields32) || (bits != 24 && bits != 32))
        return false;
    const std::int64_t rows = h < 0 ? -std::int64_t(h) : h;
    if (w <= 0 || w > kMaxDimension || rows <= 0 || rows > kMaxDimension)
        return false;
    const std::size_t stride = (std::size_t(w) * bits / 8 + 3) & ~std::size_t(3);
    if (offset > bytes.size() || stride * std::size_t(rows) > bytes.size() - offset)
        return false;
    width = w;
    height = int(rows);
    pixels.assign(std::size_t(width) * height * 4, 0);
    const int step = bits / 8;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up unless the height is negative.
        const int stored = h > 0 ? height - 1 - y : y;
        const std::uint8_t* in = &bytes[offset + std::size_t(stored) * stride];
        std::uint8_t* out = &pixels[std::size_t(y) * width * 4];
        for (int x = 0; x < width; ++x, in += step, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    }
    return true;
}

DeviceRenderer::DeviceRenderer(LogSink log, IdleOptions idleOptions)
    : sink(std::move(log)),
      idle(idleOptions)
{
    idleThread = std::thread([this] { idleLoop(); });
}

DeviceRenderer::~DeviceRenderer()
{
    stopIdle();
}

void DeviceRenderer::stopIdle()
{
    {
        const std::lock_guard guard(lock);
        stopping = true;
    }
    wake.notify_all();
    if (idleThread.joinable())
        idleThread.join();
}

void DeviceRenderer::log(const std::string& line) const
{
    if (sink)
        sink(line);
    else
        std::cerr << line << '\n';
}

int DeviceRenderer::SetOutputFormat(int width, int height, int fps, int, int)
{
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension || fps <= 0 || fps > 240)
        return kFailed;
    const std::lock_guard guard(lock);
    const int result = configure(width, height, fps);
    configured = result >= 0;
    if (configured) {
        outputWidth = width;
        outputHeight = height;
        framesPerSecond = fps;
    }
    return result;
}

int DeviceRenderer::SetFillMode(int mode)
{
    if (mode < 0 || mode > 2)
        return kFailed;
    const std::lock_guard guard(lock);
    options.fillMode = mode;
    return kOk;
}

int DeviceRenderer::SetMirror(int on)
{
    const std::lock_guard guard(lock);
    options.mirror = on != 0;
    return kOk;
}

int DeviceRenderer::SetFlip(int on)
{
    const std::lock_guard guard(lock);
    options.flip = on != 0;
    return kOk;
}

int DeviceRenderer::SetRotate90(int on)
{
    const std::lock_guard guard(lock);
    options.rotate90 = on != 0;
    return kOk;
}

int DeviceRenderer::SendRgb24Frame(const std::uint8_t* pixels, int width, int height, int stride)
{
    const std::lock_guard guard(lock);
    if (!pixels && width == 0 && height == 0) {
        // The live picture ends: the idle picture from now on.
        everLive = false;
        showIdle();
        return kOk;
    }
    if (!pixels || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension || stride < 0 ||
        (stride && stride < width * 3))
        return kFailed;
    return sendFrame(expandRgb24(pixels, width, height, stride, true, expanded));
}

int DeviceRenderer::SendRgb32Frame(const std::uint8_t* pixels, int width, int height, int stride)
{
    if (!pixels || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension || stride < 0 ||
        (stride && stride < width * 4))
        return kFailed;
    const std::lock_guard guard(lock);
    return sendFrame({pixels, width, height, stride ? stride : width * 4, true});
}

int DeviceRenderer::sendFrame(const PictureView& frame)
{
    if (!configured)
        return kFailed;
    const PictureView fitted = fitter.fit(frame, options, outputWidth, outputHeight);
    lastLive = std::chrono::steady_clock::now();
    everLive = true;
    return show(fitted, true);
}

int DeviceRenderer::SetIdlePicture(const std::string& path)
{
    if (path.size() > kMaxIdlePicturePath)
        return kFailed;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    if (!readBmp(path, pixels, width, height)) {
        log("[VCam] The idle picture " + path + " is no BMP the device can show.");
        return kFailed;
    }
    const std::lock_guard guard(lock);
    idlePicture = std::move(pixels);
    idleWidth = width;
    idleHeight = height;
    if (!everLive)
        showIdle();
    return kOk;
}

void DeviceRenderer::showIdle()
{
    if (!configured || idlePicture.empty())
        return;
    FitOptions fill;
    const PictureView fitted = idleFitter.fit({idlePicture.data(), idleWidth, idleHeight, idleWidth * 4, false}, fill,
                                              outputWidth, outputHeight);
    show(fitted, false);
}

void DeviceRenderer::idleLoop()
{
    std::unique_lock guard(lock);
    while (!stopping) {
        const auto interval = std::chrono::milliseconds(1000 / std::max(1, framesPerSecond));
        wake.wait_for(guard, interval, [this] { return stopping; });
        if (stopping || !idle.refresh)
            continue;
        const auto quiet = std::chrono::steady_clock::now() - lastLive;
        if (!everLive || quiet >= std::chrono::milliseconds(idle.afterMs))
            showIdle();
    }
}

} // namespace platform::vcam

#include "camera/SyntheticCamera.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace platform::camera::synthetic {
namespace {

using landmarks::kFiducials;

constexpr int kNumberBits = 32;
constexpr double kFps = 30.0;

struct Named {
    const char* id;
    const char* description;
    Motion motion;
};
constexpr Named kCameras[] = {
    {"synthetic:face", "Synthetic face", Motion::Face},
    {"synthetic:turn", "Synthetic face, turning", Motion::Turn},
    {"synthetic:blink", "Synthetic face, blinking", Motion::Blink},
    {"synthetic:mouth", "Synthetic face, speaking", Motion::Mouth},
};

void fillDot(std::uint8_t* rgb, int width, int height, int stride, Point2 centre, float radius,
             landmarks::Rgb colour)
{
    const int x0 = std::max(0, int(std::floor(centre.x - radius)));
    const int x1 = std::min(width - 1, int(std::ceil(centre.x + radius)));
    const int y0 = std::max(stripHeight(height), int(std::floor(centre.y - radius)));
    const int y1 = std::min(height - 1, int(std::ceil(centre.y + radius)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = float(x) + 0.5f - centre.x;
            const float dy = float(y) + 0.5f - centre.y;
            if (dx * dx + dy * dy > radius * radius)
                continue;
            std::uint8_t* pixel = rgb + std::size_t(y) * stride + std::size_t(x) * 3;
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
        }
    }
}

std::uint8_t clampByte(int value) { return std::uint8_t(std::clamp(value, 0, 255)); }

// Limited-range BT.601, the way webcams encode.
void rgbToYuyv(const std::uint8_t* rgb, int width, int height, std::uint8_t* yuyv, int stride)
{
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = rgb + std::size_t(y) * width * 3;
        std::uint8_t* out = yuyv + std::size_t(y) * stride;
        for (int x = 0; x < width; x += 2) {
            int sumU = 0, sumV = 0;
            for (int k = 0; k < 2; ++k) {
                const int r = in[(x + k) * 3], g = in[(x + k) * 3 + 1], b = in[(x + k) * 3 + 2];
                out[x * 2 + k * 2] = clampByte(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
                sumU += ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
                sumV += ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
            }
            out[x * 2 + 1] = clampByte(sumU / 2);
            out[x * 2 + 3] = clampByte(sumV / 2);
        }
    }
}

class SyntheticDevice final : public Device {
public:
    SyntheticDevice(DeviceInfo info, Motion motion) : m_info(std::move(info)), m_motion(motion) {}
    ~SyntheticDevice() override { stop(); }

    const DeviceInfo& info() const override { return m_info; }

    std::vector<FormatCaps> formats() override
    {
        const std::vector<FrameInterval> rate{{1, 30}};
        return {{V4L2_PIX_FMT_RGB24, 640, 480, rate},
                {V4L2_PIX_FMT_RGB24, 1280, 720, rate},
                {V4L2_PIX_FMT_YUYV, 640, 480, rate}};
    }

    std::expected<StreamFormat, std::string> start(const StreamRequest& request, FrameCallback onFrame,
                                                   LostCallback) override
    {
        stop();
        bool offered = false;
        for (const FormatCaps& caps : formats())
            offered |= caps.fourcc == request.fourcc && caps.width == request.width && caps.height == request.height;
        if (!offered)
            return std::unexpected("the synthetic camera offers no " + fourccText(request.fourcc) + " " +
                                   std::to_string(request.width) + "x" + std::to_string(request.height));
        StreamFormat format{request.fourcc, request.width, request.height, 0, 0};
        format.bytesPerLine = request.width * (request.fourcc == V4L2_PIX_FMT_YUYV ? 2 : 3);
        format.sizeImage = format.bytesPerLine * request.height;
        m_stopRequested = false;
        m_thread = std::thread([this, format, onFrame = std::move(onFrame)] { stream(format, onFrame); });
        return format;
    }

    void stop() override
    {
        if (!m_thread.joinable())
            return;
        m_stopRequested = true;
        m_thread.join();
    }

    bool isStreaming() const override { return m_thread.joinable(); }

private:
    void stream(const StreamFormat& format, const FrameCallback& onFrame)
    {
        const int width = int(format.width), height = int(format.height);
        std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
        std::vector<std::uint8_t> packed(format.fourcc == V4L2_PIX_FMT_YUYV ? format.sizeImage : 0);
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / kFps));
        auto due = std::chrono::steady_clock::now();
        for (std::uint64_t number = 0; !m_stopRequested; ++number) {
            drawFrame(m_motion, number, width, height, rgb.data(), width * 3);
            Frame frame;
            frame.format = format;
            frame.sequence = number;
            if (packed.empty()) {
                frame.data = rgb.data();
                frame.size = rgb.size();
            } else {
                rgbToYuyv(rgb.data(), width, height, packed.data(), int(format.bytesPerLine));
                frame.data = packed.data();
                frame.size = packed.size();
            }
            if (onFrame)
                onFrame(frame);
            due += period;
            // Short sleeps, so a stop request is seen quickly.
            while (!m_stopRequested && std::chrono::steady_clock::now() < due)
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                    due - std::chrono::steady_clock::now(), std::chrono::milliseconds(10)));
        }
    }

    DeviceInfo m_info;
    Motion m_motion;
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
};

class SyntheticBackend final : public Backend {
public:
    std::vector<DeviceInfo> devices() override
    {
        std::vector<DeviceInfo> result;
        for (const Named& camera : kCameras)
            result.push_back({.id = camera.id, .description = camera.description, .unavailable = {}});
        return result;
    }

    std::expected<std::unique_ptr<Device>, std::string> open(const std::string& id) override
    {
        for (const Named& camera : kCameras) {
            if (id == camera.id)
                return std::make_unique<SyntheticDevice>(
                    DeviceInfo{.id = camera.id, .description = camera.description, .unavailable = {}}, camera.motion);
        }
        return std::unexpected("no synthetic camera has the id \"" + id + "\"");
    }
};

} // namespace

std::optional<Motion> motionOf(const std::string& id)
{
    for (const Named& camera : kCameras) {
        if (id == camera.id)
            return camera.motion;
    }
    return std::nullopt;
}

HeadPose poseAt(Motion motion, std::uint64_t number)
{
    const double t = double(number) / kFps;
    constexpr double tau = 2.0 * std::numbers::pi;
    HeadPose pose;
    switch (motion) {
    case Motion::Face:
        break;
    case Motion::Turn:
        pose.yawDegrees = float(25.0 * std::sin(tau * t / 4.0));
        pose.pitchDegrees = float(12.0 * std::sin(tau * t / 3.0));
        pose.rollDegrees = float(10.0 * std::sin(tau * t / 5.0));
        break;
    case Motion::Blink: {
        // A blink of 0.3 s every 2 s: the lids close and open again linearly.
        const double phase = std::fmod(t, 2.0);
        if (phase < 0.3)
            pose.eyeOpening = float(std::abs(phase - 0.15) / 0.15);
        break;
    }
    case Motion::Mouth:
        pose.mouthOpening = float(0.5 - 0.5 * std::cos(tau * t / 1.5));
        break;
    }
    return pose;
}

std::array<Point2, kFiducials.size()> project(const HeadPose& pose, int width, int height)
{
    std::array<Point2, kFiducials.size()> points{};
    const auto projected = landmarks::projectHead(pose, width, height);
    for (std::size_t i = 0; i < kFiducials.size(); ++i)
        points[i] = {projected[i].x, projected[i].y};
    return points;
}

int stripHeight(int height) { return std::max(4, height / 60); }

void drawFrame(Motion motion, std::uint64_t number, int width, int height, std::uint8_t* rgb, int stride)
{
    drawPose(poseAt(motion, number), number, width, height, rgb, stride);
}

void drawPose(const HeadPose& pose, std::uint64_t number, int width, int height, std::uint8_t* rgb, int stride)
{
    if (width <= 0 || height <= 0)
        return;
    for (int y = 0; y < height; ++y)
        std::fill_n(rgb + std::size_t(y) * stride, std::size_t(width) * 3, std::uint8_t(0));
    const int strip = std::min(stripHeight(height), height);
    const std::uint32_t value = std::uint32_t(number);
    for (int bit = 0; bit < kNumberBits; ++bit) {
        if (!((value >> (kNumberBits - 1 - bit)) & 1u))
            continue;
        const int x0 = bit * width / kNumberBits, x1 = (bit + 1) * width / kNumberBits;
        for (int y = 0; y < strip; ++y)
            std::fill_n(rgb + std::size_t(y) * stride + std::size_t(x0) * 3, std::size_t(x1 - x0) * 3,
                        std::uint8_t(255));
    }
    const float radius = landmarks::kDotRadiusAt640 * float(width) / 640.0f;
    const auto points = project(pose, width, height);
    for (std::size_t i = 0; i < kFiducials.size(); ++i)
        fillDot(rgb, width, height, stride, points[i], radius, kFiducials[i].colour);
}

std::optional<std::uint32_t> readFrameNumber(const std::uint8_t* pixels, int width, int height, int stride,
                                             int bytesPerPixel)
{
    if (!pixels || width < kNumberBits || height < 1 || bytesPerPixel < 1)
        return std::nullopt;
    const int y = std::min(stripHeight(height), height) / 2;
    std::uint32_t value = 0;
    for (int bit = 0; bit < kNumberBits; ++bit) {
        const int x = (2 * bit + 1) * width / (2 * kNumberBits);
        const std::uint8_t* pixel = pixels + std::size_t(y) * stride + std::size_t(x) * bytesPerPixel;
        // The second byte is green in RGB, BGR and the 32-bit layouts alike.
        const int level = bytesPerPixel >= 3 ? pixel[1] : pixel[0];
        value = value << 1 | (level >= 128 ? 1u : 0u);
    }
    return value;
}

std::shared_ptr<Backend> makeBackend() { return std::make_shared<SyntheticBackend>(); }

} // namespace platform::camera::synthetic

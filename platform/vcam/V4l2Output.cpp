#include "vcam/V4l2Output.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <libyuv/convert_from_argb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace platform::vcam {
namespace {

constexpr int kMaxNodes = 64;

int kernelOpen(void*, const char* path, int flags)
{
    return ::open(path, flags);
}
int kernelIoctl(void*, int fd, unsigned long request, void* argument)
{
    return ::ioctl(fd, request, argument);
}
ssize_t kernelWrite(void*, int fd, const void* bytes, size_t count)
{
    return ::write(fd, bytes, count);
}
int kernelClose(void*, int fd)
{
    return ::close(fd);
}

std::string errnoText()
{
    return std::to_string(errno) + " (" + std::strerror(errno) + ")";
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string fixedText(const __u8* bytes, std::size_t size)
{
    const auto* begin = reinterpret_cast<const char*>(bytes);
    return std::string(begin, strnlen(begin, size));
}

struct Node
{
    std::string path;
    std::string card;
};

// Video nodes in the order of their numbers, so "the first node" means the same on every run.
std::vector<std::string> videoNodes(const std::string& root)
{
    std::vector<std::pair<int, std::string>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) != 0 || name.size() == 5 || name.size() > 8)
            continue;
        if (!std::all_of(name.begin() + 5, name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        found.emplace_back(std::stoi(name.substr(5)), entry.path().string());
        if (found.size() >= kMaxNodes)
            break;
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

class V4l2Renderer final : public DeviceRenderer
{
public:
    V4l2Renderer(V4l2OutputOptions options, LogSink log, std::vector<Node> nodes)
        : DeviceRenderer(std::move(log), options.idle),
          calls(options.syscalls),
          nodes(std::move(nodes))
    {}

    ~V4l2Renderer() override
    {
        stopIdle();
        if (fd >= 0)
            calls.close(calls.context, fd);
    }

    int SelectDevice(const std::string& name) override
    {
        const std::lock_guard guard(lock);
        const std::string wanted = lower(name);
        const auto match =
            std::find_if(nodes.begin(), nodes.end(), [&](const Node& node) { return lower(node.card) == wanted; });
        // Like the kit, a name that no device has leaves the first device connected.
        const Node& chosen = match != nodes.end() ? *match : nodes.front();
        if (chosen.path != openPath) {
            if (fd >= 0)
                calls.close(calls.context, fd);
            fd = calls.open(calls.context, chosen.path.c_str(), O_RDWR | O_CLOEXEC);
            openPath = fd >= 0 ? chosen.path : std::string();
            if (fd < 0)
                log("[VCam] Cannot open " + chosen.path + ": " + errnoText());
        }
        return match != nodes.end() && fd >= 0 ? kOk : kFailed;
    }

    int SetDeviceName(const std::string& name) override
    {
        log("[VCam] A loopback device cannot be renamed while it runs; give it the name \"" + name +
            "\" when the module is loaded (card_label).");
        return kFailed;
    }

    std::string selectedPath() const { return openPath; }

protected:
    int configure(int width, int height, int fps) override
    {
        if (fd < 0)
            return kFailed;
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
        format.fmt.pix.width = std::uint32_t(width);
        format.fmt.pix.height = std::uint32_t(height);
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
        format.fmt.pix.field = V4L2_FIELD_NONE;
        format.fmt.pix.bytesperline = std::uint32_t(width) * 2;
        format.fmt.pix.sizeimage = std::uint32_t(width) * std::uint32_t(height) * 2;
        format.fmt.pix.colorspace = V4L2_COLORSPACE_SRGB;
        if (calls.ioctl(calls.context, fd, VIDIOC_S_FMT, &format) < 0) {
            log("[VCam] VIDIOC_S_FMT on " + openPath + " failed: " + errnoText());
            return kFailed;
        }
        if (format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV || format.fmt.pix.width != std::uint32_t(width) ||
            format.fmt.pix.height != std::uint32_t(height)) {
            log("[VCam] " + openPath + " does not take YUYV pictures of that size.");
            return kFailed;
        }
        v4l2_streamparm parameters{};
        parameters.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
        parameters.parm.output.timeperframe.numerator = 1;
        parameters.parm.output.timeperframe.denominator = std::uint32_t(fps);
        if (calls.ioctl(calls.context, fd, VIDIOC_S_PARM, &parameters) < 0)
            log("[VCam] VIDIOC_S_PARM on " + openPath + " failed: " + errnoText());
        yuyv.assign(std::size_t(width) * height * 2, 0);
        return kOk;
    }

    int show(const PictureView& picture, bool) override
    {
        if (fd < 0 || !picture.pixels || yuyv.empty())
            return kFailed;
        const int width = picture.width, height = picture.height;
        libyuv::ARGBToYUY2(picture.pixels, picture.stride, yuyv.data(), width * 2, width,
                           picture.invert ? -height : height);
        std::size_t done = 0;
        while (done < yuyv.size()) {
            const ssize_t written = calls.write(calls.context, fd, yuyv.data() + done, yuyv.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                if (!writeFailed)
                    log("[VCam] Writing to " + openPath + " failed: " + errnoText());
                writeFailed = true;
                return kFailed;
            }
            done += std::size_t(written);
        }
        writeFailed = false;
        return kOk;
    }

private:
    V4l2OutputSyscalls calls;
    std::vector<Node> nodes;
    int fd = -1;
    std::string openPath;
    std::vector<std::uint8_t> yuyv;
    bool writeFailed = false;
};

} // namespace

const V4l2OutputSyscalls& kernelOutputSyscalls()
{
    static const V4l2OutputSyscalls calls{nullptr, kernelOpen, kernelIoctl, kernelWrite, kernelClose};
    return calls;
}

Binding bindV4l2Loopback(V4l2OutputOptions options, LogSink log)
{
    bool loopback = false;
    std::vector<Node> outputs;
    const V4l2OutputSyscalls& calls = options.syscalls;
    for (const std::string& path : videoNodes(options.deviceRoot)) {
        const int fd = calls.open(calls.context, path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability capability{};
        const bool known = calls.ioctl(calls.context, fd, VIDIOC_QUERYCAP, &capability) >= 0;
        calls.close(calls.context, fd);
        if (!known || fixedText(capability.driver, sizeof capability.driver) != "v4l2loopback")
            continue;
        loopback = true;
        const std::uint32_t caps =
            capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps : capability.capabilities;
        if (caps & V4L2_CAP_VIDEO_OUTPUT)
            outputs.push_back({path, fixedText(capability.card, sizeof capability.card)});
    }
    // The back-end is part of the program and always there; what a machine may lack is the
    // loopback driver (no node of it) or an output node of it.
    if (!loopback || outputs.empty())
        return {Binding::Status::DriverMissing, nullptr};
    return {Binding::Status::Bound,
            std::make_shared<V4l2Renderer>(std::move(options), std::move(log), std::move(outputs))};
}

} // namespace platform::vcam

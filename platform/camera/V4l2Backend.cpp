#include "camera/V4l2Backend.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

namespace platform::camera {
namespace {

// Bounds on what a driver may tell us; real capture devices stay far inside them.
constexpr std::uint32_t kMaxDimension = 16384;
constexpr std::uint32_t kMaxFormats = 64;
constexpr std::uint32_t kMaxSizes = 256;
constexpr std::uint32_t kMaxIntervals = 64;
constexpr std::uint32_t kMaxDevices = 64;
constexpr std::uint32_t kBufferCount = 4;
constexpr std::uint32_t kMaxBuffers = 32;
constexpr std::size_t kMaxBufferLength = std::size_t(256) << 20;

std::string errnoText(int error)
{
    return "errno " + std::to_string(error) + " (" + std::strerror(error) + ")";
}

const char* requestName(unsigned long request)
{
    switch (request) {
    case VIDIOC_QUERYCAP: return "VIDIOC_QUERYCAP";
    case VIDIOC_ENUM_FMT: return "VIDIOC_ENUM_FMT";
    case VIDIOC_ENUM_FRAMESIZES: return "VIDIOC_ENUM_FRAMESIZES";
    case VIDIOC_ENUM_FRAMEINTERVALS: return "VIDIOC_ENUM_FRAMEINTERVALS";
    case VIDIOC_S_FMT: return "VIDIOC_S_FMT";
    case VIDIOC_S_PARM: return "VIDIOC_S_PARM";
    case VIDIOC_REQBUFS: return "VIDIOC_REQBUFS";
    case VIDIOC_QUERYBUF: return "VIDIOC_QUERYBUF";
    case VIDIOC_QBUF: return "VIDIOC_QBUF";
    case VIDIOC_DQBUF: return "VIDIOC_DQBUF";
    case VIDIOC_STREAMON: return "VIDIOC_STREAMON";
    case VIDIOC_STREAMOFF: return "VIDIOC_STREAMOFF";
    default: return "ioctl";
    }
}

int kernelOpen(void*, const char* path, int flags) { return ::open(path, flags); }
int kernelIoctl(void*, int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); }
void* kernelMmap(void*, void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return ::mmap(address, length, protection, flags, fd, offset);
}
int kernelMunmap(void*, void* address, size_t length) { return ::munmap(address, length); }
int kernelPoll(void*, struct pollfd* fds, nfds_t count, int timeoutMs) { return ::poll(fds, count, timeoutMs); }
int kernelClose(void*, int fd) { return ::close(fd); }

bool isCompressed(std::uint32_t code)
{
    return code == V4L2_PIX_FMT_MJPEG || code == V4L2_PIX_FMT_JPEG;
}

// Bytes per pixel of the first plane of the packed and semi-planar formats we may read.
std::uint32_t minimumBytesPerPixel(std::uint32_t code)
{
    switch (code) {
    case V4L2_PIX_FMT_ABGR32:
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_ARGB32:
    case V4L2_PIX_FMT_XRGB32:
    case V4L2_PIX_FMT_BGR32:
    case V4L2_PIX_FMT_RGB32:
        return 4;
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
        return 3;
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_RGB565:
    case V4L2_PIX_FMT_RGB555:
        return 2;
    default:
        return 1;
    }
}

// Lines of a frame counted in first-plane lines (the chroma plane of 4:2:0 adds half as many).
std::uint64_t frameBytes(std::uint32_t code, std::uint32_t bytesPerLine, std::uint32_t height)
{
    switch (code) {
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_NV21:
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
        return std::uint64_t(bytesPerLine) * height + std::uint64_t(bytesPerLine) * ((height + 1) / 2);
    default:
        return std::uint64_t(bytesPerLine) * height;
    }
}

bool needsEvenWidth(std::uint32_t code)
{
    switch (code) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_NV21:
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
        return true;
    default:
        return false;
    }
}

bool validDimension(std::uint32_t value) { return value >= 1 && value <= kMaxDimension; }

std::string cardName(const v4l2_capability& caps)
{
    const auto* card = reinterpret_cast<const char*>(caps.card);
    return std::string(card, strnlen(card, sizeof caps.card));
}

// One line of a sysfs attribute, or nothing when the file cannot be read.
std::string sysfsLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    return line;
}

// Why a node that cannot be opened is of no use now, in words a person can act on.
std::string openRefusal(int error, const std::string& node)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "no permission for " + node + ": add yourself to the video group";
    case EBUSY:
        return node + " is in use by another program";
    default:
        return "cannot open " + node + ": " + errnoText(error);
    }
}

bool isCaptureNode(const v4l2_capability& caps)
{
    const std::uint32_t own = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return (own & V4L2_CAP_VIDEO_CAPTURE) && (own & V4L2_CAP_STREAMING);
}

class Kernel {
public:
    explicit Kernel(const V4l2Syscalls& calls) : m_calls(calls) {}

    int open(const std::string& path) const
    {
        return m_calls.open(m_calls.context, path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    // An ioctl retried on interruption; errno holds the reason of a failure.
    int ioctl(int fd, unsigned long request, void* argument) const
    {
        int result;
        do {
            errno = 0;
            result = m_calls.ioctl(m_calls.context, fd, request, argument);
        } while (result < 0 && errno == EINTR);
        return result;
    }
    void* mmap(size_t length, int fd, off_t offset) const
    {
        return m_calls.mmap(m_calls.context, nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
    }
    int munmap(void* address, size_t length) const { return m_calls.munmap(m_calls.context, address, length); }
    int poll(struct pollfd* fds, nfds_t count, int timeoutMs) const
    {
        return m_calls.poll(m_calls.context, fds, count, timeoutMs);
    }
    int close(int fd) const { return m_calls.close(m_calls.context, fd); }

    std::string failure(unsigned long request) const
    {
        return std::string("ioctl(") + requestName(request) + ") failed: " + errnoText(errno);
    }

private:
    V4l2Syscalls m_calls;
};

// Reads the capabilities of an open node; the descriptor is closed on refusal.
std::expected<v4l2_capability, std::string> captureCapabilities(const Kernel& kernel, int fd, const std::string& path)
{
    v4l2_capability caps{};
    if (kernel.ioctl(fd, VIDIOC_QUERYCAP, &caps) < 0) {
        std::string reason = kernel.failure(VIDIOC_QUERYCAP);
        kernel.close(fd);
        return std::unexpected(reason);
    }
    if (!isCaptureNode(caps)) {
        kernel.close(fd);
        return std::unexpected(path + " is not a streaming video capture node");
    }
    return caps;
}

// Opens a node and reads its capabilities; the descriptor is closed on refusal.
std::expected<std::pair<int, v4l2_capability>, std::string> openCaptureNode(const Kernel& kernel,
                                                                            const std::string& path)
{
    const int fd = kernel.open(path);
    if (fd < 0)
        return std::unexpected("open(" + path + ") failed: " + errnoText(errno));
    auto caps = captureCapabilities(kernel, fd, path);
    if (!caps)
        return std::unexpected(caps.error());
    return std::pair{fd, *caps};
}

class V4l2Device final : public Device {
public:
    V4l2Device(const V4l2Options& options, int fd, DeviceInfo info)
        : m_kernel(options.syscalls), m_pollTimeoutMs(options.pollTimeoutMs), m_fd(fd), m_info(std::move(info))
    {
    }

    ~V4l2Device() override
    {
        stop();
        m_kernel.close(m_fd);
    }

    const DeviceInfo& info() const override { return m_info; }

    std::vector<FormatCaps> formats() override
    {
        std::vector<FormatCaps> result;
        for (std::uint32_t index = 0; index < kMaxFormats; ++index) {
            v4l2_fmtdesc description{};
            description.index = index;
            description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (m_kernel.ioctl(m_fd, VIDIOC_ENUM_FMT, &description) < 0)
                break;
            if (description.pixelformat == 0)
                continue;
            for (const auto& [width, height] : sizesOf(description.pixelformat)) {
                FormatCaps caps;
                caps.fourcc = description.pixelformat;
                caps.width = width;
                caps.height = height;
                caps.intervals = intervalsOf(description.pixelformat, width, height);
                result.push_back(std::move(caps));
            }
        }
        return result;
    }

    std::expected<StreamFormat, std::string> start(const StreamRequest& request, FrameCallback onFrame,
                                                   LostCallback onLost) override
    {
        stop();
        auto format = setFormat(request);
        if (!format)
            return std::unexpected(format.error());
        setInterval(request.interval);
        if (auto mapped = mapBuffers(*format); !mapped) {
            releaseBuffers();
            return std::unexpected(mapped.error());
        }
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_kernel.ioctl(m_fd, VIDIOC_STREAMON, &type) < 0) {
            std::string reason = m_kernel.failure(VIDIOC_STREAMON);
            releaseBuffers();
            return std::unexpected(reason);
        }
        m_format = *format;
        m_stopRequested = false;
        m_streaming = true;
        m_thread = std::thread([this, onFrame = std::move(onFrame), onLost = std::move(onLost)] {
            stream(onFrame, onLost);
        });
        return *format;
    }

    void stop() override
    {
        if (!m_thread.joinable())
            return;
        m_stopRequested = true;
        m_thread.join();
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        m_kernel.ioctl(m_fd, VIDIOC_STREAMOFF, &type);
        releaseBuffers();
        m_streaming = false;
    }

    bool isStreaming() const override { return m_streaming; }

private:
    struct Buffer {
        void* start = nullptr;
        std::size_t length = 0;
    };

    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizesOf(std::uint32_t code)
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
        auto add = [&](std::uint32_t width, std::uint32_t height) {
            if (!validDimension(width) || !validDimension(height))
                return;
            if (needsEvenWidth(code) && width % 2)
                return;
            if (std::find(sizes.begin(), sizes.end(), std::pair{width, height}) == sizes.end())
                sizes.emplace_back(width, height);
        };
        for (std::uint32_t index = 0; index < kMaxSizes; ++index) {
            v4l2_frmsizeenum size{};
            size.index = index;
            size.pixel_format = code;
            if (m_kernel.ioctl(m_fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
                break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                add(size.discrete.width, size.discrete.height);
                continue;
            }
            if (size.type != V4L2_FRMSIZE_TYPE_STEPWISE && size.type != V4L2_FRMSIZE_TYPE_CONTINUOUS)
                break;
            // A range: offer the common sizes inside it, then its largest.
            const auto& range = size.stepwise;
            const std::uint32_t stepX = std::max<std::uint32_t>(range.step_width, 1);
            const std::uint32_t stepY = std::max<std::uint32_t>(range.step_height, 1);
            const std::pair<std::uint32_t, std::uint32_t> common[] = {
                {640, 480}, {1280, 720}, {1920, 1080}, {320, 240}};
            for (const auto& [width, height] : common) {
                if (width >= range.min_width && width <= range.max_width && height >= range.min_height &&
                    height <= range.max_height && (width - range.min_width) % stepX == 0 &&
                    (height - range.min_height) % stepY == 0)
                    add(width, height);
            }
            add(range.max_width, range.max_height);
            break;
        }
        return sizes;
    }

    std::vector<FrameInterval> intervalsOf(std::uint32_t code, std::uint32_t width, std::uint32_t height)
    {
        std::vector<FrameInterval> intervals;
        auto add = [&](const v4l2_fract& fraction) {
            FrameInterval interval{fraction.numerator, fraction.denominator};
            if (interval.numerator && interval.denominator &&
                std::find(intervals.begin(), intervals.end(), interval) == intervals.end())
                intervals.push_back(interval);
        };
        for (std::uint32_t index = 0; index < kMaxIntervals; ++index) {
            v4l2_frmivalenum interval{};
            interval.index = index;
            interval.pixel_format = code;
            interval.width = width;
            interval.height = height;
            if (m_kernel.ioctl(m_fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) < 0)
                break;
            if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
                add(interval.discrete);
                continue;
            }
            if (interval.type == V4L2_FRMIVAL_TYPE_STEPWISE || interval.type == V4L2_FRMIVAL_TYPE_CONTINUOUS) {
                add(interval.stepwise.min);
                add(interval.stepwise.max);
            }
            break;
        }
        return intervals;
    }

    std::expected<StreamFormat, std::string> setFormat(const StreamRequest& request)
    {
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = request.width;
        format.fmt.pix.height = request.height;
        format.fmt.pix.pixelformat = request.fourcc;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        if (m_kernel.ioctl(m_fd, VIDIOC_S_FMT, &format) < 0)
            return std::unexpected(m_kernel.failure(VIDIOC_S_FMT));
        const auto& pix = format.fmt.pix;
        StreamFormat result{pix.pixelformat, pix.width, pix.height, pix.bytesperline, pix.sizeimage};
        // The frame path reads the layout the driver states, so it must be the one we asked for
        // and hold the whole picture.
        if (pix.pixelformat != request.fourcc || pix.width != request.width || pix.height != request.height)
            return std::unexpected("the driver set " + fourccText(pix.pixelformat) + " " + std::to_string(pix.width) +
                                   "x" + std::to_string(pix.height) + " instead of " + fourccText(request.fourcc) +
                                   " " + std::to_string(request.width) + "x" + std::to_string(request.height));
        if (!validDimension(pix.width) || !validDimension(pix.height) ||
            (needsEvenWidth(pix.pixelformat) && pix.width % 2))
            return std::unexpected("the driver states an unusable frame size " + std::to_string(pix.width) + "x" +
                                   std::to_string(pix.height));
        if (isCompressed(pix.pixelformat)) {
            result.bytesPerLine = 0;
            if (pix.sizeimage == 0 || pix.sizeimage > kMaxBufferLength)
                return std::unexpected("the driver states an unusable frame length " + std::to_string(pix.sizeimage));
            return result;
        }
        const std::uint64_t minimumLine = std::uint64_t(pix.width) * minimumBytesPerPixel(pix.pixelformat);
        if (pix.bytesperline < minimumLine || pix.bytesperline > minimumLine + 4096)
            return std::unexpected("the driver states " + std::to_string(pix.bytesperline) + " bytes per line for " +
                                   std::to_string(pix.width) + " pixels");
        const std::uint64_t needed = frameBytes(pix.pixelformat, pix.bytesperline, pix.height);
        if (pix.sizeimage < needed || pix.sizeimage > kMaxBufferLength)
            return std::unexpected("the driver states a frame of " + std::to_string(pix.sizeimage) + " bytes where " +
                                   std::to_string(needed) + " are needed");
        return result;
    }

    void setInterval(const FrameInterval& interval)
    {
        if (!interval.numerator || !interval.denominator)
            return;
        v4l2_streamparm parameters{};
        parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        parameters.parm.capture.timeperframe.numerator = interval.numerator;
        parameters.parm.capture.timeperframe.denominator = interval.denominator;
        // Devices without a rate setting stream at their own rate.
        m_kernel.ioctl(m_fd, VIDIOC_S_PARM, &parameters);
    }

    std::expected<void, std::string> mapBuffers(const StreamFormat& format)
    {
        v4l2_requestbuffers request{};
        request.count = kBufferCount;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (m_kernel.ioctl(m_fd, VIDIOC_REQBUFS, &request) < 0)
            return std::unexpected(m_kernel.failure(VIDIOC_REQBUFS));
        m_requested = true;
        if (request.count < 1 || request.count > kMaxBuffers)
            return std::unexpected("the driver granted " + std::to_string(request.count) + " buffers");
        for (std::uint32_t index = 0; index < request.count; ++index) {
            v4l2_buffer buffer{};
            buffer.index = index;
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (m_kernel.ioctl(m_fd, VIDIOC_QUERYBUF, &buffer) < 0)
                return std::unexpected(m_kernel.failure(VIDIOC_QUERYBUF));
            if (buffer.index != index || buffer.length == 0 || buffer.length > kMaxBufferLength ||
                buffer.length < format.sizeImage)
                return std::unexpected("the driver states buffer " + std::to_string(index) + " of " +
                                       std::to_string(buffer.length) + " bytes for frames of " +
                                       std::to_string(format.sizeImage));
            void* start = m_kernel.mmap(buffer.length, m_fd, off_t(buffer.m.offset));
            if (start == MAP_FAILED || start == nullptr)
                return std::unexpected("mmap of buffer " + std::to_string(index) + " failed: " + errnoText(errno));
            m_buffers.push_back({start, buffer.length});
        }
        for (std::uint32_t index = 0; index < m_buffers.size(); ++index) {
            v4l2_buffer buffer{};
            buffer.index = index;
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (m_kernel.ioctl(m_fd, VIDIOC_QBUF, &buffer) < 0)
                return std::unexpected(m_kernel.failure(VIDIOC_QBUF));
        }
        return {};
    }

    void releaseBuffers()
    {
        for (const Buffer& buffer : m_buffers)
            m_kernel.munmap(buffer.start, buffer.length);
        m_buffers.clear();
        if (m_requested) {
            v4l2_requestbuffers request{};
            request.count = 0;
            request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            request.memory = V4L2_MEMORY_MMAP;
            m_kernel.ioctl(m_fd, VIDIOC_REQBUFS, &request);
            m_requested = false;
        }
    }

    // The streaming thread: waits for a filled buffer, hands it over, gives it back.
    void stream(const FrameCallback& onFrame, const LostCallback& onLost)
    {
        auto lose = [&](const std::string& reason) {
            if (onLost)
                onLost(reason);
        };
        while (!m_stopRequested) {
            pollfd wait{m_fd, POLLIN, 0};
            const int ready = m_kernel.poll(&wait, 1, m_pollTimeoutMs);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                return lose("poll failed: " + errnoText(errno));
            }
            if (ready == 0)
                continue;
            if (wait.revents & (POLLERR | POLLHUP | POLLNVAL))
                return lose("the device reported an error or went away");
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (m_kernel.ioctl(m_fd, VIDIOC_DQBUF, &buffer) < 0) {
                // Nothing ready yet, or a frame lost to a passing signal problem.
                if (errno == EAGAIN || errno == EIO)
                    continue;
                return lose(m_kernel.failure(VIDIOC_DQBUF));
            }
            if (buffer.index >= m_buffers.size())
                return lose("the driver returned buffer " + std::to_string(buffer.index) + " of " +
                            std::to_string(m_buffers.size()));
            const Buffer& mapped = m_buffers[buffer.index];
            if (!(buffer.flags & V4L2_BUF_FLAG_ERROR) && buffer.bytesused > 0 && buffer.bytesused <= mapped.length &&
                onFrame) {
                Frame frame;
                frame.data = static_cast<const std::uint8_t*>(mapped.start);
                frame.size = buffer.bytesused;
                frame.format = m_format;
                frame.sequence = buffer.sequence;
                onFrame(frame);
            }
            if (m_kernel.ioctl(m_fd, VIDIOC_QBUF, &buffer) < 0)
                return lose(m_kernel.failure(VIDIOC_QBUF));
        }
    }

    Kernel m_kernel;
    int m_pollTimeoutMs;
    int m_fd;
    DeviceInfo m_info;
    StreamFormat m_format;
    std::vector<Buffer> m_buffers;
    bool m_requested = false;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_streaming{false};
    std::thread m_thread;
};

class V4l2Backend final : public Backend {
public:
    explicit V4l2Backend(V4l2Options options) : m_options(std::move(options)), m_kernel(m_options.syscalls) {}

    std::vector<DeviceInfo> devices() override
    {
        namespace fs = std::filesystem;
        std::vector<DeviceInfo> result;
        std::set<std::string> seenNodes;
        std::error_code error;
        const fs::path root(m_options.deviceRoot);
        std::vector<std::pair<std::string, std::string>> candidates; // id, path
        std::vector<std::string> linkNames;
        for (const auto& entry : fs::directory_iterator(root / "v4l" / "by-id", error))
            linkNames.push_back(entry.path().filename().string());
        std::sort(linkNames.begin(), linkNames.end());
        for (const std::string& name : linkNames) {
            const fs::path link = root / "v4l" / "by-id" / name;
            const std::string node = fs::weakly_canonical(link, error).string();
            if (error || !seenNodes.insert(node).second)
                continue;
            candidates.emplace_back(name, link.string());
        }
        std::vector<std::string> nodes;
        for (const auto& entry : fs::directory_iterator(root, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("video", 0) == 0 && name.size() > 5 &&
                std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
                nodes.push_back(entry.path().string());
        }
        std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        for (const std::string& node : nodes) {
            if (seenNodes.insert(fs::weakly_canonical(node, error).string()).second)
                candidates.emplace_back(node, node);
        }
        for (const auto& [id, path] : candidates) {
            if (result.size() >= kMaxDevices)
                break;
            const int fd = m_kernel.open(path);
            if (fd < 0) {
                if (auto listed = unavailableDevice(id, path, errno))
                    result.push_back(std::move(*listed));
                continue;
            }
            auto caps = captureCapabilities(m_kernel, fd, path);
            if (!caps)
                continue;
            result.push_back({id, cardName(*caps), {}});
            m_kernel.close(fd);
        }
        return result;
    }

    std::expected<std::unique_ptr<Device>, std::string> open(const std::string& id) override
    {
        auto path = pathOf(id);
        if (!path)
            return std::unexpected(path.error());
        auto opened = openCaptureNode(m_kernel, *path);
        if (!opened)
            return std::unexpected(opened.error());
        return std::make_unique<V4l2Device>(
            m_options, opened->first, DeviceInfo{.id = id, .description = cardName(opened->second), .unavailable = {}});
    }

private:
    // A node the kernel would not open. What it is cannot be asked of the driver, so the
    // system's description decides: a device's later nodes (a webcam's metadata node) stay
    // unlisted, its first one is listed by its name, with the reason.
    std::optional<DeviceInfo> unavailableDevice(const std::string& id, const std::string& path, int error) const
    {
        namespace fs = std::filesystem;
        // Gone since the folder was read: nothing to list.
        if (error == ENOENT || error == ENODEV || error == ENXIO)
            return std::nullopt;
        std::error_code failure;
        const fs::path node = fs::weakly_canonical(path, failure);
        const fs::path described = fs::path(m_options.sysfsRoot) / node.filename();
        const std::string index = sysfsLine(described / "index");
        if (!index.empty() && index != "0")
            return std::nullopt;
        std::string name = sysfsLine(described / "name");
        if (name.empty())
            name = node.filename().string();
        return DeviceInfo{id, name, openRefusal(error, failure ? path : node.string())};
    }

    // An id names a link in the by-id folder or a node of the device folder, nothing else.
    std::expected<std::string, std::string> pathOf(const std::string& id) const
    {
        const std::string nodePrefix = m_options.deviceRoot + "/video";
        if (id.rfind(nodePrefix, 0) == 0 && id.size() > nodePrefix.size() &&
            std::all_of(id.begin() + nodePrefix.size(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return id;
        if (id.empty() || id == "." || id == ".." || id.find('/') != std::string::npos ||
            id.find('\0') != std::string::npos)
            return std::unexpected("no capture device has the id \"" + id + "\"");
        return m_options.deviceRoot + "/v4l/by-id/" + id;
    }

    V4l2Options m_options;
    Kernel m_kernel;
};

} // namespace

const V4l2Syscalls& kernelSyscalls()
{
    static const V4l2Syscalls calls{nullptr,    kernelOpen,   kernelIoctl, kernelMmap,
                                    kernelMunmap, kernelPoll, kernelClose};
    return calls;
}

std::shared_ptr<Backend> makeV4l2Backend(V4l2Options options)
{
    return std::make_shared<V4l2Backend>(std::move(options));
}

} // namespace platform::camera

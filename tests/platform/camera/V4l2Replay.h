#pragma once

#include <linux/videodev2.h>
#include <poll.h>
#include <sys/mman.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "camera/V4l2Backend.h"

// A UVC-style camera replayed through the V4L2 back-end's syscall table: formats, sizes and
// intervals to enumerate, the driver's answer to S_FMT, and a script of what each dequeue
// finds. Every call is logged by name so tests can check the order of the buffer queue.
namespace replay {

struct Size {
    std::uint32_t width, height;
    std::vector<v4l2_fract> intervals;
};

struct Format {
    std::uint32_t fourcc;
    std::vector<Size> sizes;
    // A stepwise size range instead of discrete sizes.
    bool stepwise = false;
    v4l2_frmsize_stepwise range{};
};

struct Node {
    std::string path;
    std::string card;
    std::uint32_t caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::vector<Format> formats;
    int openError = 0; // EACCES, EBUSY ...: opening the node fails with it
};

// What the driver does with S_FMT, REQBUFS and QUERYBUF.
struct Driver {
    std::uint32_t padding = 0;          // bytes added to each line
    std::int64_t sizeImageDelta = 0;    // added to the true frame size
    std::int64_t widthDelta = 0;        // the driver "adjusts" the width
    std::uint32_t grantedBuffers = 4;
    std::int64_t bufferLengthDelta = 0; // QUERYBUF length against sizeimage
    int failRequest = 0;                // an ioctl request that fails with EINVAL
};

struct Dequeue {
    int error = 0;          // EAGAIN, ENODEV ...: the dequeue fails with it
    std::uint8_t fill = 0;  // otherwise the buffer is filled with this byte
    std::uint32_t bytesUsed = 0; // 0: the whole frame
    std::uint32_t index = ~0u;   // a buffer index other than the next queued one
    std::uint32_t flags = 0;     // V4L2_BUF_FLAG_ERROR: the driver says the frame is torn
    short revents = POLLIN;      // what the wait before it reports (POLLERR | POLLHUP: unplugged)
};

class Camera {
public:
    std::vector<Node> nodes;
    Driver driver;

    platform::camera::V4l2Syscalls syscalls()
    {
        platform::camera::V4l2Syscalls calls;
        calls.context = this;
        calls.open = [](void* c, const char* path, int flags) { return self(c).open(path, flags); };
        calls.ioctl = [](void* c, int fd, unsigned long request, void* argument) {
            return self(c).ioctl(fd, request, argument);
        };
        calls.mmap = [](void* c, void*, size_t length, int, int, int fd, off_t offset) {
            return self(c).mmap(length, fd, offset);
        };
        calls.munmap = [](void* c, void* address, size_t length) { return self(c).munmap(address, length); };
        calls.poll = [](void* c, struct pollfd* fds, nfds_t, int timeoutMs) { return self(c).poll(fds, timeoutMs); };
        calls.close = [](void* c, int fd) { return self(c).close(fd); };
        return calls;
    }

    void script(std::vector<Dequeue> events)
    {
        std::lock_guard lock(m_mutex);
        for (auto& event : events)
            m_events.push_back(event);
        m_wake.notify_all();
    }

    std::vector<std::string> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    int count(const std::string& name) const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const auto& entry : m_log)
            n += entry == name;
        return n;
    }
    int openDescriptors() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_open.size());
    }
    int mappedBuffers() const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const auto& buffer : m_buffers)
            n += buffer.mapped;
        return n;
    }
    bool eventsLeft() const
    {
        std::lock_guard lock(m_mutex);
        return !m_events.empty();
    }

private:
    struct Buffer {
        std::vector<std::uint8_t> memory;
        bool mapped = false;
        bool queued = false;
    };

    static Camera& self(void* context) { return *static_cast<Camera*>(context); }

    int fail(int error)
    {
        errno = error;
        return -1;
    }

    const Node* nodeOf(int fd) const
    {
        auto found = m_open.find(fd);
        return found == m_open.end() ? nullptr : found->second;
    }

    int open(const char* path, int)
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(std::string("open ") + path);
        std::string wanted = path;
        for (const Node& node : nodes) {
            if (node.path == wanted) {
                if (node.openError)
                    return fail(node.openError);
                const int fd = m_nextFd++;
                m_open[fd] = &node;
                return fd;
            }
        }
        return fail(ENOENT);
    }

    int close(int fd)
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back("close");
        return m_open.erase(fd) ? 0 : fail(EBADF);
    }

    std::uint32_t frameSize(std::uint32_t fourcc, std::uint32_t line, std::uint32_t height) const
    {
        if (fourcc == V4L2_PIX_FMT_MJPEG)
            return 200000;
        if (fourcc == V4L2_PIX_FMT_NV12)
            return line * height * 3 / 2;
        return line * height;
    }

    int ioctl(int fd, unsigned long request, void* argument)
    {
        std::unique_lock lock(m_mutex);
        const Node* node = nodeOf(fd);
        if (!node)
            return fail(EBADF);
        if (request != VIDIOC_ENUM_FMT && request != VIDIOC_ENUM_FRAMESIZES && request != VIDIOC_ENUM_FRAMEINTERVALS &&
            request != VIDIOC_QUERYCAP)
            m_log.push_back(name(request));
        if (int(request) == driver.failRequest && driver.failRequest != 0)
            return fail(EINVAL);
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* caps = static_cast<v4l2_capability*>(argument);
            std::memset(caps, 0, sizeof *caps);
            std::memcpy(caps->card, node->card.data(), std::min(node->card.size(), sizeof caps->card - 1));
            caps->capabilities = node->caps | V4L2_CAP_DEVICE_CAPS;
            caps->device_caps = node->caps;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* description = static_cast<v4l2_fmtdesc*>(argument);
            if (description->index >= node->formats.size())
                return fail(EINVAL);
            description->pixelformat = node->formats[description->index].fourcc;
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* size = static_cast<v4l2_frmsizeenum*>(argument);
            const Format* format = formatOf(*node, size->pixel_format);
            if (!format)
                return fail(EINVAL);
            if (format->stepwise) {
                if (size->index > 0)
                    return fail(EINVAL);
                size->type = V4L2_FRMSIZE_TYPE_STEPWISE;
                size->stepwise = format->range;
                return 0;
            }
            if (size->index >= format->sizes.size())
                return fail(EINVAL);
            size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size->discrete = {format->sizes[size->index].width, format->sizes[size->index].height};
            return 0;
        }
        case VIDIOC_ENUM_FRAMEINTERVALS: {
            auto* interval = static_cast<v4l2_frmivalenum*>(argument);
            const Format* format = formatOf(*node, interval->pixel_format);
            if (!format)
                return fail(EINVAL);
            for (const Size& size : format->sizes) {
                if (size.width == interval->width && size.height == interval->height) {
                    if (interval->index >= size.intervals.size())
                        return fail(EINVAL);
                    interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
                    interval->discrete = size.intervals[interval->index];
                    return 0;
                }
            }
            return fail(EINVAL);
        }
        case VIDIOC_S_FMT: {
            auto* format = static_cast<v4l2_format*>(argument);
            auto& pix = format->fmt.pix;
            pix.width = std::uint32_t(std::int64_t(pix.width) + driver.widthDelta);
            const std::uint32_t bytesPerPixel = pix.pixelformat == V4L2_PIX_FMT_YUYV ? 2
                                                : pix.pixelformat == V4L2_PIX_FMT_NV12 ? 1
                                                : pix.pixelformat == V4L2_PIX_FMT_MJPEG ? 0
                                                                                        : 3;
            pix.bytesperline = bytesPerPixel ? pix.width * bytesPerPixel + driver.padding : 0;
            pix.sizeimage = std::uint32_t(std::int64_t(frameSize(pix.pixelformat, pix.bytesperline, pix.height)) +
                                          driver.sizeImageDelta);
            m_sizeImage = pix.sizeimage;
            return 0;
        }
        case VIDIOC_S_PARM:
            m_interval = static_cast<v4l2_streamparm*>(argument)->parm.capture.timeperframe;
            return 0;
        case VIDIOC_REQBUFS: {
            auto* request = static_cast<v4l2_requestbuffers*>(argument);
            if (request->count == 0) {
                m_buffers.clear();
                return 0;
            }
            request->count = driver.grantedBuffers;
            m_buffers.assign(driver.grantedBuffers, {});
            for (auto& buffer : m_buffers)
                buffer.memory.assign(std::size_t(std::int64_t(m_sizeImage) + driver.bufferLengthDelta), 0);
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto* buffer = static_cast<v4l2_buffer*>(argument);
            if (buffer->index >= m_buffers.size())
                return fail(EINVAL);
            buffer->length = std::uint32_t(m_buffers[buffer->index].memory.size());
            buffer->m.offset = buffer->index * 0x100000;
            return 0;
        }
        case VIDIOC_QBUF: {
            auto* buffer = static_cast<v4l2_buffer*>(argument);
            if (buffer->index >= m_buffers.size())
                return fail(EINVAL);
            m_buffers[buffer->index].queued = true;
            m_queue.push_back(buffer->index);
            return 0;
        }
        case VIDIOC_DQBUF: {
            if (m_events.empty() || m_queue.empty())
                return fail(EAGAIN);
            const Dequeue event = m_events.front();
            m_events.pop_front();
            m_wake.notify_all();
            if (event.error)
                return fail(event.error);
            auto* buffer = static_cast<v4l2_buffer*>(argument);
            const std::uint32_t index = m_queue.front();
            m_queue.pop_front();
            Buffer& filled = m_buffers[index];
            filled.queued = false;
            std::fill(filled.memory.begin(), filled.memory.end(), event.fill);
            buffer->index = event.index != ~0u ? event.index : index;
            buffer->bytesused = event.bytesUsed ? event.bytesUsed : m_sizeImage;
            buffer->flags = event.flags;
            buffer->sequence = m_sequence++;
            return 0;
        }
        case VIDIOC_STREAMON:
        case VIDIOC_STREAMOFF:
            return 0;
        default:
            return fail(ENOTTY);
        }
    }

    void* mmap(size_t length, int fd, off_t offset)
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back("mmap");
        if (!nodeOf(fd))
            return MAP_FAILED;
        const std::size_t index = std::size_t(offset) / 0x100000;
        if (index >= m_buffers.size() || length != m_buffers[index].memory.size())
            return MAP_FAILED;
        m_buffers[index].mapped = true;
        return m_buffers[index].memory.data();
    }

    int munmap(void* address, size_t)
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back("munmap");
        for (auto& buffer : m_buffers) {
            if (buffer.memory.data() == address)
                buffer.mapped = false;
        }
        return 0;
    }

    int poll(struct pollfd* fds, int timeoutMs)
    {
        std::unique_lock lock(m_mutex);
        if (m_events.empty())
            m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs));
        if (m_events.empty())
            return 0;
        fds[0].revents = m_events.front().revents;
        return 1;
    }

    static const Format* formatOf(const Node& node, std::uint32_t fourcc)
    {
        for (const Format& format : node.formats) {
            if (format.fourcc == fourcc)
                return &format;
        }
        return nullptr;
    }

    static std::string name(unsigned long request)
    {
        switch (request) {
        case VIDIOC_S_FMT: return "S_FMT";
        case VIDIOC_S_PARM: return "S_PARM";
        case VIDIOC_REQBUFS: return "REQBUFS";
        case VIDIOC_QUERYBUF: return "QUERYBUF";
        case VIDIOC_QBUF: return "QBUF";
        case VIDIOC_DQBUF: return "DQBUF";
        case VIDIOC_STREAMON: return "STREAMON";
        case VIDIOC_STREAMOFF: return "STREAMOFF";
        default: return "ioctl";
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<int, const Node*> m_open;
    int m_nextFd = 10;
    std::vector<std::string> m_log;
    std::vector<Buffer> m_buffers;
    std::deque<std::uint32_t> m_queue;
    std::deque<Dequeue> m_events;
    std::uint32_t m_sizeImage = 0;
    std::uint32_t m_sequence = 0;
    v4l2_fract m_interval{};

public:
    v4l2_fract interval() const
    {
        std::lock_guard lock(m_mutex);
        return m_interval;
    }
};

} // namespace replay

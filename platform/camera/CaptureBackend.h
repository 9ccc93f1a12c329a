#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Video capture devices behind one narrow interface: list the devices, open one by id, read
// what it offers, stream frames on the back-end's own thread. The program's camera code sees
// only this header; the V4L2 back-end, the synthetic camera and the scripted fake stay behind it.
namespace platform::camera {

constexpr std::uint32_t fourcc(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

// The four characters of a fourcc, for log lines.
std::string fourccText(std::uint32_t code);

// Seconds per frame as a fraction, the way capture drivers state it (1/30 for 30 fps).
struct FrameInterval {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
    friend bool operator==(const FrameInterval&, const FrameInterval&) = default;
};

// One pixel format at one frame size, with the frame intervals the device offers for it.
struct FormatCaps {
    std::uint32_t fourcc = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<FrameInterval> intervals;
};

struct DeviceInfo {
    std::string id;          // stable across reconnects and reboots where the system allows
    std::string description; // the device's own name, for people
    // Why the device is listed but cannot be opened now (no permission, busy), for people;
    // empty when it can be.
    std::string unavailable;
};

// What the caller asks a device to stream.
struct StreamRequest {
    std::uint32_t fourcc = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    FrameInterval interval{1, 30};
};

// What the device agreed to: the layout every frame of the stream has.
struct StreamFormat {
    std::uint32_t fourcc = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerLine = 0; // 0 for compressed formats
    std::uint32_t sizeImage = 0;    // the largest frame the device will hand over
};

// One frame, valid only during the callback that receives it. Rows are top-down.
struct Frame {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    StreamFormat format;
    std::uint64_t sequence = 0; // the device's frame number
};

using FrameCallback = std::function<void(const Frame&)>;
// Called once, on the streaming thread, when the device stops delivering for good (unplugged,
// driver error). No frame follows it.
using LostCallback = std::function<void(const std::string& reason)>;

class Device {
public:
    virtual ~Device() = default;
    virtual const DeviceInfo& info() const = 0;
    // The formats and sizes the device offers, in the device's order.
    virtual std::vector<FormatCaps> formats() = 0;
    // Starts streaming; frames arrive on the back-end's thread until `stop`. A running stream is
    // stopped first.
    virtual std::expected<StreamFormat, std::string> start(const StreamRequest& request, FrameCallback onFrame,
                                                           LostCallback onLost) = 0;
    // Stops streaming and waits for the streaming thread: no callback runs after it returns.
    virtual void stop() = 0;
    virtual bool isStreaming() const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::vector<DeviceInfo> devices() = 0;
    // Opens the device of that id, or says why not.
    virtual std::expected<std::unique_ptr<Device>, std::string> open(const std::string& id) = 0;
};

// The back-end the program uses: V4L2 capture devices, and the synthetic cameras under ids
// beginning with "synthetic:" (those are opened by id, not listed).
Backend& backend();
// Replaces the back-end for the rest of the process (tests install a fake); null restores the
// default. Call it while no camera is open.
void setBackend(std::shared_ptr<Backend> replacement);

} // namespace platform::camera

#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "camera/CaptureBackend.h"

// A scripted capture back-end for tests: devices with the formats a test gives, frames made
// by the test, failures on request, and counts of what the caller did.
namespace platform::camera::testing {

struct FakeDeviceScript {
    DeviceInfo info;
    std::vector<FormatCaps> formats;
    std::optional<std::string> openError;  // open() fails with this text
    std::optional<std::string> startError; // start() fails with this text
    // Bytes per line the stream states; 0 gives the tightest layout of the format.
    std::uint32_t bytesPerLine = 0;
    // Makes frame `number` for the stream; without one, frames are `sizeImage` zero bytes.
    std::function<std::vector<std::uint8_t>(const StreamFormat&, std::uint64_t number)> frameMaker;
    // Runs on the streaming thread right before frame `number` is handed over (benchmarks
    // take the time and the thread's allocation count there).
    std::function<void(std::uint64_t number)> beforeFrame;
    // Frames come by themselves at the requested rate; otherwise only through `push`.
    bool autoplay = true;
    // After this many frames the device reports itself lost (-1: never).
    int loseAfter = -1;
};

class FakeBackend;

// The device as a test sees it while a camera holds it open.
class FakeDevice final : public Device {
public:
    FakeDevice(FakeBackend& owner, FakeDeviceScript script);
    ~FakeDevice() override;

    const DeviceInfo& info() const override { return m_script.info; }
    std::vector<FormatCaps> formats() override;
    std::expected<StreamFormat, std::string> start(const StreamRequest& request, FrameCallback onFrame,
                                                   LostCallback onLost) override;
    void stop() override;
    bool isStreaming() const override;

    // Hands one frame to the streaming thread (manual scripts); empty bytes use the frame maker.
    void push(std::vector<std::uint8_t> bytes = {});
    // Makes the device report itself lost on its streaming thread.
    void lose();

private:
    void stream(StreamFormat format, StreamRequest request, FrameCallback onFrame, LostCallback onLost);
    std::vector<std::uint8_t> make(const StreamFormat& format, std::uint64_t number) const;

    FakeBackend& m_owner;
    FakeDeviceScript m_script;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<std::uint8_t>> m_pushed;
    bool m_stopRequested = false;
    bool m_loseRequested = false;
    bool m_streaming = false;
    std::thread m_thread;
};

class FakeBackend final : public Backend {
public:
    ~FakeBackend() override;

    void addDevice(FakeDeviceScript script);
    void removeDevice(const std::string& id);

    std::vector<DeviceInfo> devices() override;
    std::expected<std::unique_ptr<Device>, std::string> open(const std::string& id) override;

    int enumerations() const;
    int opens(const std::string& id) const;
    int starts(const std::string& id) const;
    int framesDelivered(const std::string& id) const;
    std::optional<StreamRequest> lastRequest(const std::string& id) const;
    // The open device of that id, or null.
    FakeDevice* device(const std::string& id) const;

private:
    friend class FakeDevice;
    struct Counts {
        int opens = 0;
        int starts = 0;
        int frames = 0;
        std::optional<StreamRequest> lastRequest;
    };

    mutable std::mutex m_mutex;
    std::vector<FakeDeviceScript> m_scripts;
    std::map<std::string, Counts> m_counts;
    std::map<std::string, FakeDevice*> m_open;
    int m_enumerations = 0;
};

// The tightest layout of a format at a size, as a driver would state it.
StreamFormat tightFormat(std::uint32_t fourcc, std::uint32_t width, std::uint32_t height,
                         std::uint32_t bytesPerLine = 0);

} // namespace platform::camera::testing

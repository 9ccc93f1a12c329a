#include "camera/testing/FakeBackend.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <chrono>

namespace platform::camera::testing {

StreamFormat tightFormat(std::uint32_t fourcc, std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerLine)
{
    StreamFormat format{fourcc, width, height, bytesPerLine, 0};
    std::uint32_t bytesPerPixel = 1;
    bool halfChroma = false;
    switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY: bytesPerPixel = 2; break;
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24: bytesPerPixel = 3; break;
    case V4L2_PIX_FMT_XRGB32:
    case V4L2_PIX_FMT_ARGB32:
    case V4L2_PIX_FMT_XBGR32:
    case V4L2_PIX_FMT_ABGR32:
    case V4L2_PIX_FMT_BGR32:
        bytesPerPixel = 4;
        break;
    case V4L2_PIX_FMT_NV12: halfChroma = true; break;
    case V4L2_PIX_FMT_MJPEG:
        format.bytesPerLine = 0;
        format.sizeImage = width * height * 2;
        return format;
    default: break;
    }
    if (!format.bytesPerLine)
        format.bytesPerLine = width * bytesPerPixel;
    format.sizeImage = format.bytesPerLine * height + (halfChroma ? format.bytesPerLine * ((height + 1) / 2) : 0);
    return format;
}

FakeDevice::FakeDevice(FakeBackend& owner, FakeDeviceScript script) : m_owner(owner), m_script(std::move(script)) {}

FakeDevice::~FakeDevice()
{
    stop();
    std::lock_guard lock(m_owner.m_mutex);
    if (m_owner.m_open[m_script.info.id] == this)
        m_owner.m_open.erase(m_script.info.id);
}

std::vector<FormatCaps> FakeDevice::formats() { return m_script.formats; }

std::expected<StreamFormat, std::string> FakeDevice::start(const StreamRequest& request, FrameCallback onFrame,
                                                           LostCallback onLost)
{
    stop();
    {
        std::lock_guard lock(m_owner.m_mutex);
        auto& counts = m_owner.m_counts[m_script.info.id];
        ++counts.starts;
        counts.lastRequest = request;
    }
    if (m_script.startError)
        return std::unexpected(*m_script.startError);
    const StreamFormat format = tightFormat(request.fourcc, request.width, request.height, m_script.bytesPerLine);
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = false;
        m_loseRequested = false;
        m_streaming = true;
    }
    m_thread = std::thread([this, format, request, onFrame = std::move(onFrame), onLost = std::move(onLost)] {
        stream(format, request, onFrame, onLost);
    });
    return format;
}

void FakeDevice::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    m_thread.join();
    std::lock_guard lock(m_mutex);
    m_streaming = false;
    m_pushed.clear();
}

bool FakeDevice::isStreaming() const
{
    std::lock_guard lock(m_mutex);
    return m_streaming;
}

void FakeDevice::push(std::vector<std::uint8_t> bytes)
{
    {
        std::lock_guard lock(m_mutex);
        m_pushed.push_back(std::move(bytes));
    }
    m_wake.notify_all();
}

void FakeDevice::lose()
{
    {
        std::lock_guard lock(m_mutex);
        m_loseRequested = true;
    }
    m_wake.notify_all();
}

std::vector<std::uint8_t> FakeDevice::make(const StreamFormat& format, std::uint64_t number) const
{
    if (m_script.frameMaker)
        return m_script.frameMaker(format, number);
    return std::vector<std::uint8_t>(format.sizeImage, 0);
}

void FakeDevice::stream(StreamFormat format, StreamRequest request, FrameCallback onFrame, LostCallback onLost)
{
    using Clock = std::chrono::steady_clock;
    const double seconds = request.interval.denominator
                               ? double(request.interval.numerator) / double(request.interval.denominator)
                               : 1.0 / 30.0;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto due = Clock::now();
    std::vector<std::uint8_t> autoFrame;
    for (std::uint64_t number = 0;; ++number) {
        std::vector<std::uint8_t> bytes;
        {
            std::unique_lock lock(m_mutex);
            auto ready = [&] { return m_stopRequested || m_loseRequested || !m_pushed.empty(); };
            if (m_script.autoplay)
                m_wake.wait_until(lock, due, ready);
            else
                m_wake.wait(lock, ready);
            if (m_stopRequested)
                return;
            const bool lost = m_loseRequested || (m_script.loseAfter >= 0 && number >= std::uint64_t(m_script.loseAfter));
            if (lost) {
                m_streaming = false;
                lock.unlock();
                if (onLost)
                    onLost("the fake device went away");
                // Stay until stopped, as a thread whose device vanished does.
                lock.lock();
                m_wake.wait(lock, [&] { return m_stopRequested; });
                return;
            }
            if (!m_pushed.empty()) {
                bytes = std::move(m_pushed.front());
                m_pushed.pop_front();
            }
        }
        // Frames made once are handed over again, unless the maker draws each one anew.
        const std::vector<std::uint8_t>* handed = &bytes;
        if (bytes.empty()) {
            if (m_script.frameMaker || autoFrame.empty())
                autoFrame = make(format, number);
            handed = &autoFrame;
        }
        due += period;
        if (m_script.beforeFrame)
            m_script.beforeFrame(number);
        Frame frame;
        frame.data = handed->data();
        frame.size = handed->size();
        frame.format = format;
        frame.sequence = number;
        if (onFrame)
            onFrame(frame);
        std::lock_guard lock(m_owner.m_mutex);
        ++m_owner.m_counts[m_script.info.id].frames;
    }
}

FakeBackend::~FakeBackend()
{
    // Devices close on their cameras' threads and write the open list under the lock as they
    // go: the list is read here under the same lock, so what they wrote is seen whatever
    // ordered their close before this end.
    std::lock_guard lock(m_mutex);
    m_open.clear();
}

void FakeBackend::addDevice(FakeDeviceScript script)
{
    std::lock_guard lock(m_mutex);
    m_scripts.push_back(std::move(script));
}

void FakeBackend::removeDevice(const std::string& id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_scripts, [&](const FakeDeviceScript& script) { return script.info.id == id; });
}

std::vector<DeviceInfo> FakeBackend::devices()
{
    std::lock_guard lock(m_mutex);
    ++m_enumerations;
    std::vector<DeviceInfo> result;
    for (const FakeDeviceScript& script : m_scripts)
        result.push_back(script.info);
    return result;
}

std::expected<std::unique_ptr<Device>, std::string> FakeBackend::open(const std::string& id)
{
    std::lock_guard lock(m_mutex);
    auto script = std::find_if(m_scripts.begin(), m_scripts.end(),
                               [&](const FakeDeviceScript& s) { return s.info.id == id; });
    if (script == m_scripts.end())
        return std::unexpected("no fake device has the id \"" + id + "\"");
    ++m_counts[id].opens;
    if (script->openError)
        return std::unexpected(*script->openError);
    auto device = std::make_unique<FakeDevice>(*this, *script);
    m_open[id] = device.get();
    return device;
}

int FakeBackend::enumerations() const
{
    std::lock_guard lock(m_mutex);
    return m_enumerations;
}

int FakeBackend::opens(const std::string& id) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_counts.find(id);
    return found == m_counts.end() ? 0 : found->second.opens;
}

int FakeBackend::starts(const std::string& id) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_counts.find(id);
    return found == m_counts.end() ? 0 : found->second.starts;
}

int FakeBackend::framesDelivered(const std::string& id) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_counts.find(id);
    return found == m_counts.end() ? 0 : found->second.frames;
}

std::optional<StreamRequest> FakeBackend::lastRequest(const std::string& id) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_counts.find(id);
    return found == m_counts.end() ? std::nullopt : found->second.lastRequest;
}

FakeDevice* FakeBackend::device(const std::string& id) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_open.find(id);
    return found == m_open.end() ? nullptr : found->second;
}

} // namespace platform::camera::testing

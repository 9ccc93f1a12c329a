#include "capture/testing/FakeCaptureSource.h"

namespace platform::capture::testing {

class FakeCaptureSource::FakeCapture : public Capture
{
public:
    FakeCapture(FakeCaptureSource& source, int key)
        : source(source),
          key(key)
    {}
    ~FakeCapture() override
    {
        const std::lock_guard lock(source.guard);
        source.captures.erase(key);
    }

private:
    FakeCaptureSource& source;
    int key;
};

std::vector<WindowInfo> FakeCaptureSource::windows()
{
    const std::lock_guard lock(guard);
    return listed;
}

std::unique_ptr<Capture> FakeCaptureSource::captureArea(const Area& area, PictureSink pictures)
{
    const std::lock_guard lock(guard);
    const int key = next++;
    captures[key] = {"area " + std::to_string(area.x) + "," + std::to_string(area.y) + " " +
                         std::to_string(area.width) + "x" + std::to_string(area.height),
                     std::move(pictures),
                     {}};
    return std::make_unique<FakeCapture>(*this, key);
}

std::unique_ptr<Capture> FakeCaptureSource::captureWindow(std::uint32_t window, PictureSink pictures, GoneSink gone)
{
    const std::lock_guard lock(guard);
    const int key = next++;
    captures[key] = {"window " + std::to_string(window), std::move(pictures), std::move(gone)};
    return std::make_unique<FakeCapture>(*this, key);
}

std::vector<std::string> FakeCaptureSource::running() const
{
    const std::lock_guard lock(guard);
    std::vector<std::string> targets;
    for (const auto& [key, capture] : captures)
        targets.push_back(capture.target);
    return targets;
}

void FakeCaptureSource::push(const std::string& target, std::uint32_t colour, int width, int height)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 0] = std::uint8_t(colour);
        pixels[i + 1] = std::uint8_t(colour >> 8);
        pixels[i + 2] = std::uint8_t(colour >> 16);
        pixels[i + 3] = 255;
    }
    const Picture picture{width, height, width * 4, pixels.data(), false};
    std::vector<PictureSink> sinks;
    {
        const std::lock_guard lock(guard);
        for (const auto& [key, capture] : captures)
            if (capture.target == target)
                sinks.push_back(capture.pictures);
    }
    for (const PictureSink& sink : sinks)
        sink(picture);
}

void FakeCaptureSource::close(std::uint32_t window)
{
    std::vector<GoneSink> gone;
    {
        const std::lock_guard lock(guard);
        std::erase_if(listed, [&](const WindowInfo& info) { return info.id == window; });
        for (const auto& [key, capture] : captures)
            if (capture.target == "window " + std::to_string(window) && capture.gone)
                gone.push_back(capture.gone);
    }
    for (const GoneSink& sink : gone)
        sink();
}

} // namespace platform::capture::testing

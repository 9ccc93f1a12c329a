#pragma once

#include <map>
#include <mutex>

#include "capture/CaptureSource.h"

namespace platform::capture::testing {

// A desktop whose windows the test lists and whose captures it drives: pictures are pushed by
// the test, on its own thread, and a window can be closed under its capture.
class FakeCaptureSource : public Source
{
public:
    bool isAvailable() const override { return available; }
    std::vector<WindowInfo> windows() override;
    std::unique_ptr<Capture> captureArea(const Area& area, PictureSink pictures) override;
    std::unique_ptr<Capture> captureWindow(std::uint32_t window, PictureSink pictures, GoneSink gone) override;

    // Captures running now, by what they capture ("area 0,0 640x480", "window 12").
    std::vector<std::string> running() const;
    // Sends one picture of that colour to every running capture of the target.
    void push(const std::string& target, std::uint32_t colour, int width = 8, int height = 8);
    void close(std::uint32_t window);

    bool available = true;
    std::vector<WindowInfo> listed;

private:
    struct Running
    {
        std::string target;
        PictureSink pictures;
        GoneSink gone;
    };
    class FakeCapture;
    mutable std::mutex guard;
    std::map<int, Running> captures;
    int next = 0;
};

} // namespace platform::capture::testing

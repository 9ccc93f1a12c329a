#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::capture {

// A picture of a screen or a window: 4 bytes a pixel (blue, green, red, alpha), rows top-down.
// The pixels are lent for the call that hands the picture over: a receiver that keeps them
// copies them. `opaque` says the fourth byte is no alpha (the drawable has none).
struct Picture
{
    int width = 0;
    int height = 0;
    int stride = 0;
    const std::uint8_t* pixels = nullptr;
    bool opaque = false;
};

// A top-level window of another program as the desktop lists it. A window without a name is
// called "Window 0x" followed by its id in hexadecimal.
struct WindowInfo
{
    std::uint32_t id = 0;
    std::string title;
};

struct Area
{
    int x = 0, y = 0, width = 0, height = 0;
};

// A running capture; destroying it stops it, and no callback comes after that.
class Capture
{
public:
    virtual ~Capture() = default;
};

// Pictures come on the capture's own thread. `gone` says that a captured window was closed;
// no picture follows it.
using PictureSink = std::function<void(const Picture&)>;
using GoneSink = std::function<void()>;

// Screens and other programs' windows, captured at a steady rate.
class Source
{
public:
    virtual ~Source() = default;
    // Whether there is a desktop to capture (false without an X display).
    virtual bool isAvailable() const = 0;
    virtual std::vector<WindowInfo> windows() = 0;
    // The rectangle of the desktop that a screen shows, in its pixels.
    virtual std::unique_ptr<Capture> captureArea(const Area& area, PictureSink pictures) = 0;
    virtual std::unique_ptr<Capture> captureWindow(std::uint32_t window, PictureSink pictures, GoneSink gone) = 0;
};

// Title of a window that has none.
std::string unnamedWindowTitle(std::uint32_t id);

// The X server named by DISPLAY: screens through the server's shared-memory image of the
// area, windows through the composite extension's window pixmap (the window's own image when
// no compositor runs), the list from _NET_CLIENT_LIST with _NET_WM_NAME or WM_NAME.
std::shared_ptr<Source> x11Source(int framesPerSecond = 30);

} // namespace platform::capture

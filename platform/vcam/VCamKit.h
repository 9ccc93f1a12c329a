#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::vcam {

// Results of the kit's calls: zero or more on success, negative on failure.
constexpr int kOk = 0;
constexpr int kFailed = -1;

// The longest texts the kit takes, in characters.
constexpr std::size_t kMaxIdlePicturePath = 255;
constexpr std::size_t kMaxDeviceName = 199;

// The control interface of the virtual-camera kit: one device carries the frames of whoever
// sends them. Texts are UTF-8.
class Renderer
{
public:
    virtual ~Renderer() = default;

    // Connects to the kit's device whose name equals `name` ignoring case; fails when there is
    // none, and then stays with the first device of the kit.
    virtual int SelectDevice(const std::string& name) = 0;
    // The device's output format; the last two integers are the kit's own and pass through.
    virtual int SetOutputFormat(int width, int height, int framesPerSecond, int, int) = 0;
    // How a frame of another shape fills the output: 0 fit, 1 fill, both keeping the aspect
    // ratio, 2 stretch.
    virtual int SetFillMode(int mode) = 0;
    virtual int SetMirror(int on) = 0;
    virtual int SetFlip(int on) = 0;
    virtual int SetRotate90(int on) = 0;
    // Frames of 3 or 4 bytes a pixel (blue, green, red[, alpha]), rows bottom-up as a
    // device-independent bitmap of positive height keeps them. Stride 0 means packed rows. A
    // null 24-bit frame of size 0 ends the live picture: the device shows its idle picture.
    virtual int SendRgb24Frame(const std::uint8_t* pixels, int width, int height, int stride) = 0;
    virtual int SendRgb32Frame(const std::uint8_t* pixels, int width, int height, int stride) = 0;
    // The picture file (BMP) the device shows while no frames arrive.
    virtual int SetIdlePicture(const std::string& path) = 0;
    virtual int SetDeviceName(const std::string& name) = 0;
};

// What binding to the kit gave: no filter could be made (the back-end's own part is missing,
// as a folder kit's folder), the filter refused its control interface (the kit's driver is not
// installed, or none of its devices is an output), or the control.
struct Binding
{
    enum class Status { FilterMissing, DriverMissing, Bound };
    Status status = Status::FilterMissing;
    std::shared_ptr<Renderer> renderer;
};

// Where the back-ends say what they cannot do; stderr when none is given.
using LogSink = std::function<void(const std::string& line)>;

// The kit of this process: with VIZA_VCAM_KIT=dir:<folder> in the environment, a folder that
// receives what the device would show as "frame.png"; otherwise the v4l2loopback output nodes.
Binding bindKit(LogSink log = {});

} // namespace platform::vcam

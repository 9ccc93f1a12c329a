#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vcam/FrameFit.h"
#include "vcam/VCamKit.h"

namespace platform::vcam {

// When the device falls back to its idle picture.
struct IdleOptions
{
    // No live frame for this long shows the idle picture.
    int afterMs = 1000;
    // While idle, the idle picture is shown again at the output's frame rate, so readers that
    // wait for frames keep getting them. Off in tests that count what is shown.
    bool refresh = true;
};

// What both back-ends share: the kit's settings, fitting each frame into the output, and the
// idle picture shown while no live frame comes. A back-end only shows finished pictures.
class DeviceRenderer : public Renderer
{
public:
    DeviceRenderer(LogSink log, IdleOptions idle);
    ~DeviceRenderer() override;

    int SetOutputFormat(int width, int height, int framesPerSecond, int, int) override;
    int SetFillMode(int mode) override;
    int SetMirror(int on) override;
    int SetFlip(int on) override;
    int SetRotate90(int on) override;
    int SendRgb24Frame(const std::uint8_t* pixels, int width, int height, int stride) override;
    int SendRgb32Frame(const std::uint8_t* pixels, int width, int height, int stride) override;
    int SetIdlePicture(const std::string& path) override;

protected:
    // Shows a picture of the output's size (top-down view); called with the lock held.
    virtual int show(const PictureView& picture, bool live) = 0;
    // The output format became known; called with the lock held. A back-end that cannot take it
    // fails, and nothing is shown until a format is taken.
    virtual int configure(int width, int height, int framesPerSecond) = 0;
    // Ends the idle thread; a back-end calls it first in its destructor, before its own parts go.
    void stopIdle();

    void log(const std::string& line) const;
    std::mutex lock;

private:
    int sendFrame(const PictureView& frame);
    void showIdle();
    void idleLoop();

    LogSink sink;
    IdleOptions idle;
    int outputWidth = 0, outputHeight = 0, framesPerSecond = 30;
    bool configured = false;
    FitOptions options;
    FrameFitter fitter;
    std::vector<std::uint8_t> expanded;
    std::vector<std::uint8_t> idlePicture;
    int idleWidth = 0, idleHeight = 0;
    FrameFitter idleFitter;
    std::chrono::steady_clock::time_point lastLive;
    bool everLive = false;

    std::condition_variable wake;
    bool stopping = false;
    std::thread idleThread;
};

// Reads an uncompressed BMP of 24 or 32 bits a pixel into 4-byte pixels, top-down.
bool readBmp(const std::string& path, std::vector<std::uint8_t>& pixels, int& width, int& height);

} // namespace platform::vcam

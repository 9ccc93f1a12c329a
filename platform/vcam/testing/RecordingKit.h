#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "vcam/VCamKit.h"

namespace platform::vcam::testing {

// One call into the kit as the recording fake saw it.
struct KitCall
{
    std::string operation;
    std::vector<int> numbers;
    std::string text;
    // The frame's pixel bytes as sent (for SendRgb24Frame and SendRgb32Frame), empty for none.
    std::vector<std::uint8_t> pixels;
    bool nullPixels = false;
};

// A kit that records every call and answers as told.
class RecordingKit : public Renderer
{
public:
    int SelectDevice(const std::string& name) override;
    int SetOutputFormat(int width, int height, int framesPerSecond, int a, int b) override;
    int SetFillMode(int mode) override;
    int SetMirror(int on) override;
    int SetFlip(int on) override;
    int SetRotate90(int on) override;
    int SendRgb24Frame(const std::uint8_t* pixels, int width, int height, int stride) override;
    int SendRgb32Frame(const std::uint8_t* pixels, int width, int height, int stride) override;
    int SetIdlePicture(const std::string& path) override;
    int SetDeviceName(const std::string& name) override;

    std::vector<KitCall> calls() const;
    std::vector<KitCall> callsOf(const std::string& operation) const;
    void clear();

    int selectResult = kOk;

private:
    int record(KitCall call);
    mutable std::mutex guard;
    std::vector<KitCall> recorded;
};

} // namespace platform::vcam::testing

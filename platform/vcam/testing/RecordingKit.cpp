#include "vcam/testing/RecordingKit.h"

namespace platform::vcam::testing {

int RecordingKit::record(KitCall call)
{
    const std::lock_guard lock(guard);
    recorded.push_back(std::move(call));
    return kOk;
}

int RecordingKit::SelectDevice(const std::string& name)
{
    record({"SelectDevice", {}, name, {}, false});
    return selectResult;
}

int RecordingKit::SetOutputFormat(int width, int height, int fps, int a, int b)
{
    return record({"SetOutputFormat", {width, height, fps, a, b}, {}, {}, false});
}

int RecordingKit::SetFillMode(int mode)
{
    return record({"SetFillMode", {mode}, {}, {}, false});
}
int RecordingKit::SetMirror(int on)
{
    return record({"SetMirror", {on}, {}, {}, false});
}
int RecordingKit::SetFlip(int on)
{
    return record({"SetFlip", {on}, {}, {}, false});
}
int RecordingKit::SetRotate90(int on)
{
    return record({"SetRotate90", {on}, {}, {}, false});
}

int RecordingKit::SendRgb24Frame(const std::uint8_t* pixels, int width, int height, int stride)
{
    KitCall call{"SendRgb24Frame", {width, height, stride}, {}, {}, pixels == nullptr};
    if (pixels)
        call.pixels.assign(pixels, pixels + std::size_t(stride ? stride : width * 3) * height);
    return record(std::move(call));
}

int RecordingKit::SendRgb32Frame(const std::uint8_t* pixels, int width, int height, int stride)
{
    KitCall call{"SendRgb32Frame", {width, height, stride}, {}, {}, pixels == nullptr};
    if (pixels)
        call.pixels.assign(pixels, pixels + std::size_t(stride ? stride : width * 4) * height);
    return record(std::move(call));
}

int RecordingKit::SetIdlePicture(const std::string& path)
{
    return record({"SetIdlePicture", {}, path, {}, false});
}
int RecordingKit::SetDeviceName(const std::string& name)
{
    return record({"SetDeviceName", {}, name, {}, false});
}

std::vector<KitCall> RecordingKit::calls() const
{
    const std::lock_guard lock(guard);
    return recorded;
}

std::vector<KitCall> RecordingKit::callsOf(const std::string& operation) const
{
    std::vector<KitCall> found;
    for (const KitCall& call : calls())
        if (call.operation == operation)
            found.push_back(call);
    return found;
}

void RecordingKit::clear()
{
    const std::lock_guard lock(guard);
    recorded.clear();
}

} // namespace platform::vcam::testing

#pragma once

#include <string>

#include "vcam/DeviceRenderer.h"
#include "vcam/VCamKit.h"

namespace platform::vcam {

// A kit without a device, for tests of the whole program: what the device would show is written
// to "frame.png" in `folder`, at most once a second, whole or not at all.
Binding bindFolderKit(const std::string& folder, LogSink log = {}, IdleOptions idle = {});

// Writes 4-byte pixels (blue, green, red, alpha; top-down) as an RGB PNG file.
bool writePng(const std::string& path, const PictureView& picture);

} // namespace platform::vcam

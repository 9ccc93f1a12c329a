#include "vcam/VCamKit.h"

#include <cstdlib>
#include <string_view>

#include "vcam/FolderOutput.h"
#include "vcam/V4l2Output.h"

namespace platform::vcam {

Binding bindKit(LogSink log)
{
    const char* chosen = std::getenv("VIZA_VCAM_KIT");
    constexpr std::string_view folderPrefix = "dir:";
    if (chosen && std::string_view(chosen).starts_with(folderPrefix))
        return bindFolderKit(std::string(chosen + folderPrefix.size()), std::move(log));
    return bindV4l2Loopback({}, std::move(log));
}

} // namespace platform::vcam

#include "camera/CaptureBackend.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "camera/SyntheticCamera.h"
#include "camera/V4l2Backend.h"

namespace platform::camera {
namespace {

constexpr char kSyntheticPrefix[] = "synthetic:";

bool isSynthetic(const std::string& id) { return id.rfind(kSyntheticPrefix, 0) == 0; }

// Capture hardware, with the synthetic cameras reachable by their ids. The synthetic ones are
// left out of the list (people choose among real cameras) unless VIZA_SYNTHETIC_CAMERAS is set
// to 1, as demo and program-test runs do, so their pickers offer them after the real ones.
class DefaultBackend final : public Backend {
public:
    std::vector<DeviceInfo> devices() override
    {
        std::vector<DeviceInfo> list = m_v4l2->devices();
        const char* listed = std::getenv("VIZA_SYNTHETIC_CAMERAS");
        if (listed && std::string_view(listed) == "1")
            for (DeviceInfo& device : m_synthetic->devices())
                list.push_back(std::move(device));
        return list;
    }

    std::expected<std::unique_ptr<Device>, std::string> open(const std::string& id) override
    {
        return isSynthetic(id) ? m_synthetic->open(id) : m_v4l2->open(id);
    }

private:
    std::shared_ptr<Backend> m_v4l2 = makeV4l2Backend();
    std::shared_ptr<Backend> m_synthetic = synthetic::makeBackend();
};

struct Current {
    std::mutex mutex;
    std::shared_ptr<Backend> installed;
    std::shared_ptr<Backend> fallback;
};

Current& current()
{
    static Current state;
    return state;
}

} // namespace

std::string fourccText(std::uint32_t code)
{
    std::string text;
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = char((code >> shift) & 0xff);
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return text;
}

Backend& backend()
{
    Current& state = current();
    std::lock_guard lock(state.mutex);
    if (state.installed)
        return *state.installed;
    if (!state.fallback)
        state.fallback = std::make_shared<DefaultBackend>();
    return *state.fallback;
}

void setBackend(std::shared_ptr<Backend> replacement)
{
    Current& state = current();
    std::lock_guard lock(state.mutex);
    state.installed = std::move(replacement);
}

} // namespace platform::camera

#include "texshare/TextureSharing.h"

namespace platform::texshare {
namespace {

class InertBackend final : public Backend
{
public:
    bool isAvailable() const override { return false; }
    std::optional<TextureDesc> describe(Texture) override { return std::nullopt; }
    std::optional<SharedTexture> createSharedTexture(const TextureDesc&) override { return std::nullopt; }
    void releaseTexture(Texture) override {}
    bool createSender(const std::string&, std::uint32_t, std::uint32_t, ShareHandle, int) override { return false; }
    bool updateSender(const std::string&, std::uint32_t, std::uint32_t, ShareHandle, int) override { return false; }
    void releaseSenderName(const std::string&) override {}
    void createAccessMutex(const std::string&) override {}
    void enableFrameCount(const std::string&) override {}
    bool checkTextureAccess(const std::string&, Texture) override { return false; }
    void copyTexture(Texture, Texture) override {}
    void setNewFrame(const std::string&) override {}
    void allowTextureAccess(const std::string&, Texture) override {}
};

} // namespace

std::shared_ptr<Backend> platformBackend()
{
    static const auto backend = std::make_shared<InertBackend>();
    return backend;
}

} // namespace platform::texshare

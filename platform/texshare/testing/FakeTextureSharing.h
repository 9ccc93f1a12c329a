#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "texshare/TextureSharing.h"

namespace platform::texshare::testing {

// Texture sharing that records every call as a line ("createSender orvena VIZA 0 640x480") and
// fails where told. Window textures are described as the test sets them.
class FakeTextureSharing : public Backend
{
public:
    bool isAvailable() const override { return available; }
    std::optional<TextureDesc> describe(Texture texture) override;
    std::optional<SharedTexture> createSharedTexture(const TextureDesc& desc) override;
    void releaseTexture(Texture texture) override;
    bool createSender(const std::string& name, std::uint32_t width, std::uint32_t height, ShareHandle handle,
                      int format) override;
    bool updateSender(const std::string& name, std::uint32_t width, std::uint32_t height, ShareHandle handle,
                      int format) override;
    void releaseSenderName(const std::string& name) override;
    void createAccessMutex(const std::string& name) override;
    void enableFrameCount(const std::string& name) override;
    bool checkTextureAccess(const std::string& name, Texture source) override;
    void copyTexture(Texture to, Texture from) override;
    void setNewFrame(const std::string& name) override;
    void allowTextureAccess(const std::string& name, Texture shared) override;

    void setTexture(Texture texture, TextureDesc desc);
    std::vector<std::string> takeCalls();
    // The shared textures made and not yet released.
    std::set<Texture> liveSharedTextures() const;
    std::set<std::string> senders() const;

    bool available = true;
    bool failSharedTexture = false;
    bool failCreateSender = false;
    bool failUpdateSender = false;
    bool denyAccess = false;

private:
    void note(std::string line);
    mutable std::mutex guard;
    std::map<Texture, TextureDesc> textures;
    std::set<Texture> shared;
    std::set<std::string> registered;
    std::vector<std::string> calls;
    Texture nextShared = 1000;
};

} // namespace platform::texshare::testing

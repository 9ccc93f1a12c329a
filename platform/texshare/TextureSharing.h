#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::texshare {

// A texture of the graphics interface the windows render with, opaque here; 0 is none.
using Texture = std::uintptr_t;
// What other programs open a shared texture by.
using ShareHandle = std::uintptr_t;

struct TextureDesc
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int format = 0;
};

struct SharedTexture
{
    Texture texture = 0;
    ShareHandle handle = 0;
};

// Texture sharing between programs on one machine: textures that other programs can open,
// senders registered under a name, and the access lock and frame counter of each sender. Every
// call but isAvailable runs on a window's render thread, with its graphics context current.
class Backend
{
public:
    virtual ~Backend() = default;

    // Whether textures can be shared at all with the graphics interface in use.
    virtual bool isAvailable() const = 0;
    // A texture's size and format; none when its device is gone.
    virtual std::optional<TextureDesc> describe(Texture texture) = 0;
    virtual std::optional<SharedTexture> createSharedTexture(const TextureDesc& desc) = 0;
    virtual void releaseTexture(Texture texture) = 0;
    virtual bool createSender(const std::string& name, std::uint32_t width, std::uint32_t height, ShareHandle handle,
                              int format) = 0;
    virtual bool updateSender(const std::string& name, std::uint32_t width, std::uint32_t height, ShareHandle handle,
                              int format) = 0;
    // Takes the name out of the registry, also when no sender was made under it.
    virtual void releaseSenderName(const std::string& name) = 0;
    virtual void createAccessMutex(const std::string& name) = 0;
    virtual void enableFrameCount(const std::string& name) = 0;
    // Whether the sender may write its shared texture now (no receiver reads it).
    virtual bool checkTextureAccess(const std::string& name, Texture source) = 0;
    // Copies `from` into `to` and hands the copy to the graphics device at once.
    virtual void copyTexture(Texture to, Texture from) = 0;
    virtual void setNewFrame(const std::string& name) = 0;
    virtual void allowTextureAccess(const std::string& name, Texture shared) = 0;
};

// What this platform has: no texture sharing under OpenGL, so isAvailable() is false and every
// other call fails or does nothing.
std::shared_ptr<Backend> platformBackend();

} // namespace platform::texshare

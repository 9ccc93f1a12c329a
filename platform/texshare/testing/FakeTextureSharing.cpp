#include "texshare/testing/FakeTextureSharing.h"

namespace platform::texshare::testing {
namespace {

std::string size(std::uint32_t width, std::uint32_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

void FakeTextureSharing::note(std::string line)
{
    calls.push_back(std::move(line));
}

std::optional<TextureDesc> FakeTextureSharing::describe(Texture texture)
{
    const std::lock_guard lock(guard);
    const auto found = textures.find(texture);
    if (found == textures.end())
        return std::nullopt;
    return found->second;
}

std::optional<SharedTexture> FakeTextureSharing::createSharedTexture(const TextureDesc& desc)
{
    const std::lock_guard lock(guard);
    note("createSharedTexture " + size(desc.width, desc.height) + (failSharedTexture ? " failed" : ""));
    if (failSharedTexture)
        return std::nullopt;
    const Texture texture = nextShared++;
    shared.insert(texture);
    textures[texture] = desc;
    return SharedTexture{texture, texture + 50000};
}

void FakeTextureSharing::releaseTexture(Texture texture)
{
    const std::lock_guard lock(guard);
    note("releaseTexture " + std::to_string(texture));
    shared.erase(texture);
    textures.erase(texture);
}

bool FakeTextureSharing::createSender(const std::string& name, std::uint32_t width, std::uint32_t height, ShareHandle,
                                      int)
{
    const std::lock_guard lock(guard);
    note("createSender " + name + " " + size(width, height) + (failCreateSender ? " failed" : ""));
    if (failCreateSender)
        return false;
    registered.insert(name);
    return true;
}

bool FakeTextureSharing::updateSender(const std::string& name, std::uint32_t width, std::uint32_t height, ShareHandle,
                                      int)
{
    const std::lock_guard lock(guard);
    note("updateSender " + name + " " + size(width, height) + (failUpdateSender ? " failed" : ""));
    return !failUpdateSender;
}

void FakeTextureSharing::releaseSenderName(const std::string& name)
{
    const std::lock_guard lock(guard);
    note("releaseSenderName " + name);
    registered.erase(name);
}

void FakeTextureSharing::createAccessMutex(const std::string& name)
{
    const std::lock_guard lock(guard);
    note("createAccessMutex " + name);
}

void FakeTextureSharing::enableFrameCount(const std::string& name)
{
    const std::lock_guard lock(guard);
    note("enableFrameCount " + name);
}

bool FakeTextureSharing::checkTextureAccess(const std::string& name, Texture)
{
    const std::lock_guard lock(guard);
    note("checkTextureAccess " + name + (denyAccess ? " denied" : ""));
    return !denyAccess;
}

void FakeTextureSharing::copyTexture(Texture to, Texture from)
{
    const std::lock_guard lock(guard);
    note("copyTexture " + std::to_string(from) + " to " + std::to_string(to));
}

void FakeTextureSharing::setNewFrame(const std::string& name)
{
    const std::lock_guard lock(guard);
    note("setNewFrame " + name);
}

void FakeTextureSharing::allowTextureAccess(const std::string& name, Texture)
{
    const std::lock_guard lock(guard);
    note("allowTextureAccess " + name);
}

void FakeTextureSharing::setTexture(Texture texture, TextureDesc desc)
{
    const std::lock_guard lock(guard);
    textures[texture] = desc;
}

std::vector<std::string> FakeTextureSharing::takeCalls()
{
    const std::lock_guard lock(guard);
    return std::exchange(calls, {});
}

std::set<Texture> FakeTextureSharing::liveSharedTextures() const
{
    const std::lock_guard lock(guard);
    return shared;
}

std::set<std::string> FakeTextureSharing::senders() const
{
    const std::lock_guard lock(guard);
    return registered;
}

} // namespace platform::texshare::testing

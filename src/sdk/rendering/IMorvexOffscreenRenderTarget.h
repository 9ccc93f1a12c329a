#pragma once
#include <cstdint>

namespace Vexalo::Morvex::Framework::Rendering {

// One offscreen of a model: the surface it borrows from the device's pool while it is
// drawn, and the offscreen that encloses it in the part tree (fixed at the renderer's
// Initialize), into which it is composited and whose surface gives its backdrop.
template <typename TDevice, typename TRenderTarget, typename TManager>
class IMorvexOffscreenRenderTarget
{
public:
    IMorvexOffscreenRenderTarget() = default;
    IMorvexOffscreenRenderTarget(const IMorvexOffscreenRenderTarget& other) = default;
    IMorvexOffscreenRenderTarget& operator=(const IMorvexOffscreenRenderTarget& other) = default;
    virtual ~IMorvexOffscreenRenderTarget() {}

    // Makes sure a surface of the size is held: a lent one is resized in place, otherwise
    // one is borrowed.
    void SetOffscreenRenderTarget(TDevice* device, TManager* manager, std::uint32_t width, std::uint32_t height)
    {
        if (!manager)
            return;
        if (!manager->GetUsingRenderTarget(_renderTarget)) {
            _renderTarget = manager->GetOffscreenRenderTarget(device, width, height);
        } else if (_renderTarget->GetBufferWidth() < width || _renderTarget->GetBufferHeight() < height) {
            _renderTarget->CreateRenderTarget(device, width, height);
        }
    }

    bool IsUsingRenderTarget(const TManager* manager) const
    {
        return manager && manager->GetUsingRenderTarget(_renderTarget);
    }

    void StopUsingRenderTarget(TManager* manager)
    {
        if (manager)
            manager->StopUsingRenderTarget(_renderTarget);
        _renderTarget = nullptr;
    }

    TRenderTarget* GetRenderTarget() const { return _renderTarget; }
    void SetRenderTarget(TRenderTarget* target) { _renderTarget = target; }
    std::int32_t GetOffscreenIndex() const { return _offscreenIndex; }
    void SetOffscreenIndex(std::int32_t index) { _offscreenIndex = index; }
    IMorvexOffscreenRenderTarget* GetOldOffscreen() const { return _oldOffscreen; }
    void SetOldOffscreen(IMorvexOffscreenRenderTarget* parent) { _oldOffscreen = parent; }

private:
    TRenderTarget* _renderTarget = nullptr;
    std::int32_t _offscreenIndex = -1;
    IMorvexOffscreenRenderTarget* _oldOffscreen = nullptr;
    void* _reserved = nullptr;
};

} // namespace Vexalo::Morvex::Framework::Rendering

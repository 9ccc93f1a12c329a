#pragma once
#include <cstdint>

#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework::Rendering {

// The pool of surfaces that a device's offscreens borrow while they are drawn. It only
// grows: a surface given back keeps its textures and is lent again, without being
// re-created, to the next request it is large enough for.
template <typename TDevice, typename TRenderTarget>
class IMorvexOffscreenManager
{
public:
    struct MorvexRenderTargetContainer
    {
        TRenderTarget* renderTarget = nullptr;
        bool inUse = false;
    };

    IMorvexOffscreenManager() = default;
    IMorvexOffscreenManager(const IMorvexOffscreenManager&) = delete;
    IMorvexOffscreenManager& operator=(const IMorvexOffscreenManager&) = delete;

    virtual ~IMorvexOffscreenManager()
    {
        for (int i = 0; i < _containers.Count(); ++i) {
            if (_containers[i].renderTarget) {
                _containers[i].renderTarget->DestroyRenderTarget();
                MorvexFramework::DeleteObject(_containers[i].renderTarget);
            }
        }
        _containers.ReleaseAll();
    }

    // Lends a surface of at least the size; it is lent even when its creation failed (it is
    // then empty and drawing into it does nothing).
    TRenderTarget* GetOffscreenRenderTarget(TDevice* device, std::uint32_t width, std::uint32_t height)
    {
        IncreaseUsingCount();
        for (int i = 0; i < _containers.Count(); ++i) {
            TRenderTarget* unused = _containers[i].renderTarget;
            if (!_containers[i].inUse && unused && unused->IsValid() && unused->GetBufferWidth() >= width &&
                unused->GetBufferHeight() >= height) {
                _containers[i].inUse = true;
                return unused;
            }
        }
        TRenderTarget* target = GetUnusedOffscreenRenderTarget();
        if (!target)
            target = CreateOffscreenRenderTarget();
        if (target)
            target->CreateRenderTarget(device, width, height);
        return target;
    }

    TRenderTarget* GetUnusedOffscreenRenderTarget()
    {
        for (int i = 0; i < _containers.Count(); ++i) {
            if (!_containers[i].inUse) {
                _containers[i].inUse = true;
                return _containers[i].renderTarget;
            }
        }
        return nullptr;
    }

    TRenderTarget* CreateOffscreenRenderTarget()
    {
        static const MorvexAllocationTag tag;
        TRenderTarget* target = MorvexFramework::CreateObject<TRenderTarget>(tag);
        if (!target)
            return nullptr;
        const int before = _containers.Count();
        _containers.Append(MorvexRenderTargetContainer{target, true});
        if (_containers.Count() == before) {
            // No room to remember it: it could never be given back.
            MorvexFramework::DeleteObject(target);
            return nullptr;
        }
        return target;
    }

    bool GetUsingRenderTarget(const TRenderTarget* target) const
    {
        const int index = FindContainer(target);
        return index >= 0 && _containers[index].inUse;
    }

    void StopUsingRenderTarget(const TRenderTarget* target)
    {
        const int index = FindContainer(target);
        if (index < 0 || !_containers[index].inUse)
            return;
        _containers[index].inUse = false;
        if (_currentUsers > 0)
            --_currentUsers;
    }

    void IncreaseUsingCount()
    {
        ++_currentUsers;
        if (_currentUsers > _peakUsers)
            _peakUsers = _currentUsers;
    }

    std::uint32_t GetPeakUsers() const { return _peakUsers; }
    std::uint32_t GetCurrentUsers() const { return _currentUsers; }
    int GetContainerCount() const { return _containers.Count(); }

private:
    int FindContainer(const TRenderTarget* target) const
    {
        if (!target)
            return -1;
        for (int i = 0; i < _containers.Count(); ++i) {
            if (_containers[i].renderTarget == target)
                return i;
        }
        return -1;
    }

    mvxVector<MorvexRenderTargetContainer> _containers;
    std::uint32_t _peakUsers = 0;
    std::uint32_t _currentUsers = 0;
    bool _reserved = false;
};

} // namespace Vexalo::Morvex::Framework::Rendering

#pragma once
// Reference counting shared by every object of the layer, and a small owning pointer for
// the references the layer keeps itself.

#include "d3d11/D3D11Interfaces.h"

#include <atomic>
#include <utility>

namespace d3d11gl {

// Objects of every device made and not yet destroyed, for leak checks.
inline std::atomic<UINT> g_liveObjects{0};

template <class Interface>
class RefCounted : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr) {
            return E_POINTER;
        }
        *ppvObject = nullptr;
        if (!(riid == IID_IUnknown)) {
            return E_NOINTERFACE;
        }
        *ppvObject = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    // Whether anyone but the one asking still holds the object.
    ULONG referenceCount() const { return refs_; }

protected:
    RefCounted() { ++g_liveObjects; }
    ~RefCounted() override { --g_liveObjects; }
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

private:
    ULONG refs_ = 1;
};

// Holds one reference to a layer object.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* adopted) : p_(adopted) {}
    Ref(const Ref& other) : p_(other.p_) { addRef(); }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Ref() { reset(); }

    // Keeps a new reference to p (which may be null).
    void set(T* p)
    {
        if (p != nullptr) {
            p->AddRef();
        }
        reset();
        p_ = p;
    }
    void reset()
    {
        if (p_ != nullptr) {
            std::exchange(p_, nullptr)->Release();
        }
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Hands a new reference to the caller, as the Get calls do.
    template <class Out>
    void copyTo(Out** out) const
    {
        if (out == nullptr) {
            return;
        }
        if (p_ != nullptr) {
            p_->AddRef();
        }
        *out = p_;
    }

private:
    void addRef()
    {
        if (p_ != nullptr) {
            p_->AddRef();
        }
    }
    T* p_ = nullptr;
};

// Hands a freshly made object out through a creation call's out pointer.
template <class Out, class T>
HRESULT handOut(T* made, Out** out)
{
    if (out == nullptr) {
        made->Release();
        return S_FALSE;
    }
    *out = made;
    return S_OK;
}

}  // namespace d3d11gl

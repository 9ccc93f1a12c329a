#pragma once
// Runs a function when it goes out of scope (or when its optional is reset); move-only. The
// function is kept inside the guard, so a guard made every frame allocates nothing: it takes
// a small callable that is trivially copyable, such as a lambda capturing a few pointers.

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Vexalo::Orvena::Framework::Rendering {

class ScopeGuard
{
public:
    template <class Function>
        requires(!std::is_same_v<std::decay_t<Function>, ScopeGuard>)
    explicit ScopeGuard(Function onExit)
    {
        static_assert(sizeof(Function) <= sizeof(m_storage) && alignof(Function) <= alignof(std::max_align_t),
                      "the guard's function must fit inside it");
        static_assert(std::is_trivially_copyable_v<Function>, "the guard's function is moved as bytes");
        ::new (static_cast<void*>(m_storage)) Function(onExit);
        m_run = [](void* storage) { (*std::launder(static_cast<Function*>(storage)))(); };
    }
    ScopeGuard(ScopeGuard&& other) noexcept : m_run(std::exchange(other.m_run, nullptr))
    {
        std::memcpy(m_storage, other.m_storage, sizeof m_storage);
    }
    ScopeGuard& operator=(ScopeGuard&&) = delete;
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard()
    {
        if (m_run)
            m_run(m_storage);
    }

private:
    alignas(std::max_align_t) unsigned char m_storage[4 * sizeof(void*)];
    void (*m_run)(void*) = nullptr;
};

} // namespace Vexalo::Orvena::Framework::Rendering

#pragma once
// Runs a function when it goes out of scope (or when its optional is reset); move-only.

#include <functional>
#include <utility>

namespace Vexalo::Orvena::Framework::Rendering {

class ScopeGuard
{
public:
    explicit ScopeGuard(std::function<void()> onExit) : m_onExit(std::move(onExit)) {}
    ScopeGuard(ScopeGuard&& other) noexcept : m_onExit(std::exchange(other.m_onExit, nullptr)) {}
    ScopeGuard& operator=(ScopeGuard&&) = delete;
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard()
    {
        if (m_onExit)
            m_onExit();
    }

private:
    std::function<void()> m_onExit;
};

} // namespace Vexalo::Orvena::Framework::Rendering

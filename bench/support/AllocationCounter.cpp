#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// Every allocation of the program passes through here: the C library's entry points are
// replaced (Qt's containers allocate with malloc), and operator new is built on them. The
// counted calls forward to the C library's own allocator.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

thread_local std::uint64_t t_allocations __attribute__((tls_model("initial-exec"))) = 0;
thread_local std::uint64_t t_ownAllocations __attribute__((tls_model("initial-exec"))) = 0;

} // namespace

// The bounds of the program's own code, as the linker places it.
extern "C" char __executable_start;
extern "C" char etext;

namespace {

// One allocation asked for by the code at `caller`.
inline void count(const void* caller)
{
    ++t_allocations;
    if (caller >= &__executable_start && caller < &etext)
        ++t_ownAllocations;
}

void* alignedAllocation(std::size_t alignment, std::size_t size, const void* caller)
{
    count(caller);
    return __libc_memalign(alignment, size);
}

void* newAllocationNoThrow(std::size_t size, std::size_t alignment, const void* caller) noexcept
{
    if (alignment > alignof(std::max_align_t))
        return alignedAllocation(alignment, size ? size : 1, caller);
    count(caller);
    return __libc_malloc(size ? size : 1);
}

void* newAllocation(std::size_t size, std::size_t alignment, const void* caller)
{
    void* p = newAllocationNoThrow(size, alignment, caller);
    if (!p)
        throw std::bad_alloc();
    return p;
}

#define CALLER __builtin_return_address(0)

} // namespace

namespace Viza::Bench {

std::uint64_t allocationCount()
{
    return t_allocations;
}

std::uint64_t ownAllocationCount()
{
    return t_ownAllocations;
}

} // namespace Viza::Bench

extern "C" {

void* malloc(std::size_t size) noexcept
{
    count(CALLER);
    return __libc_malloc(size);
}

void* calloc(std::size_t items, std::size_t size) noexcept
{
    count(CALLER);
    return __libc_calloc(items, size);
}

void* realloc(void* p, std::size_t size) noexcept
{
    count(CALLER);
    return __libc_realloc(p, size);
}

void free(void* p) noexcept
{
    __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    return alignedAllocation(alignment, size, CALLER);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return alignedAllocation(alignment, size, CALLER);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    void* p = alignedAllocation(alignment, size, CALLER);
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}

} // extern "C"

void* operator new(std::size_t size) { return newAllocation(size, alignof(std::max_align_t), CALLER); }
void* operator new[](std::size_t size) { return newAllocation(size, alignof(std::max_align_t), CALLER); }
void* operator new(std::size_t size, std::align_val_t a) { return newAllocation(size, std::size_t(a), CALLER); }
void* operator new[](std::size_t size, std::align_val_t a) { return newAllocation(size, std::size_t(a), CALLER); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return newAllocationNoThrow(size, alignof(std::max_align_t), CALLER);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return newAllocationNoThrow(size, alignof(std::max_align_t), CALLER);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return newAllocationNoThrow(size, std::size_t(a), CALLER);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return newAllocationNoThrow(size, std::size_t(a), CALLER);
}

void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }
void operator delete(void* p, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }

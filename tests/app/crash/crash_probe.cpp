// A program that installs the crash handler on the folder it is given and then faults in the
// way its first argument names. The crash tests run it and read what it left behind.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include "app/crash/CrashHandler.h"

// This program's allocator: glibc's behind one lock, which a thread can be told to hold. A crash
// handler that allocates then waits for that lock for ever.
extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
}

namespace {
pthread_mutex_t allocatorLock = PTHREAD_MUTEX_INITIALIZER;
std::atomic<bool> allocatorHeld{false};
} // namespace

extern "C" void* malloc(size_t size)
{
    pthread_mutex_lock(&allocatorLock);
    void* p = __libc_malloc(size);
    pthread_mutex_unlock(&allocatorLock);
    return p;
}

extern "C" void free(void* p)
{
    pthread_mutex_lock(&allocatorLock);
    __libc_free(p);
    pthread_mutex_unlock(&allocatorLock);
}

extern "C" void* calloc(size_t n, size_t size)
{
    pthread_mutex_lock(&allocatorLock);
    void* p = __libc_calloc(n, size);
    pthread_mutex_unlock(&allocatorLock);
    return p;
}

extern "C" void* realloc(void* old, size_t size)
{
    pthread_mutex_lock(&allocatorLock);
    void* p = __libc_realloc(old, size);
    pthread_mutex_unlock(&allocatorLock);
    return p;
}

// The faulting functions have external linkage, so the report can name them.
volatile int* nullTarget = nullptr;
volatile int zero = 0;

[[gnu::noipa]] void crashProbeNullWrite()
{
    *nullTarget = 42;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
[[gnu::noipa]] int crashProbeRecurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return crashProbeRecurse(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

[[gnu::noipa]] int crashProbeDivide()
{
    return 7 / zero;
}

namespace {

void holdTheAllocator()
{
    pthread_mutex_lock(&allocatorLock);
    allocatorHeld.store(true);
    for (;;)
        pause();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: viza-crash-probe null-write|abort|stack-overflow|divide|malloc-held|two-threads "
                   "<crash folder> [no-version]\n",
                   stderr);
        return 2;
    }
    const char* mode = argv[1];
    Vexalo::Orvena::Viza::setCrashDirectory(argv[2]);
    if (argc < 4 || std::strcmp(argv[3], "no-version") != 0)
        Vexalo::Orvena::Viza::setCrashVersionInfo("2.7.2.0", "2.7.2.0");
    if (!Vexalo::Orvena::Viza::installCrashHandler())
        return 3;

    if (!std::strcmp(mode, "null-write"))
        crashProbeNullWrite();
    else if (!std::strcmp(mode, "abort"))
        std::abort();
    else if (!std::strcmp(mode, "stack-overflow"))
        return crashProbeRecurse(0);
    else if (!std::strcmp(mode, "divide"))
        return crashProbeDivide();
    else if (!std::strcmp(mode, "malloc-held")) {
        std::thread holder(holdTheAllocator);
        while (!allocatorHeld.load())
            sched_yield();
        crashProbeNullWrite();
        holder.join();
    } else if (!std::strcmp(mode, "two-threads")) {
        std::atomic<bool> go{false};
        std::thread other([&] {
            while (!go.load())
                sched_yield();
            crashProbeNullWrite();
        });
        go.store(true);
        crashProbeNullWrite();
        other.join();
    }
    return 0;
}

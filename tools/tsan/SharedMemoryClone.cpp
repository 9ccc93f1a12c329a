// Linked into every executable of the ThreadSanitizer tree (cmake/Tsan.cmake).
//
// Qt starts a child process through clone() with CLONE_VM | CLONE_VFORK: the child borrows the
// parent's memory and the parent waits until the child has called exec. The sanitizer's clone
// hook treats every clone as a fork and redoes its per-thread bookkeeping in the child, which
// here is the parent's own memory, so the parent finds its thread state taken when it resumes
// and the runtime stops ("CHECK failed ... !thr->slot"). A clone that shares memory goes
// straight to the C library: the calling thread waits until the exec, and the child, running
// on that thread's state as the thread itself would, only prepares the exec. Any other clone
// keeps the sanitizer's hook.
// The sanitizer's own definition of clone is weak, so this one takes its place at link time.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int ___interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, pid_t* parentTid,
                                    void* tls, pid_t* childTid);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    if (flags & CLONE_VM) {
        using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
        static const auto libcClone = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
        return libcClone(fn, stack, flags, arg, parentTid, tls, childTid);
    }
    return ___interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
}

#pragma once

#include <poll.h>
#include <sys/types.h>

#include <memory>
#include <string>

#include "camera/CaptureBackend.h"

namespace platform::camera {

// Every call the V4L2 back-end makes into the kernel goes through this table, so tests can
// replay a camera without a device node. `context` is handed back to each call.
struct V4l2Syscalls {
    void* context = nullptr;
    int (*open)(void* context, const char* path, int flags) = nullptr;
    int (*ioctl)(void* context, int fd, unsigned long request, void* argument) = nullptr;
    void* (*mmap)(void* context, void* address, size_t length, int protection, int flags, int fd,
                  off_t offset) = nullptr;
    int (*munmap)(void* context, void* address, size_t length) = nullptr;
    int (*poll)(void* context, struct pollfd* fds, nfds_t count, int timeoutMs) = nullptr;
    int (*close)(void* context, int fd) = nullptr;
};

// The real kernel calls.
const V4l2Syscalls& kernelSyscalls();

struct V4l2Options {
    V4l2Syscalls syscalls = kernelSyscalls();
    // Where the device nodes and the /dev/v4l/by-id links are looked for.
    std::string deviceRoot = "/dev";
    // Where the system describes each node ("name", and "index": 0 for a device's first node)
    // without opening it.
    std::string sysfsRoot = "/sys/class/video4linux";
    // How long one wait for a frame may block before the thread looks for a stop request.
    int pollTimeoutMs = 50;
};

// Capture nodes of V4L2 (single-planar video capture with streaming I/O), streamed through
// memory-mapped buffers. Ids are the names under /dev/v4l/by-id; a node without such a link
// is named by its path. A device's first node that cannot be opened (no permission, busy) is
// listed as unavailable with the reason.
std::shared_ptr<Backend> makeV4l2Backend(V4l2Options options = {});

} // namespace platform::camera

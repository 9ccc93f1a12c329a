#pragma once

#include <sys/types.h>

#include <string>

#include "vcam/DeviceRenderer.h"
#include "vcam/VCamKit.h"

namespace platform::vcam {

// Every call the loopback back-end makes into the kernel goes through this table, so tests run
// without the loopback module. `context` is handed back to each call.
struct V4l2OutputSyscalls
{
    void* context = nullptr;
    int (*open)(void* context, const char* path, int flags) = nullptr;
    int (*ioctl)(void* context, int fd, unsigned long request, void* argument) = nullptr;
    ssize_t (*write)(void* context, int fd, const void* bytes, size_t count) = nullptr;
    int (*close)(void* context, int fd) = nullptr;
};

// The real kernel calls.
const V4l2OutputSyscalls& kernelOutputSyscalls();

struct V4l2OutputOptions
{
    V4l2OutputSyscalls syscalls = kernelOutputSyscalls();
    // Where the video nodes (video0, video1, ...) are looked for.
    std::string deviceRoot = "/dev";
    IdleOptions idle;
};

// The kit over the output nodes of the v4l2loopback driver: frames become YUYV pictures of the
// output format, written to the chosen node, which stays open for the process.
Binding bindV4l2Loopback(V4l2OutputOptions options = {}, LogSink log = {});

} // namespace platform::vcam

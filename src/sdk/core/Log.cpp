// The core's log: one process-wide handler and threshold, texts cut to 255 characters.
#include <cstdarg>
#include <cstdio>

#include "sdk/core/CoreInternal.h"

namespace Vexalo::Morvex::Core {

namespace {
LogHandler g_handler = nullptr;
std::int32_t g_threshold = 0;
}

void setLogHandler(LogHandler handler)
{
    g_handler = handler;
}

LogHandler logHandler()
{
    return g_handler;
}

void setLogThreshold(std::int32_t level)
{
    g_threshold = level;
}

std::int32_t logThreshold()
{
    return g_threshold;
}

void log(std::int32_t level, const char* format, ...)
{
    if (level < g_threshold)
        return;
    const LogHandler handler = g_handler;
    if (!handler)
        return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    handler(text);
}

void logHex(std::int32_t level, const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0 && i % 16 == 0)
            log(level, "\n");
        else if (i != 0 && i % 8 == 0)
            log(level, "  ");
        log(level, "%02X ", bytes[i]);
    }
    log(level, "\n");
}

void logArgumentError(const char* function, const char* reason)
{
    log(kLogLevelError, "[MVX] [E]%s: %s\n", function, reason);
}

} // namespace Vexalo::Morvex::Core

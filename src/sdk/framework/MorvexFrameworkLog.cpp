#include <cstdio>

#include "sdk/core/MorvexCore.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {
constexpr std::size_t kLogBufferSize = 256;
}

void MorvexFramework::PrintLog(std::int32_t level, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    PrintLogV(level, format, arguments);
    va_end(arguments);
}

void MorvexFramework::PrintLogV(std::int32_t level, const char* format, std::va_list arguments)
{
    // Below the threshold the message is not even formatted.
    if (level < CurrentLogLevel() || !format)
        return;
    // The buffer is on the stack: the renderer logs from its own thread.
    char buffer[kLogBufferSize];
    if (std::vsnprintf(buffer, sizeof buffer, format, arguments) < 0)
        return;
    CoreLog(buffer);
}

void MorvexFramework::PrintBytes(std::int32_t level, const std::uint8_t* bytes, int count)
{
    for (int i = 0; bytes && i < count; ++i) {
        if (i > 0 && i % 16 == 0)
            PrintLog(level, "\n");
        else if (i > 0 && i % 8 == 0)
            PrintLog(level, "  ");
        PrintLog(level, "%02X ", bytes[i]);
    }
    PrintLog(level, "\n");
}

void MorvexFramework::CoreLog(const char* text)
{
    if (mvxLogFunction handler = mvxGetLogHandler())
        handler(text);
}

int MorvexFramework::FormatText(char* buffer, std::uint64_t bufferSize, std::uint64_t maxCount, const char* format,
                                ...)
{
    if (!buffer || bufferSize == 0 || !format)
        return -1;
    // At most maxCount characters plus the terminating zero, and never more than the buffer.
    const std::uint64_t limit = maxCount < bufferSize ? maxCount + 1 : bufferSize;
    std::va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, static_cast<std::size_t>(limit), format, arguments);
    va_end(arguments);
    // vsnprintf reports the full length of a cut text; the caller must learn that it was cut.
    if (written < 0 || static_cast<std::uint64_t>(written) >= limit)
        return -1;
    return written;
}

} // namespace Vexalo::Morvex::Framework

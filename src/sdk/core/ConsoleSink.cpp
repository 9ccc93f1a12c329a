// Diagnostic output outside the log handler: the revival banner. It goes to stderr unless
// a caller (a test, a host with its own console) installs another sink.
#include <cstdarg>
#include <cstdio>

#include "sdk/core/CoreInternal.h"

namespace Vexalo::Morvex::Core {

namespace {
void writeToStderr(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}

ConsoleSink g_sink = writeToStderr;
}

ConsoleSink setConsoleSink(ConsoleSink sink)
{
    const ConsoleSink previous = g_sink;
    g_sink = sink ? sink : writeToStderr;
    return previous;
}

void consolePrintf(const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    g_sink(text);
}

} // namespace Vexalo::Morvex::Core

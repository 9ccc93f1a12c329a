#pragma once
#include <csignal>
#include <cstdint>

// The crash handler: on a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) it appends a report
// with the stack trace to crash.txt in the crash folder and writes a dump file beside it
// ("MM-DD_hh-mm.dmp": registers, the memory map and the stack's bytes), then lets the signal go
// on to the handler that was there before, so the process ends as it would without it.
//
// The handler runs while the process is broken: another thread may hold the allocator's lock,
// the stack may be exhausted. So it allocates nothing, formats by hand, writes with write(2)
// only and runs on a stack of its own; the paths and texts it writes are prepared by the calls
// below, which run at start-up before it is installed. Plain C++, no Qt.
namespace Vexalo::Orvena::Viza {

// The folder for crash.txt and the dumps ("." until set). It must exist: the handler creates
// nothing but its two files. False when the path is too long to keep.
bool setCrashDirectory(const char* path);
// The two version lines of each report (four numbers joined by "."); without them a report has
// no version lines.
void setCrashVersionInfo(const char* productVersion, const char* fileVersion);
// Installs the handler for the crash signals on an alternate stack, keeping the handlers it
// replaces. Once per process; false when a step failed (the rest is still installed).
bool installCrashHandler();

bool isCrashSignal(int signal);
// The exception code a report carries for the signal: 3221225477 (0xC0000005) for an access
// violation, 3221225725 (0xC00000FD) for a fault at the stack's limit, and so on.
std::uint32_t crashExceptionCode(int signal, const siginfo_t* info, const void* context);

// Reports the first crash of the process (report, then dump); a second faulting thread waits
// until the first has written both. Safe to call from a signal handler.
void handleCrash(int signal, const siginfo_t* info, const void* context);
void writeCrashReport(int signal, const siginfo_t* info, const void* context);
void writeMiniDump(int signal, const siginfo_t* info, const void* context);

} // namespace Vexalo::Orvena::Viza

#include "app/crash/CrashHandler.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace Vexalo::Orvena::Viza {

namespace {

constexpr std::size_t pathCapacity = 4096;
constexpr std::size_t versionCapacity = 64;
constexpr int maxFrames = 128;
constexpr std::size_t alternateStackBytes = 256 * 1024;
constexpr std::size_t dumpStackBytes = 64 * 1024;
// How long a second faulting thread waits for the first one's report.
constexpr int waitForReportMilliseconds = 10000;
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

char crashFolder[pathCapacity] = ".";
char crashLogPath[pathCapacity] = "./crash.txt";
char productVersion[versionCapacity];
char fileVersion[versionCapacity];
bool hasVersion = false;
// The local time's offset from UTC, taken at installation: the handler cannot read the
// time-zone database.
long utcOffsetSeconds = 0;
bool symbolsReady = false;

std::atomic<bool> installed{false};
std::atomic<bool> crashHandled{false};
std::atomic<bool> reportWritten{false};
struct sigaction previousActions[NSIG];

bool copyText(char* target, std::size_t capacity, const char* text)
{
    const std::size_t length = std::strlen(text);
    if (length >= capacity)
        return false;
    std::memcpy(target, text, length + 1);
    return true;
}

// A line buffer on the stack: texts and numbers are appended by hand and written with write(2).
class Writer
{
public:
    explicit Writer(int fd)
        : fd(fd)
    {
    }
    ~Writer() { flush(); }

    Writer& text(const char* s)
    {
        while (*s)
            put(*s++);
        return *this;
    }
    Writer& text(const char* s, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            put(s[i]);
        return *this;
    }
    Writer& decimal(std::uint64_t value, int minDigits = 1)
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
        while (n < minDigits && n < 24)
            digits[n++] = '0';
        while (n)
            put(digits[--n]);
        return *this;
    }
    Writer& signedDecimal(std::int64_t value)
    {
        if (value < 0) {
            put('-');
            return decimal(static_cast<std::uint64_t>(-(value + 1)) + 1);
        }
        return decimal(static_cast<std::uint64_t>(value));
    }
    // Upper-case hexadecimal; minDigits 16 gives an address with leading zeros.
    Writer& hex(std::uint64_t value, int minDigits = 1)
    {
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        } while (value);
        while (n < minDigits && n < 16)
            digits[n++] = '0';
        while (n)
            put(digits[--n]);
        return *this;
    }
    Writer& line() { return text("\n"); }

    void flush()
    {
        std::size_t done = 0;
        while (done < used) {
            const ssize_t n = ::write(fd, buffer + done, used - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        used = 0;
    }

private:
    void put(char c)
    {
        if (used == sizeof buffer)
            flush();
        buffer[used++] = c;
    }

    int fd;
    char buffer[512];
    std::size_t used = 0;
};

void writeToStandardError(const char* message)
{
    Writer(STDERR_FILENO).text(message);
}

struct LocalTime
{
    long long year;
    unsigned month, day, hour, minute, second;
    // Hundreds of nanoseconds into the second.
    unsigned fraction;
};

// Days since 1970-01-01 to a civil date (proleptic Gregorian calendar).
void civilFromDays(long long days, long long& year, unsigned& month, unsigned& day)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2);
}

LocalTime localTimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long local = static_cast<long long>(now.tv_sec) + utcOffsetSeconds;
    long long days = local / 86400;
    long long seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    LocalTime time{};
    civilFromDays(days, time.year, time.month, time.day);
    time.hour = static_cast<unsigned>(seconds / 3600);
    time.minute = static_cast<unsigned>(seconds / 60 % 60);
    time.second = static_cast<unsigned>(seconds % 60);
    time.fraction = static_cast<unsigned>(now.tv_nsec / 100);
    return time;
}

std::uintptr_t instructionAddress(const siginfo_t* info, const void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    if (uc)
        return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (uc)
        return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#endif
    return info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
}

std::uintptr_t stackAddress(const void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    if (uc)
        return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    if (uc)
        return static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#endif
    return 0;
}

void writeFrame(Writer& out, int fd, void* frame)
{
    out.text("  ").hex(reinterpret_cast<std::uintptr_t>(frame), 16);
    if (!symbolsReady) {
        out.line();
        return;
    }
    // The module and the symbol as the dynamic linker knows them, with the offset.
    out.text(" ");
    out.flush();
    backtrace_symbols_fd(&frame, 1, fd);
}

void writeRegisters(Writer& out, const void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (!uc)
        return;
    out.text("registers").line();
#if defined(__x86_64__)
    static constexpr struct
    {
        const char* name;
        int index;
    } registers[] = {
        {"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
        {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP}, {"r8", REG_R8},   {"r9", REG_R9},
        {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
        {"r15", REG_R15}, {"rip", REG_RIP}, {"eflags", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO},
    };
    for (const auto& r : registers)
        out.text(" ").text(r.name).text(" ").hex(static_cast<std::uint64_t>(uc->uc_mcontext.gregs[r.index]), 16).line();
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i)
        out.text(" x").decimal(static_cast<std::uint64_t>(i)).text(" ").hex(uc->uc_mcontext.regs[i], 16).line();
    out.text(" sp ").hex(uc->uc_mcontext.sp, 16).line();
    out.text(" pc ").hex(uc->uc_mcontext.pc, 16).line();
    out.text(" pstate ").hex(uc->uc_mcontext.pstate, 16).line();
#endif
}

void copyMemoryMap(Writer& out)
{
    out.text("memory map").line();
    out.flush();
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(maps, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.text(chunk, static_cast<std::size_t>(n));
    }
    out.flush();
    ::close(maps);
}

// The stack from the stack pointer up, until dumpStackBytes or the end of its mapping: write(2)
// answers EFAULT for memory that is not there instead of faulting. After a stack overflow the
// stack pointer lies in the guard page, so pages that cannot be read are skipped until one can;
// the section's address, written first as zeros, is then set to where the bytes begin.
void copyStack(Writer& out, int fd, std::uintptr_t stackPointer)
{
    out.text("stack ");
    out.flush();
    const off_t addressOffset = lseek(fd, 0, SEEK_CUR);
    out.hex(0, 16).line();
    out.flush();
    std::uintptr_t at = stackPointer;
    const std::uintptr_t end = stackPointer + dumpStackBytes;
    std::uintptr_t first = 0;
    while (at && at < end) {
        // Up to the next page boundary, so a partly mapped page ends the copy cleanly.
        const std::uintptr_t pageEnd = (at | 4095) + 1;
        const std::size_t length = static_cast<std::size_t>((pageEnd < end ? pageEnd : end) - at);
        const ssize_t n = ::write(fd, reinterpret_cast<const void*>(at), length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (first)
                break;
            at = pageEnd;
            continue;
        }
        if (!first)
            first = at;
        at += static_cast<std::uintptr_t>(n);
    }
    if (first && addressOffset >= 0) {
        char digits[16];
        for (int i = 15; i >= 0; --i, first >>= 4)
            digits[i] = "0123456789ABCDEF"[first & 0xF];
        (void)pwrite(fd, digits, sizeof digits, addressOffset);
    }
}

// The handler this one replaced takes the signal from here on: a fault repeats when the
// faulting instruction runs again, a sent signal (abort, kill) is raised again.
void passOn(int signal, const siginfo_t* info)
{
    sigaction(signal, &previousActions[signal], nullptr);
    if (signal == SIGABRT || !info || info->si_code <= 0)
        raise(signal);
}

void crashSignalHandler(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    handleCrash(signal, info, context);
    passOn(signal, info);
    errno = savedErrno;
}

} // namespace

bool setCrashDirectory(const char* path)
{
    if (!path || !*path)
        return false;
    const std::size_t length = std::strlen(path);
    static constexpr char name[] = "/crash.txt";
    // Room for the dump's name ("/MM-DD_hh-mm.dmp") as well.
    if (length + sizeof name + 16 > pathCapacity)
        return false;
    std::memcpy(crashFolder, path, length + 1);
    std::memcpy(crashLogPath, path, length);
    std::memcpy(crashLogPath + length, name, sizeof name);
    return true;
}

void setCrashVersionInfo(const char* product, const char* file)
{
    hasVersion = product && file && copyText(productVersion, versionCapacity, product)
                 && copyText(fileVersion, versionCapacity, file);
}

bool installCrashHandler()
{
    if (installed.exchange(true))
        return true;
    bool ok = true;

    // The first backtrace loads the unwinder, which allocates: done here, not in the handler.
    void* frames[4];
    const int count = backtrace(frames, 4);
    symbolsReady = count > 0;
    if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
        backtrace_symbols_fd(frames, count, null);
        ::close(null);
    }

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        utcOffsetSeconds = local.tm_gmtoff;

    // A stack of its own, so a stack overflow can still be reported.
    void* stack = mmap(nullptr, alternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack != MAP_FAILED) {
        stack_t alternate{};
        alternate.ss_sp = stack;
        alternate.ss_size = alternateStackBytes;
        ok = sigaltstack(&alternate, nullptr) == 0 && ok;
    } else {
        ok = false;
    }

    struct sigaction action{};
    action.sa_sigaction = crashSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : crashSignals)
        ok = sigaction(signal, &action, &previousActions[signal]) == 0 && ok;
    return ok;
}

bool isCrashSignal(int signal)
{
    for (const int s : crashSignals)
        if (s == signal)
            return true;
    return false;
}

std::uint32_t crashExceptionCode(int signal, const siginfo_t* info, const void* context)
{
    const int code = info ? info->si_code : 0;
    switch (signal) {
    case SIGSEGV: {
        // A fault next to the stack pointer is the stack's guard page: the stack is exhausted.
        const std::uintptr_t address = info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
        const std::uintptr_t sp = stackAddress(context);
        if (sp && address + 65536 >= sp && address <= sp + 65536)
            return 0xC00000FD;
        return 0xC0000005;
    }
    case SIGBUS: return 0xC0000006;
    case SIGILL: return code == ILL_PRVOPC || code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (code) {
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTINV: return 0xC0000090;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000094;
        }
    // An abort (a failed check, a corrupted heap, an unhandled exception) is a fail-fast.
    case SIGABRT: return 0xC0000409;
    default: return 0;
    }
}

void handleCrash(int signal, const siginfo_t* info, const void* context)
{
    if (crashHandled.exchange(true)) {
        // Another thread reports; the process must not end before it has.
        const timespec step{0, 10 * 1000 * 1000};
        for (int waited = 0; !reportWritten.load() && waited < waitForReportMilliseconds; waited += 10)
            nanosleep(&step, nullptr);
        return;
    }
    writeCrashReport(signal, info, context);
    writeMiniDump(signal, info, context);
    reportWritten.store(true);
}

void writeCrashReport(int signal, const siginfo_t* info, const void* context)
{
    const int fd = ::open(crashLogPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        writeToStandardError("Failed to open crash-log file.\n");
        return;
    }
    {
        Writer out(fd);
        const LocalTime t = localTimeNow();
        out.signedDecimal(t.year).text("-").decimal(t.month, 2).text("-").decimal(t.day, 2);
        out.text("_").decimal(t.hour, 2).text("-").decimal(t.minute, 2).text("-").decimal(t.second, 2);
        out.text(".").decimal(t.fraction, 7).text(" Crash!").line();
        if (hasVersion) {
            out.text(" Product Version: ").text(productVersion).line();
            out.text(" File Version: ").text(fileVersion).line();
        } else {
            writeToStandardError("Error: Unable to get file version info size.\n");
        }
        out.text(" Exception Code: ").decimal(crashExceptionCode(signal, info, context)).line();
        const std::uintptr_t pc = instructionAddress(info, context);
        out.text(" Exception Address: ").hex(pc, 16).line();
        out.text(" Stack Trace:").line();
        out.flush();

        void* frames[maxFrames];
        const int count = backtrace(frames, maxFrames);
        // The trace begins at the faulting instruction, past the frames of this handler.
        int first = 0;
        while (first < count && reinterpret_cast<std::uintptr_t>(frames[first]) != pc)
            ++first;
        if (first == count) {
            writeFrame(out, fd, reinterpret_cast<void*>(pc));
            first = 0;
        }
        for (int i = first; i < count; ++i)
            writeFrame(out, fd, frames[i]);
    }
    ::close(fd);
}

void writeMiniDump(int signal, const siginfo_t* info, const void* context)
{
    char path[pathCapacity];
    const std::size_t folderLength = std::strlen(crashFolder);
    std::memcpy(path, crashFolder, folderLength);
    {
        // The name: month-day_hour-minute.dmp, so a second crash in the same minute replaces it.
        const LocalTime t = localTimeNow();
        char name[24];
        unsigned n = 0;
        const auto two = [&](unsigned v) {
            name[n++] = static_cast<char>('0' + v / 10 % 10);
            name[n++] = static_cast<char>('0' + v % 10);
        };
        name[n++] = '/';
        two(t.month);
        name[n++] = '-';
        two(t.day);
        name[n++] = '_';
        two(t.hour);
        name[n++] = '-';
        two(t.minute);
        for (const char c : {'.', 'd', 'm', 'p', '\0'})
            name[n++] = c;
        std::memcpy(path + folderLength, name, n);
    }
    // The dump holds raw stack bytes (what the program had in memory, tokens included): only
    // its owner may read it, also when it replaces a dump an older version left readable.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        writeToStandardError("Failed to open crash-dump file.\n");
        return;
    }
    ::fchmod(fd, 0600);
    {
        Writer out(fd);
        out.text("orvena VIZA crash dump 1").line();
        out.text("signal ").decimal(static_cast<std::uint64_t>(signal)).line();
        out.text("signal code ").signedDecimal(info ? info->si_code : 0).line();
        out.text("exception code ").decimal(crashExceptionCode(signal, info, context)).line();
        out.text("fault address ").hex(info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0, 16).line();
        out.text("process ").decimal(static_cast<std::uint64_t>(getpid())).line();
        out.text("thread ").decimal(static_cast<std::uint64_t>(syscall(SYS_gettid))).line();
        writeRegisters(out, context);
        copyMemoryMap(out);
        copyStack(out, fd, stackAddress(context));
    }
    ::close(fd);
}

} // namespace Vexalo::Orvena::Viza

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct Outcome
{
    bool ended = false;
    int signal = 0;
    std::string standardError;
};

// A folder of its own for each run, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "viza-crash.XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// Runs the probe; a probe still running after the time-out is killed and counts as hung.
Outcome runProbe(const std::vector<std::string>& arguments, const fs::path& errorFile,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    std::vector<char*> argv;
    std::string program = VIZA_CRASH_PROBE;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    outcome.ended = true;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::ifstream error(errorFile);
    outcome.standardError.assign(std::istreambuf_iterator<char>(error), {});
    return outcome;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

std::vector<fs::path> dumps(const fs::path& folder)
{
    std::vector<fs::path> result;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".dmp")
            result.push_back(entry.path());
    return result;
}

int countReports(const std::string& log)
{
    int n = 0;
    for (const std::string& line : lines(log))
        n += line.ends_with(" Crash!");
    return n;
}

struct FaultCase
{
    const char* mode;
    int signal;
    const char* exceptionCode;
    // A frame of the trace names this.
    const char* frame;
};

class CrashHandler : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(CrashHandler, AFaultLeavesOneReportAndOneDumpAndEndsTheProcessAsBefore)
{
    const FaultCase& c = GetParam();
    TempFolder folder;
    const Outcome outcome = runProbe({c.mode, folder.path.string()}, folder.path / "stderr.txt");
    ASSERT_TRUE(outcome.ended) << c.mode << " hung";
    EXPECT_EQ(outcome.signal, c.signal) << outcome.standardError;

    const std::vector<std::string> report = lines(readFile(folder.path / "crash.txt"));
    ASSERT_GE(report.size(), 7u) << c.mode;
    EXPECT_TRUE(std::regex_match(report[0], std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.\d{7} Crash!)")))
        << report[0];
    EXPECT_EQ(report[1], " Product Version: 2.7.2.0");
    EXPECT_EQ(report[2], " File Version: 2.7.2.0");
    EXPECT_EQ(report[3], std::string(" Exception Code: ") + c.exceptionCode);
    std::smatch address;
    ASSERT_TRUE(std::regex_match(report[4], address, std::regex(R"( Exception Address: ([0-9A-F]{16}))"))) << report[4];
    EXPECT_EQ(report[5], " Stack Trace:");
    // The trace starts at the faulting instruction.
    EXPECT_EQ(report[6].substr(0, 18), "  " + address[1].str());
    bool named = false;
    for (std::size_t i = 6; i < report.size(); ++i) {
        EXPECT_TRUE(std::regex_search(report[i], std::regex(R"(^  [0-9A-F]{16}( |$))"))) << report[i];
        named = named || report[i].find(c.frame) != std::string::npos;
    }
    EXPECT_TRUE(named) << "no frame names " << c.frame;
    EXPECT_EQ(countReports(readFile(folder.path / "crash.txt")), 1);

    const std::vector<fs::path> dumped = dumps(folder.path);
    ASSERT_EQ(dumped.size(), 1u);
    EXPECT_TRUE(std::regex_match(dumped[0].filename().string(), std::regex(R"(\d\d-\d\d_\d\d-\d\d\.dmp)")));
    // The minute of the report's time names the dump.
    const std::string& t = report[0];
    EXPECT_EQ(dumped[0].filename().string(), t.substr(5, 5) + "_" + t.substr(11, 5) + ".dmp");
    const std::string dump = readFile(dumped[0]);
    EXPECT_TRUE(dump.starts_with("orvena VIZA crash dump 1\n"));
    EXPECT_NE(dump.find(std::string("\nexception code ") + c.exceptionCode + "\n"), std::string::npos);
    EXPECT_NE(dump.find("\nregisters\n"), std::string::npos);
    EXPECT_NE(dump.find("\nmemory map\n"), std::string::npos);
    EXPECT_NE(dump.find("[stack]"), std::string::npos);
    // The stack's bytes follow their address, which lies within the [stack] mapping.
    std::smatch stack;
    ASSERT_TRUE(std::regex_search(dump, stack, std::regex("\nstack ([0-9A-F]{16})\n")));
    EXPECT_NE(stack[1].str(), std::string(16, '0'));
    EXPECT_GT(dump.size() - static_cast<std::size_t>(stack.position(0) + stack.length(0)), 256u);
}

INSTANTIATE_TEST_SUITE_P(Faults, CrashHandler,
                         ::testing::Values(FaultCase{"null-write", SIGSEGV, "3221225477", "crashProbeNullWrite"},
                                           FaultCase{"abort", SIGABRT, "3221226505", "abort"},
                                           FaultCase{"stack-overflow", SIGSEGV, "3221225725", "crashProbeRecurse"},
                                           FaultCase{"divide", SIGFPE, "3221225620", "crashProbeDivide"}),
                         [](const auto& info) {
                             std::string name = info.param.mode;
                             std::erase(name, '-');
                             return name;
                         });

// Another thread holds the allocator's lock for ever when the fault comes: a handler that
// allocated would hang here.
TEST(CrashHandlerUnderLoad, ReportsWhileAnotherThreadHoldsTheAllocator)
{
    TempFolder folder;
    const Outcome outcome =
        runProbe({"malloc-held", folder.path.string()}, folder.path / "stderr.txt", std::chrono::seconds(5));
    ASSERT_TRUE(outcome.ended) << "the handler hung";
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_EQ(countReports(readFile(folder.path / "crash.txt")), 1);
    EXPECT_EQ(dumps(folder.path).size(), 1u);
}

TEST(CrashHandlerUnderLoad, TwoThreadsFaultingAtOnceLeaveOneReport)
{
    TempFolder folder;
    const Outcome outcome = runProbe({"two-threads", folder.path.string()}, folder.path / "stderr.txt");
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_EQ(countReports(readFile(folder.path / "crash.txt")), 1);
    EXPECT_EQ(dumps(folder.path).size(), 1u);
}

TEST(CrashHandlerRuns, TwoCrashesInOneMinuteAppendTwoReportsAndLeaveOneDump)
{
    TempFolder folder;
    runProbe({"null-write", folder.path.string()}, folder.path / "stderr.txt");
    runProbe({"null-write", folder.path.string()}, folder.path / "stderr.txt");
    const std::vector<std::string> report = lines(readFile(folder.path / "crash.txt"));
    std::vector<std::string> minutes;
    for (const std::string& line : report)
        if (line.ends_with(" Crash!"))
            minutes.push_back(line.substr(0, 16));
    ASSERT_EQ(minutes.size(), 2u);
    // The runs may straddle a minute; then each has its dump.
    EXPECT_EQ(dumps(folder.path).size(), minutes[0] == minutes[1] ? 1u : 2u);
}

TEST(CrashHandlerRuns, TheDumpIsReadableByItsOwnerOnlyAlsoWhereItReplacesAnOlderOne)
{
    TempFolder folder;
    // Dumps an older version left readable by everyone, under this minute's name and the next.
    const std::time_t now = std::time(nullptr);
    for (const std::time_t minute : {now, now + 60}) {
        char name[32];
        std::strftime(name, sizeof name, "%m-%d_%H-%M.dmp", std::localtime(&minute));
        std::ofstream(folder.path / name) << "old";
        fs::permissions(folder.path / name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                fs::perms::others_read);
    }
    runProbe({"null-write", folder.path.string()}, folder.path / "stderr.txt");
    const std::vector<std::string> report = lines(readFile(folder.path / "crash.txt"));
    ASSERT_FALSE(report.empty());
    const std::string& t = report[0];
    const fs::path dump = folder.path / (t.substr(5, 5) + "_" + t.substr(11, 5) + ".dmp");
    ASSERT_TRUE(readFile(dump).starts_with("orvena VIZA crash dump 1\n"));
    EXPECT_EQ(fs::status(dump).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(CrashHandlerRuns, WithoutVersionTextsTheReportHasNoVersionLines)
{
    TempFolder folder;
    const Outcome outcome = runProbe({"null-write", folder.path.string(), "no-version"}, folder.path / "stderr.txt");
    EXPECT_NE(outcome.standardError.find("Error: Unable to get file version info size.\n"), std::string::npos);
    const std::vector<std::string> report = lines(readFile(folder.path / "crash.txt"));
    ASSERT_GE(report.size(), 3u);
    EXPECT_EQ(report[1], " Exception Code: 3221225477");
}

TEST(CrashHandlerRuns, AMissingFolderLeavesTwoMessagesOnStandardError)
{
    TempFolder folder;
    const Outcome outcome = runProbe({"null-write", (folder.path / "missing").string()}, folder.path / "stderr.txt");
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.signal, SIGSEGV);
    EXPECT_NE(outcome.standardError.find("Failed to open crash-log file.\n"), std::string::npos);
    EXPECT_NE(outcome.standardError.find("Failed to open crash-dump file.\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.path / "missing"));
}

} // namespace

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int forcedEnd = 6;
// Generous for a loaded two-core machine; the watchdog itself acts three seconds after a signal.
constexpr auto endLimit = 15s;
constexpr auto startLimit = 60s;
// The grace the stuck probes are given, and what a loaded machine may add to it before the
// watchdog's thread runs and the process is gone: far less than a second grace.
constexpr auto grace = 3000ms;
constexpr auto lateness = 2500ms;
// How long the watchdog waits for the log's flush (the probe keeps the default).
constexpr auto flushWait = 1000ms;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The probe in a folder of its own, its stderr in a file there.
class Probe
{
public:
    Probe(const std::vector<std::string>& arguments, bool blockGuiThread)
    {
        std::string pattern = (fs::temp_directory_path() / "viza-quit.XXXXXX").string();
        folder = mkdtemp(pattern.data()) ? pattern : std::string();
        std::vector<std::string> words{VIZA_QUIT_PROBE, folder.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view text(*entry);
            if (!text.starts_with("VIZA_TEST_BLOCK_GUI_MS=") && !text.starts_with("QT_LOGGING_RULES="))
                environment.emplace_back(text);
        }
        if (blockGuiThread)
            environment.emplace_back("VIZA_TEST_BLOCK_GUI_MS=120000");
        std::vector<char*> argv, envp;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string errors = (folder / "stderr.txt").string();
        child = fork();
        if (child == 0) {
            const int out = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0)
                ::dup2(out, STDERR_FILENO);
            ::execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ~Probe()
    {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        fs::remove_all(folder);
    }

    bool said(const std::string& text, Clock::duration limit) const
    {
        const auto deadline = Clock::now() + limit;
        while (readFile(folder / "stderr.txt").find(text) == std::string::npos) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    void send(int signal) const { kill(child, signal); }

    // Its exit code (128 and the number for a signal), or none when it did not end in time.
    std::optional<int> end(Clock::duration limit)
    {
        const auto deadline = Clock::now() + limit;
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline)
                return std::nullopt;
            std::this_thread::sleep_for(10ms);
        }
        child = -1;
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }

    std::string log() const { return readFile(folder / "log.txt"); }
    std::string errors() const { return readFile(folder / "stderr.txt"); }
    bool locked() const { return fs::exists(folder / "running.lock"); }

    fs::path folder;

private:
    pid_t child = -1;
};

struct StuckCase
{
    const char* name;
    int signal;
    bool flushHangs;
};

TEST(QuitSignals, AStuckGuiThreadIsEndedByTheWatchdogAfterItsGraceWithoutLeavingACrashBehind)
{
    const StuckCase cases[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGINT", SIGINT, false},
        {"SIGTERM", SIGTERM, true},
    };
    for (const StuckCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.flushHangs ? ", the log's flush hangs" : ""));
        const std::string graceMs = std::to_string(grace.count());
        Probe probe(c.flushHangs ? std::vector<std::string>{graceMs, "hung-flush"} : std::vector<std::string>{graceMs},
                    true);
        ASSERT_TRUE(probe.said("[blockGuiThreadIfAsked] The GUI thread sleeps", startLimit)) << probe.errors();
        ASSERT_TRUE(probe.locked());

        const auto sent = Clock::now();
        probe.send(c.signal);
        const std::optional<int> code = probe.end(endLimit);
        const auto took = Clock::now() - sent;
        ASSERT_TRUE(code) << "not ended " << endLimit.count() << " s after the signal";
        EXPECT_EQ(*code, forcedEnd);
        EXPECT_GE(took, grace - 50ms) << "the orderly shutdown had no time of its own";
        // The grace, the flush's wait when it hangs, and a loaded machine's delay.
        EXPECT_LT(took, grace + (c.flushHangs ? flushWait : 0ms) + lateness) << "the watchdog gave more than its grace";
        EXPECT_FALSE(probe.locked()) << "the next start would take the user's own end for a crash";

        // The line tells the time the watchdog measured from the signal to its act.
        const std::string log = probe.log();
        const std::string begin = "] [warning] [watchQuitSignals] Not ended ";
        const std::string end =
            std::string(" ms after ") + c.name + ": ended without the orderly shutdown (exit code 6)\r\n";
        const std::size_t at = log.find(begin);
        ASSERT_NE(at, std::string::npos) << log;
        const std::size_t number = at + begin.size();
        const std::size_t digits = log.find_first_not_of("0123456789", number);
        ASSERT_GT(digits, number) << log;
        ASSERT_EQ(log.compare(digits, end.size(), end), 0) << log;
        const auto waited = std::chrono::milliseconds(std::stoll(log.substr(number, digits - number)));
        EXPECT_GE(waited, grace) << log;
        EXPECT_LT(waited, grace + lateness) << log;
        EXPECT_EQ(log.rfind('[', at), log.find_last_of('\n', at) + 1) << "the line begins with its time: " << log;
        if (c.flushHangs)
            EXPECT_EQ(log.find("flushed"), std::string::npos) << log;
        else
            EXPECT_LT(log.find("flushed\r\n"), at) << "the log is flushed before the last line: " << log;
    }
}

TEST(QuitSignals, AFreeGuiThreadQuitsInOrder)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // A grace no run reaches: only the orderly path can end it.
        Probe probe({"60000"}, false);
        ASSERT_TRUE(probe.said("ready", startLimit)) << probe.errors();
        probe.send(signal);
        const std::optional<int> code = probe.end(endLimit);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, 0);
        EXPECT_FALSE(probe.locked());
        EXPECT_EQ(probe.log().find("watchQuitSignals"), std::string::npos) << probe.log();
    }
}

// A quit the application would drop: a window that refuses its close (a question about unsaved
// edits) or a signal taken in a local loop of the start-up, before the application's loop runs.
TEST(QuitSignals, AQuitTheApplicationWouldDropStillEndsInOrder)
{
    struct Case
    {
        const char* mode;
        const char* said;
    };
    for (const Case c : {Case{"refused-close", "ready"}, Case{"early", "early"}}) {
        SCOPED_TRACE(c.mode);
        Probe probe({"60000", c.mode}, false);
        ASSERT_TRUE(probe.said(c.said, startLimit)) << probe.errors();
        probe.send(SIGTERM);
        const std::optional<int> code = probe.end(endLimit);
        ASSERT_TRUE(code) << "the program did not end on SIGTERM\n" << probe.errors();
        EXPECT_EQ(*code, 0);
        EXPECT_FALSE(probe.locked()) << "the orderly shutdown did not run";
        EXPECT_EQ(probe.log().find("watchQuitSignals"), std::string::npos) << probe.log();
    }
}

TEST(QuitSignals, ASecondSignalEndsAHangingShutdownAtOnce)
{
    Probe probe({"60000", "hang-quit"}, false);
    ASSERT_TRUE(probe.said("ready", startLimit)) << probe.errors();
    probe.send(SIGTERM);
    ASSERT_TRUE(probe.said("shutdown hangs", startLimit)) << probe.errors();
    EXPECT_TRUE(probe.locked());

    probe.send(SIGTERM);
    const std::optional<int> code = probe.end(endLimit);
    ASSERT_TRUE(code) << "a second signal did not end a shutdown that hangs";
    EXPECT_EQ(*code, forcedEnd);
    EXPECT_FALSE(probe.locked());
    EXPECT_NE(probe.log().find("[watchQuitSignals] A second SIGTERM before the end: ended without the orderly "
                               "shutdown (exit code 6)\r\n"),
              std::string::npos)
        << probe.log();
}

} // namespace

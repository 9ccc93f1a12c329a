#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A home of its own: the probe's HOME and XDG folders all lie in a temporary folder.
class Home
{
public:
    Home()
    {
        std::string pattern = (fs::temp_directory_path() / "viza-startup.XXXXXX").string();
        root = mkdtemp(pattern.data()) ? pattern : std::string();
        for (const char* folder : {"home", "data", "cache", "config", "runtime"})
            fs::create_directories(root / folder);
        fs::permissions(root / "runtime", fs::perms::owner_all);
    }
    ~Home() { fs::remove_all(root); }

    fs::path logFolder() const { return root / "data/Vexalo/orvena VIZA/log"; }
    fs::path cacheFolder() const { return root / "cache/Vexalo/orvena VIZA"; }

    // The probe's exit: the signal that ended it, or 0; -1 when it did not end in time.
    int run(const char* mode, const std::vector<std::pair<std::string, std::string>>& environment = {}) const
    {
        const pid_t child = fork();
        if (child == 0) {
            unsetenv("QSG_NO_DEPTH_BUFFER");
            for (const auto& [name, value] : environment)
                setenv(name.c_str(), value.c_str(), 1);
            setenv("HOME", (root / "home").c_str(), 1);
            setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
            setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            unsetenv("QT_LOGGING_RULES");
            execl(VIZA_STARTUP_PROBE, VIZA_STARTUP_PROBE, mode, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    void touch(const fs::path& file, const char* when) const
    {
        std::ofstream(file) << "dump";
        const std::string command = "touch -d '" + std::string(when) + "' '" + file.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    fs::path root;
};

// Complete lines end in CR LF. A crash may cut the unflushed end of the current file, so only
// there the last piece may lack its line end.
void expectCrLfLines(const std::string& text, bool mayEndCut, const std::string& name)
{
    std::size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            EXPECT_TRUE(mayEndCut) << name << " ends without a line end";
            return;
        }
        ASSERT_GT(end, start) << name;
        EXPECT_EQ(text[end - 1], '\r') << name << " line " << lines;
        start = end + 1;
        ++lines;
    }
}

TEST(StartUp, TheLogRotatesTheCrashIsReportedAndOldDumpsGoAtTheNextStart)
{
    Home home;
    ASSERT_EQ(home.run("run"), SIGSEGV);

    const std::vector<std::string> logs{"log.txt", "log.1.txt", "log.2.txt", "log.3.txt", "log.4.txt", "log.5.txt"};
    for (const std::string& name : logs) {
        const fs::path file = home.logFolder() / name;
        ASSERT_TRUE(fs::exists(file)) << name;
        EXPECT_LE(fs::file_size(file), 1048576u) << name;
        expectCrLfLines(readFile(file), name == "log.txt", name);
    }
    EXPECT_FALSE(fs::exists(home.logFolder() / "log.6.txt"));
    // The oldest file holds lines of the middle of the run: the first ones are gone.
    const std::string oldest = readFile(home.logFolder() / "log.5.txt");
    EXPECT_NE(oldest.find("] [info] 0"), std::string::npos);
    EXPECT_EQ(oldest.find("] [info] 00000 "), std::string::npos);

    const std::string crash = readFile(home.logFolder() / "crash.txt");
    EXPECT_NE(crash.find(" Crash!\n Product Version: 2.7.2.0\n File Version: 2.7.2.0\n Exception Code: 3221225477\n"),
              std::string::npos)
        << crash;
    EXPECT_NE(crash.find("startupProbeFault"), std::string::npos) << "the faulting function is named";
    std::vector<fs::path> dumps;
    for (const auto& entry : fs::directory_iterator(home.logFolder()))
        if (entry.path().extension() == ".dmp")
            dumps.push_back(entry.path());
    ASSERT_EQ(dumps.size(), 1u);

    // Dumps of earlier months and other files, and the caches of other versions.
    home.touch(home.logFolder() / "old.dmp", "31 days ago");
    home.touch(home.logFolder() / "recent.dmp", "29 days ago");
    home.touch(home.logFolder() / "notes.txt", "40 days ago");
    fs::create_directories(home.cacheFolder() / "qmlcache-2.7.1");
    fs::create_directories(home.cacheFolder() / "qmlcache-2.7.2");
    std::ofstream(home.cacheFolder() / "qmlcache-notes") << "a file";

    ASSERT_EQ(home.run("set-up"), 0);
    EXPECT_FALSE(fs::exists(home.logFolder() / "old.dmp"));
    EXPECT_TRUE(fs::exists(home.logFolder() / "recent.dmp"));
    EXPECT_TRUE(fs::exists(dumps[0]));
    EXPECT_TRUE(fs::exists(home.logFolder() / "notes.txt"));
    EXPECT_FALSE(fs::exists(home.cacheFolder() / "qmlcache-2.7.1"));
    EXPECT_TRUE(fs::exists(home.cacheFolder() / "qmlcache-2.7.2"));
    EXPECT_TRUE(fs::exists(home.cacheFolder() / "qmlcache-notes"));
}

TEST(StartUp, TheSetUpMakesTheCrashFolderBeforeAnyLogExists)
{
    Home home;
    ASSERT_EQ(home.run("set-up"), 0);
    EXPECT_TRUE(fs::is_directory(home.logFolder()));
    EXPECT_FALSE(fs::exists(home.logFolder() / "log.txt"));
}

TEST(StartUp, QtQuickDrawsWithoutADepthBufferUnlessTheUserSaysOtherwise)
{
    Home home;
    ASSERT_EQ(home.run("set-up"), 0);
    EXPECT_EQ(readFile(home.root / "home/scene-graph.txt"), "1");
    ASSERT_EQ(home.run("set-up", {{"QSG_NO_DEPTH_BUFFER", "0"}}), 0);
    EXPECT_EQ(readFile(home.root / "home/scene-graph.txt"), "0");
}

} // namespace

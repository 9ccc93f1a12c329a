#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

// Gives the test process a HOME, XDG folders and a temporary folder of its own, removed at
// exit, so tests running side by side never read each other's files (nor the user's). A
// process started by a test inherits them; so does one started by a launcher that already
// gave it a session of its own (VIZA_TEST_ISOLATED is set then).
namespace viza_test {

inline std::string& isolatedRoot()
{
    static std::string root;
    return root;
}

inline void removeIsolatedRoot()
{
    if (isolatedRoot().empty())
        return;
    nftw(
        isolatedRoot().c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// Points VARIABLE, unless the caller set it, at one path of the temporary folder for every test
// process of this user (PREFIX, the user's id, SUFFIX), before the process's own folders hide it.
inline void shareUnlessSet(const char* variable, const char* prefix, const char* suffix = "")
{
    if (std::getenv(variable))
        return;
    const char* tmp = std::getenv("TMPDIR");
    const std::string path =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + std::to_string(getuid()) + suffix;
    setenv(variable, path.c_str(), 1);
}

// The media framework keeps a registry of the system's plugins in the cache folder and scans
// every plugin again when it finds none, which can hold a test's first player up for half a
// minute on a loaded machine. It describes only what is installed, so all tests share one.
inline void shareMediaRegistry()
{
    shareUnlessSet("GST_REGISTRY", "viza-test-media-registry-", ".bin");
}

// The software renderer compiles the same shaders in every test process that draws, which
// took a third of the display tests' time when each process had a cache of its own in its own
// cache folder. Compiled shaders depend only on the driver, its settings and the shader, so
// all test processes share one cache, as a user's cache keeps them from one start to the next.
inline void shareShaderCache()
{
    shareUnlessSet("MESA_SHADER_CACHE_DIR", "viza-test-shader-cache-");
}

inline void isolateHome()
{
    shareMediaRegistry();
    shareShaderCache();
    if (std::getenv("VIZA_TEST_ISOLATED"))
        return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/viza-test.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("viza-test: mkdtemp");
        std::exit(1);
    }
    const std::string root = pattern;
    const struct
    {
        const char* variable;
        const char* folder;
        mode_t mode;
    } folders[] = {
        {"HOME", "/home", 0700},
        {"XDG_CONFIG_HOME", "/home/.config", 0700},
        {nullptr, "/home/.local", 0700},
        {"XDG_DATA_HOME", "/home/.local/share", 0700},
        {"XDG_STATE_HOME", "/home/.local/state", 0700},
        {"XDG_CACHE_HOME", "/home/.cache", 0700},
        {"XDG_RUNTIME_DIR", "/run", 0700},
        {"TMPDIR", "/tmp", 0700},
    };
    for (const auto& f : folders) {
        const std::string path = root + f.folder;
        mkdir(path.c_str(), f.mode);
        if (f.variable)
            setenv(f.variable, path.c_str(), 1);
    }
    setenv("VIZA_TEST_ISOLATED", root.c_str(), 1);
    isolatedRoot() = root;
    std::atexit(removeIsolatedRoot);
}

} // namespace viza_test

// The shipped engine: loaded by absolute path from rizadeziza_core/ of the program's folder, its
// eleven exports alone visible, its banner on the standard error stream, and our recogniser
// driving the demo character's mouth through the motion-sync add-on.
#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VexaloMorvexRizadeZizaEngine.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZiza.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineController.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"
#include "tools/DemoModelFixture.h"
#include "vowels/VowelSynth.h"

namespace {

using namespace Vexalo::Morvex::Framework;
using namespace Vexalo::Morvex::Framework::VedoveRazo;

const std::string kEngine = std::string(VIZA_PROGRAM_DIR) + "/" + MorvexRizadeZizaEngineLib::kLibraryFile;

const char* const kExports[] = {
    "mvxRizadeZiza_GetEngineVersion", "mvxRizadeZiza_GetEngineName",     "mvxRizadeZiza_SetLogFunction",
    "mvxRizadeZiza_GetLogFunction",   "mvxRizadeZiza_InitializeEngine",  "mvxRizadeZiza_CreateContext",
    "mvxRizadeZiza_GetRequireSampleCount", "mvxRizadeZiza_Analyze",    "mvxRizadeZiza_ClearContext",
    "mvxRizadeZiza_DeleteContext",    "mvxRizadeZiza_DisposeEngine",
};

// What the process writes to one of its descriptors while it lives.
class Captured
{
public:
    explicit Captured(int fd) : m_fd(fd), m_path(std::filesystem::temp_directory_path() /
                                                 ("viza-engine-" + std::to_string(::getpid()) + "-" + std::to_string(fd)))
    {
        std::fflush(nullptr);
        m_saved = ::dup(fd);
        FILE* file = std::fopen(m_path.c_str(), "w");
        ::dup2(::fileno(file), fd);
        std::fclose(file);
    }
    std::string finish()
    {
        std::fflush(nullptr);
        ::dup2(m_saved, m_fd);
        ::close(m_saved);
        std::ifstream in(m_path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(m_path);
        return text;
    }

private:
    int m_fd;
    std::filesystem::path m_path;
    int m_saved;
};

TEST(ShippedEngine, ExportsTheElevenFunctionsAndNothingElse)
{
    ASSERT_TRUE(std::filesystem::exists(kEngine)) << kEngine;
    std::unique_ptr<FILE, int (*)(FILE*)> nm(popen(("nm -D --defined-only " + kEngine).c_str(), "r"), pclose);
    ASSERT_NE(nm, nullptr);
    std::set<std::string> functions;
    char line[512];
    while (std::fgets(line, sizeof line, nm.get())) {
        char address[64], type[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3 && (type[0] == 'T' || type[0] == 'W'))
            functions.insert(name);
    }
    EXPECT_EQ(functions, std::set<std::string>(std::begin(kExports), std::end(kExports)));
}

TEST(ShippedEngine, PrintsItsBannerToStandardErrorOnly)
{
    void* library = dlopen(kEngine.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto initialize = reinterpret_cast<int32_t (*)(const mvxRizadeZizaAllocator*)>(dlsym(library, kExports[4]));
    auto dispose = reinterpret_cast<void (*)()>(dlsym(library, kExports[10]));
    ASSERT_TRUE(initialize && dispose);
    Captured out(1), err(2);
    const int32_t first = initialize(nullptr);
    const int32_t second = initialize(nullptr);
    dispose();
    const std::string errText = err.finish();
    const std::string outText = out.finish();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(errText, "Vexalo Morvex SDK VedoveRazo Core [CRI] Version 5.0.4\n"
                       "Vexalo Morvex SDK VedoveRazo Core [CRI] Version 5.0.4\n");
    EXPECT_EQ(outText, "");
    dlclose(library);
}

std::vector<float> speech(char vowel, float seconds)
{
    return viza::vowels::vowel(vowel, {.rate = 48000, .pitch = 130.0f, .seconds = seconds});
}

// The add-on loads the engine the program ships and runs the demo character's motion sync.
class DemoMotionSync : public DemoTest::DemoModelFixture
{
protected:
    void SetUp() override
    {
        DemoModelFixture::SetUp();
        ASSERT_TRUE(MorvexRizadeZizaEngineLib::SetProgramFolder(VIZA_PROGRAM_DIR));
        const std::string json = DemoTest::readFile(root / files.motionSync);
        ASSERT_FALSE(json.empty());
        sync = MorvexRizadeZiza::Create(model, json.data(), static_cast<int>(json.size()), 48000, mvxString(""));
        ASSERT_NE(sync, nullptr);
        ASSERT_EQ(sync->GetProcessorCount(), 1) << "the shipped engine was not installed";
        buffer.Allocate(48000, true);
        sync->AttachAudioBuffer(0, &buffer);
    }
    void TearDown() override
    {
        MorvexRizadeZiza::Delete(sync);
        buffer.Release();
        MorvexRizadeZizaEngineController::ReleaseAllEngines();
        MorvexRizadeZizaEngineLib::SetProgramFolder(nullptr);
        DemoModelFixture::TearDown();
    }

    float value(const char* id)
    {
        return model->GetParameterValue(model->GetParameterIndex(MorvexFramework::GetIdRegistry()->Intern(id)));
    }

    // Frames of 1/30 s, each with its 1600 samples; the largest mouth opening seen.
    float play(const std::vector<float>& samples)
    {
        float widest = 0.0f;
        for (std::size_t at = 0; at + 1600 <= samples.size(); at += 1600) {
            for (std::size_t i = at; i < at + 1600; ++i)
                buffer.Push(samples[i]);
            sync->Update(model, 1.0f / 30.0f);
            model->Update();
            widest = std::max(widest, value("ParamMouthOpenY"));
        }
        return widest;
    }

    MorvexRizadeZiza* sync = nullptr;
    MorvexRizadeZizaAudioBuffer<float> buffer;
};

TEST_F(DemoMotionSync, AnAOpensTheMouthAndSilenceClosesIt)
{
    EXPECT_GT(play(speech('a', 0.8f)), 0.6f);
    const float afterA = value("ParamMouthOpenY");
    EXPECT_GT(afterA, 0.5f);
    play(std::vector<float>(48000, 0.0f));
    EXPECT_LT(value("ParamMouthOpenY"), 0.1f);
}

TEST_F(DemoMotionSync, AnIIsSpreadAndAnOIsRounded)
{
    play(speech('i', 0.6f));
    EXPECT_GT(value("ParamMouthForm"), 0.5f);
    play(speech('o', 0.6f));
    EXPECT_LT(value("ParamMouthForm"), -0.3f);
}

} // namespace

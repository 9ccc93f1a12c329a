// The engine binding against stand-in libraries: what loads, what is refused and left
// unloaded, the registry, releases, the engine's own messages, and processors with their
// analysis checks.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include <gmock/gmock.h>

#include "RizadeZizaFixture.h"
#include "sdk/framework/RizadeZiza/IMorvexRizadeZizaProcessor.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaData.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineAnalysisResult.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineCri.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaMappingInfoList.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaProcessorCri.h"

namespace FrameworkTest {
namespace {

class MorvexRizadeZizaEngineTest : public RizadeZizaFixture
{
protected:
    // The mapping infos of a settings file over the mouth model.
    mvxVector<MorvexRizadeZizaEngineMappingInfo> infos(const SettingDesc& setting)
    {
        if (!model)
            model = load(mouthModel());
        const std::string json = rizadezizaJson({setting});
        MorvexRizadeZizaData* data = MorvexRizadeZizaData::Create(model, json.data(), static_cast<int>(json.size()));
        EXPECT_NE(data, nullptr);
        mvxVector<MorvexRizadeZizaEngineMappingInfo> list;
        if (data)
            list = data->BuildMappingInfoList(0);
        MorvexRizadeZizaData::Delete(data);
        return list;
    }

    MorvexRizadeZizaEngineCri* installComplete()
    {
        IMorvexRizadeZizaEngine* engine = MorvexRizadeZizaEngineController::InstallEngine(enginePath("complete").c_str());
        EXPECT_NE(engine, nullptr);
        return static_cast<MorvexRizadeZizaEngineCri*>(engine);
    }

    MorvexModel* model = nullptr;
};

TEST_F(MorvexRizadeZizaEngineTest, CompleteEngineIsInstalledOnceAndReleasedAtTheEnd)
{
    EXPECT_EQ(MorvexRizadeZizaEngineController::CollectEngines().Count(), 0);
    MorvexRizadeZizaEngineCri* engine = installComplete();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetType(), EngineType_CriAnalyzer);
    EXPECT_EQ(engine->GetName(), "VexaloMorvexRizadeZizaEngine_CRI");
    EXPECT_EQ(engine->GetVersion().GetRaw(), 83886084);
    EXPECT_EQ(MorvexRizadeZizaEngineController::FindEngine(EngineType_CriAnalyzer), engine);
    FakeEngineState* state = loadedEngineState("complete");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->initializeCalls, 1);
    EXPECT_TRUE(state->logFunctionSet) << "the engine's messages must reach the log";

    // A second library of the registered type is refused and unloaded again; the first
    // stays. (The same file loads as the same module, so the count tells.)
    EXPECT_EQ(MorvexRizadeZizaEngineController::InstallEngine(enginePath("complete").c_str()), nullptr);
    EXPECT_EQ(state->initializeCalls, 1);
    EXPECT_EQ(MorvexRizadeZizaEngineController::CollectEngines().Count(), 1);
    EXPECT_TRUE(isLoaded("complete"));

    MorvexRizadeZizaEngineController::ReleaseAllEngines();
    EXPECT_FALSE(isLoaded("complete"));
    EXPECT_EQ(MorvexRizadeZizaEngineController::FindEngine(EngineType_CriAnalyzer), nullptr);
    MorvexRizadeZizaEngineController::ReleaseAllEngines(); // nothing registered: no work
    EXPECT_EQ(MorvexRizadeZizaEngineController::CollectEngines().Count(), 0);
}

TEST_F(MorvexRizadeZizaEngineTest, BrokenEnginesAreRefusedAndLeftUnloaded)
{
    struct Row {
        const char* kind;
        std::vector<std::string> log;
    };
    const Row rows[] = {
        {"noanalyze", {}},
        {"initfails", {"[MVX RIZADEZIZA] [I]fake engine: initialize\n"}},
        {"wrongname", {"[MVX RIZADEZIZA] [I]fake engine: initialize\n", "[MVX RIZADEZIZA] [I]fake engine: dispose\n"}},
        {"missing",
         {"[MVX][W]Engine library not loaded (No such file or directory): " + engineRoot() + "/" +
          enginePath("missing") + "\n"}},
    };
    for (const Row& row : rows) {
        logLines().clear();
        EXPECT_EQ(MorvexRizadeZizaEngineController::InstallEngine(enginePath(row.kind).c_str()), nullptr) << row.kind;
        EXPECT_FALSE(isLoaded(row.kind)) << row.kind;
        EXPECT_EQ(MorvexRizadeZizaEngineController::CollectEngines().Count(), 0) << row.kind;
        EXPECT_EQ(logLines(), row.log) << row.kind;
    }
}

TEST_F(MorvexRizadeZizaEngineTest, LibraryWithoutAnEntryPointKeepsNoPointers)
{
    auto* library = MorvexFramework::CreateObject<MorvexRizadeZizaEngineLib>(MorvexAllocationTag());
    ASSERT_NE(library, nullptr);
    EXPECT_FALSE(library->LoadEngineLibrary(enginePath("noanalyze").c_str()));
    EXPECT_FALSE(library->IsLoaded());
    const MorvexRizadeZizaEngineEntryTable* table = library->GetEntryTable();
    EXPECT_EQ(table->GetEngineVersion, nullptr);
    EXPECT_EQ(table->GetEngineName, nullptr);
    EXPECT_EQ(table->Analyze, nullptr);
    // Unloaded wrappers answer neutrally and call nothing.
    EXPECT_EQ(library->GetEngineVersion(), 0);
    EXPECT_STREQ(library->GetEngineName(), "");
    EXPECT_FALSE(library->InitializeEngine(nullptr));
    EXPECT_EQ(library->CreateContext(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(library->GetRequireSampleCount(nullptr), 0);
    EXPECT_FALSE(library->Analyze(nullptr, nullptr, 0, nullptr, nullptr));
    library->DisposeEngine();

    // Loaded once, a second load is a no-op, whatever the path.
    ASSERT_TRUE(library->LoadEngineLibrary(enginePath("complete").c_str()));
    EXPECT_TRUE(library->IsLoaded());
    EXPECT_TRUE(library->LoadEngineLibrary(enginePath("wrongname").c_str()));
    EXPECT_FALSE(isLoaded("wrongname"));
    EXPECT_STREQ(library->GetEngineName(), "VexaloMorvexRizadeZizaEngine_CRI");
    library->UnloadEngineLibrary();
    EXPECT_FALSE(isLoaded("complete"));
    MorvexFramework::DeleteObject(library);
}

TEST_F(MorvexRizadeZizaEngineTest, OnlyFilesInsideTheProgramFolderAreLoaded)
{
    const std::string absolute = engineRoot() + "/" + enginePath("complete");
    const std::string escape = "complete/rizadeziza_core/../../complete/rizadeziza_core/VexaloMorvexRizadeZizaEngine_CRI.so";
    const std::string outside = "../engines-elsewhere/" + enginePath("complete");

    auto* library = MorvexFramework::CreateObject<MorvexRizadeZizaEngineLib>(MorvexAllocationTag());
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->LoadEngineLibrary(absolute.c_str()));
    library->UnloadEngineLibrary();
    EXPECT_TRUE(library->LoadEngineLibrary(escape.c_str())) << "a detour that stays inside is fine";
    library->UnloadEngineLibrary();

    // A relative path is never taken from the working directory.
    ASSERT_TRUE(MorvexRizadeZizaEngineLib::SetProgramFolder((engineRoot() + "/complete").c_str()));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(engineRoot().c_str()), 0);
    EXPECT_FALSE(library->LoadEngineLibrary(enginePath("complete").c_str()));
    EXPECT_FALSE(library->LoadEngineLibrary(absolute.substr(0, absolute.find("/complete/")).append("/wrongname/").append(MorvexRizadeZizaEngineLib::kLibraryFile).c_str()))
        << "an absolute path outside the program folder";
    EXPECT_TRUE(library->LoadEngineLibrary(MorvexRizadeZizaEngineLib::kLibraryFile));
    library->UnloadEngineLibrary();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_FALSE(library->LoadEngineLibrary(outside.c_str()));
    EXPECT_FALSE(MorvexRizadeZizaEngineLib::SetProgramFolder("relative/folder"));
    MorvexFramework::DeleteObject(library);

    // The default folder is the executable's.
    ASSERT_TRUE(MorvexRizadeZizaEngineLib::SetProgramFolder(nullptr));
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    std::string folder(self, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/'));
    EXPECT_EQ(MorvexRizadeZizaEngineLib::GetProgramFolder(), folder);
    EXPECT_EQ(MorvexRizadeZizaEngineLib::ResolvePath("x/y.so"), mvxString((folder + "/x/y.so").c_str()));
}

// A program folder put together for a run: the engine linked in from the build tree is
// refused with the reason in the log (a refusal looked like a missing engine before); the
// engine's file copied in loads.
TEST_F(MorvexRizadeZizaEngineTest, ALinkOutOfTheProgramFolderIsRefusedWithItsReasonAndACopyLoads)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "engine-folder.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern, linked = folder / "linked", copied = folder / "copied";
    const fs::path engine = fs::canonical(engineRoot() + "/" + enginePath("complete"));
    fs::create_directories(linked);
    fs::create_directory_symlink(engine.parent_path(), linked / "rizadeziza_core");
    fs::create_directories(copied / "rizadeziza_core");
    fs::copy_file(engine, copied / MorvexRizadeZizaEngineLib::kLibraryFile);
    auto* library = MorvexFramework::CreateObject<MorvexRizadeZizaEngineLib>(MorvexAllocationTag());
    ASSERT_NE(library, nullptr);

    ASSERT_TRUE(MorvexRizadeZizaEngineLib::SetProgramFolder(linked.c_str()));
    std::size_t before = logLines().size();
    EXPECT_FALSE(library->LoadEngineLibrary(MorvexRizadeZizaEngineLib::kLibraryFile));
    EXPECT_THAT(logSince(before), testing::ElementsAre("[MVX][W]Engine library refused, its file lies outside the "
                                                       "program folder: " +
                                                       engine.string() + "\n"));

    before = logLines().size();
    EXPECT_FALSE(library->LoadEngineLibrary("missing/VexaloMorvexRizadeZizaEngine_CRI.so"));
    EXPECT_THAT(logSince(before), testing::ElementsAre(testing::HasSubstr("(No such file or directory)")));

    ASSERT_TRUE(MorvexRizadeZizaEngineLib::SetProgramFolder(copied.c_str()));
    EXPECT_TRUE(library->LoadEngineLibrary(MorvexRizadeZizaEngineLib::kLibraryFile));
    EXPECT_STREQ(library->GetEngineName(), "VexaloMorvexRizadeZizaEngine_CRI");
    library->UnloadEngineLibrary();
    MorvexFramework::DeleteObject(library);
    fs::remove_all(folder);
}

TEST_F(MorvexRizadeZizaEngineTest, ProcessorsOpenWithinTheEnginesLimits)
{
    MorvexRizadeZizaEngineCri* engine = installComplete();
    ASSERT_NE(engine, nullptr);
    FakeEngineState* state = loadedEngineState("complete");
    ASSERT_NE(state, nullptr);
    const mvxVector<MorvexRizadeZizaEngineMappingInfo> six =
        infos(mouthSetting({{"ParamMouthOpenY"}, {"ParamMouthForm"}, {"ParamEyeOpen"}}));
    ASSERT_EQ(six.Count(), 6);
    mvxVector<MorvexRizadeZizaEngineMappingInfo> five = six;
    five.ResizeTo(5, six[0]);

    logLines().clear();
    EXPECT_EQ(engine->OpenProcessor(five, 48000), nullptr);
    EXPECT_EQ(engine->OpenProcessor(six, 8000), nullptr);
    EXPECT_EQ(engine->OpenProcessor(six, 128001), nullptr);
    EXPECT_EQ(engine->OpenProcessor(six, -16000), nullptr);
    EXPECT_TRUE(logLines().empty()) << joinedLog();
    EXPECT_EQ(state->liveContexts, 0);

    IMorvexRizadeZizaProcessor* processor = engine->OpenProcessor(six, 16000);
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(state->lastFormatSampleRate, 16000);
    EXPECT_EQ(state->lastFormatBitDepth, 32);
    EXPECT_EQ(state->liveContexts, 1);
    EXPECT_EQ(processor->SamplesPerAnalysis(), 4);
    EXPECT_EQ(processor->GetEngineType(), EngineType_CriAnalyzer);
    EXPECT_EQ(static_cast<MorvexRizadeZizaProcessorCri*>(processor)->GetSampleRate(), 16000);
    MorvexRizadeZizaEngineAnalysisResult* result = processor->NewAnalysisResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Count(), 3);
    EXPECT_EQ(result->ProcessedSamples(), 0);
    MorvexFramework::DeleteObject(result);

    // Without force an engine with an open processor stays; with force it goes.
    engine->Release();
    EXPECT_FALSE(engine->IsReleased());
    EXPECT_EQ(engine->GetProcessors().Count(), 1);
    engine->Release(true);
    EXPECT_EQ(MorvexRizadeZizaEngineController::FindEngine(EngineType_CriAnalyzer), nullptr);
    EXPECT_FALSE(isLoaded("complete"));
}

// An out-of-memory build can leave an info with fewer values than ids; the engine reads as
// many values as there are ids, so such a list never reaches it.
TEST_F(MorvexRizadeZizaEngineTest, InfosWithFewerValuesThanIdsOpenNoProcessor)
{
    MorvexRizadeZizaEngineCri* engine = installComplete();
    ASSERT_NE(engine, nullptr);
    FakeEngineState* state = loadedEngineState("complete");
    ASSERT_NE(state, nullptr);
    mvxVector<MorvexRizadeZizaEngineMappingInfo> list =
        infos(mouthSetting({{"ParamMouthOpenY"}, {"ParamMouthForm"}, {"ParamEyeOpen"}}));
    ASSERT_EQ(list.Count(), 6);
    mvxVector<float> oneValue;
    oneValue.Append(0.5f);
    list[1] = MorvexRizadeZizaEngineMappingInfo(list[1].AudioParameterId(), list[1].ModelParameterIds(), oneValue,
                                                list[1].GetScale(), list[1].GetEnabled());

    MorvexRizadeZizaMappingInfoList* records = MorvexRizadeZizaMappingInfoList::Create();
    ASSERT_NE(records, nullptr);
    EXPECT_FALSE(records->Fill(list));
    MorvexRizadeZizaMappingInfoList::Delete(records);

    EXPECT_EQ(engine->OpenProcessor(list, 48000), nullptr);
    EXPECT_EQ(state->liveContexts, 0);
}

TEST_F(MorvexRizadeZizaEngineTest, EngineRefusalsReachTheLogThroughItsLogFunction)
{
    MorvexRizadeZizaEngineCri* engine = installComplete();
    ASSERT_NE(engine, nullptr);
    SettingDesc setting = mouthSetting({{"ParamMouthOpenY"}});
    setting.audio[4].id = "Ee"; // no "E" among the audio parameters
    const mvxVector<MorvexRizadeZizaEngineMappingInfo> list = infos(setting);
    logLines().clear();
    EXPECT_EQ(engine->OpenProcessor(list, 48000), nullptr);
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "[MVX RIZADEZIZA] [E]mvxRizadeZiza_CreateContext: Missing viseme setting: E.\n",
                              "[MVX][E]Failed to create a motion sync processor. Make sure there are no problems "
                              "with the arguments.\n"}));
    EXPECT_EQ(loadedEngineState("complete")->liveContexts, 0);
}

TEST_F(MorvexRizadeZizaEngineTest, AnalyzeBufferChecksBeforeCallingTheEngine)
{
    MorvexRizadeZizaEngineCri* engine = installComplete();
    ASSERT_NE(engine, nullptr);
    FakeEngineState* state = loadedEngineState("complete");
    auto* processor = static_cast<MorvexRizadeZizaProcessorCri*>(
        engine->OpenProcessor(infos(mouthSetting({{"ParamMouthOpenY"}})), 48000));
    ASSERT_NE(processor, nullptr);
    MorvexRizadeZizaAudioBuffer<float> buffer;
    buffer.Allocate(16, true);
    MorvexRizadeZizaEngineAnalysisResult* result = processor->NewAnalysisResult();
    ASSERT_NE(result, nullptr);

    const std::string noSamples =
        "[MVX][E]The argument is invalid. Please check that the samples is the correct value.\n";
    const std::string blend = "[MVX][E]The value of blend ratio is incorrect. The value is limited to between 0.0 "
                              "and 1.0.\n";
    const std::string smoothing = "[MVX][E]The value of smoothing is incorrect. The value is limited to between 1 "
                                  "and 100.\n";
    const std::string level = "[MVX][E]The value of audio level effect ratio is incorrect. The value is limited to "
                              "between 0.0 and 1.0.\n";
    struct Row {
        int samples;
        float blend;
        int smoothing;
        float level;
        bool withResult;
        bool engineCalled;
        bool succeeds;
        std::vector<std::string> log;
    };
    const std::vector<Row> rows = {
        {0, 0.0f, 1, 0.0f, true, false, false, {noSamples}},
        {6, 0.0f, 0, 0.0f, true, false, false, {smoothing}},
        {6, 0.0f, 101, 0.0f, true, false, false, {smoothing}},
        {6, 1.5f, 1, 0.0f, true, true, false, {blend, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid `BlendRatio`.\n"}},
        {6, std::nanf(""), 1, 0.0f, true, true, false, {blend, "[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: Invalid `BlendRatio`.\n"}},
        {6, 0.0f, 1, -0.1f, true, false, false, {level}},
        {6, 0.0f, 1, 0.0f, false, false, false, {"[MVX][E]The result instance is null.\n"}},
        {2, 0.0f, 1, 0.0f, true, true, false,
         {"[MVX RIZADEZIZA] [E]mvxRizadeZiza_Analyze: `sampleCount` less than `mvxRizadeZiza_GetRequireSampleCount()`.\n"}},
        {6, 0.5f, 50, 1.0f, true, true, true, {}},
    };
    for (const Row& row : rows) {
        buffer.Discard(100);
        for (int i = 0; i < row.samples; ++i)
            buffer.Push(0.25f);
        logLines().clear();
        const int callsBefore = state->analyzeCalls;
        result->SetProcessedSamples(-1);
        MorvexRizadeZizaEngineAnalysisResult* out =
            processor->AnalyzeBuffer(&buffer, row.blend, row.smoothing, row.level, row.withResult ? result : nullptr);
        EXPECT_EQ(out != nullptr, row.succeeds) << row.samples << " " << row.blend << " " << row.smoothing;
        EXPECT_EQ(state->analyzeCalls > callsBefore, row.engineCalled) << row.samples << " " << row.blend;
        EXPECT_EQ(logLines(), row.log) << row.samples << " " << row.blend << " " << row.smoothing;
        EXPECT_EQ(buffer.GetCount(), static_cast<std::uint32_t>(row.samples)) << "the buffer is left as it was";
        if (row.succeeds) {
            EXPECT_FLOAT_EQ(result->Values()[0], 0.25f);
            EXPECT_EQ(result->ProcessedSamples(), 4);
            EXPECT_FLOAT_EQ(state->lastBlendRatio, 0.5f);
            EXPECT_EQ(state->lastSmoothing, 50);
            EXPECT_FLOAT_EQ(state->lastAudioLevelEffectRatio, 1.0f);
            EXPECT_EQ(state->calls[state->analyzeCalls - 1].sampleCount, 6) << "every held sample is passed";
        }
    }
    MorvexRizadeZizaEngineAnalysisResult* fresh = processor->AnalyzeBuffer(&buffer, 0.0f, 1, 0.0f);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->Values()[0], 0.25f);
    MorvexFramework::DeleteObject(fresh);
    MorvexFramework::DeleteObject(result);

    processor->Shutdown();
    EXPECT_EQ(state->liveContexts, 0);
    EXPECT_EQ(engine->GetProcessors().Count(), 0);
}

} // namespace
} // namespace FrameworkTest

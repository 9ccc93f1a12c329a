// The motion-sync object over the stand-in engine, whose mouth value is the first sample
// of each analysis: per-frame values through smoothing and the damper, the analysis
// schedule, backlogs, missing engines and settings without a processor.
#include <cmath>

#include "RizadeZizaFixture.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZiza.h"

namespace FrameworkTest {
namespace {

class MorvexRizadeZizaTest : public RizadeZizaFixture
{
protected:
    void TearDown() override
    {
        MorvexRizadeZiza::Delete(object);
        object = nullptr;
        buffer.Release(); // its blocks go back before the leak check
        RizadeZizaFixture::TearDown();
    }

    MorvexRizadeZiza* create(const std::vector<SettingDesc>& settings, const char* prefix = "complete/")
    {
        if (!model)
            model = load(mouthModel());
        const std::string json = rizadezizaJson(settings);
        object = MorvexRizadeZiza::Create(model, json.data(), static_cast<int>(json.size()), 48000, prefix);
        return object;
    }

    float value(const char* parameter) { return model->GetParameterValue(model->GetParameterIndex(id(parameter))); }
    void set(const char* parameter, float v) { model->SetParameterValue(model->GetParameterIndex(id(parameter)), v); }

    void push(float sample, int count)
    {
        for (int i = 0; i < count; ++i)
            buffer.Push(sample);
    }

    MorvexModel* model = nullptr;
    MorvexRizadeZiza* object = nullptr;
    MorvexRizadeZizaAudioBuffer<float> buffer;
};

TEST_F(MorvexRizadeZizaTest, PerFrameMouthValuesFollowTheEngineThroughSmoothingAndTheDamper)
{
    ASSERT_NE(create({mouthSetting({{"ParamMouthOpenY", 0.1f, 50}, {"ParamMouthForm", 0.0f, 0}})}), nullptr);
    ASSERT_EQ(object->GetProcessorCount(), 1);
    buffer.Allocate(64, true);
    object->AttachAudioBuffer(0, &buffer);
    // One sample ahead: each frame's analysis starts with the last sample of the frame
    // before, so the engine sees each chunk one frame late.
    push(0.0f, 1);

    struct Frame {
        float pushed;
        float mouthOpen; // Smooth 50, Damper 0.1
        float mouthForm; // Smooth 0, Damper 0: the engine's value as it is
    };
    const Frame frames[] = {
        {0.6f, 0.0f, 0.0f},
        {0.6f, 0.3f, 0.6f},
        {0.5f, 0.45f, 0.6f},
        {1.0f, 0.45f, 0.5f}, // smoothed 0.475 moved less than the damper: the written value stays
        {0.0f, 0.7375f, 1.0f},
        {0.0f, 0.36875f, 0.0f},
    };
    int frame = 0;
    for (const Frame& row : frames) {
        push(row.pushed, 4);
        object->Update(model, 0.04f);
        EXPECT_NEAR(value("ParamMouthOpenY"), row.mouthOpen, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(value("ParamMouthForm"), row.mouthForm, 1e-5f) << "frame " << frame;
        EXPECT_EQ(buffer.GetCount(), 1u) << "frame " << frame;
        ++frame;
    }
    // Between analyses the last damped values are written again.
    set("ParamMouthOpenY", 0.9f);
    object->Update(model, 0.0f);
    EXPECT_NEAR(value("ParamMouthOpenY"), 0.36875f, 1e-5f);
    EXPECT_FLOAT_EQ(value("ParamEyeOpen"), 1.0f) << "a parameter of no setting is left alone";
}

TEST_F(MorvexRizadeZizaTest, BeforeAnyAnalysisTheModelsStartingValuesAreWritten)
{
    model = load(mouthModel());
    ASSERT_NE(model, nullptr);
    set("ParamMouthOpenY", 0.7f);
    allocator.fillByte = 0xFF; // a float of these bytes is NaN
    ASSERT_NE(create({mouthSetting({{"ParamMouthOpenY"}, {"ParamNope"}})}), nullptr);
    allocator.fillByte = -1;
    set("ParamMouthOpenY", 0.2f);
    const int parametersBefore = model->GetParameterCount();
    object->Update(model, 0.5f); // no buffer attached: no analysis
    EXPECT_FLOAT_EQ(value("ParamMouthOpenY"), 0.7f);
    EXPECT_EQ(model->GetParameterCount(), parametersBefore);
}

TEST_F(MorvexRizadeZizaTest, AMissingEngineLeavesTheModelAloneWithItsReasonLogged)
{
    model = load(mouthModel());
    ASSERT_NE(model, nullptr);
    set("ParamMouthOpenY", 0.3f);
    ASSERT_NE(create({mouthSetting({{"ParamMouthOpenY"}})}, "missing/"), nullptr);
    const std::string path = engineRoot() + "/missing/" + MorvexRizadeZizaEngineLib::kLibraryFile;
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"[MVX][W]Engine library not loaded (No such file or directory): " + path + "\n",
                                        "[MVX][E]Failed Install Engine : " + path + "\n"}));
    EXPECT_EQ(object->GetProcessorCount(), 0);
    object->AttachAudioBuffer(0, &buffer);
    set("ParamMouthOpenY", 0.4f);
    object->Update(model, 1.0f);
    EXPECT_FLOAT_EQ(value("ParamMouthOpenY"), 0.4f);
    EXPECT_EQ(logLines().size(), 2u) << "nothing more is logged for the missing engine";
}

TEST_F(MorvexRizadeZizaTest, OnlyCriSettingsGetAProcessorPairedWithTheirSetting)
{
    SettingDesc other = mouthSetting({{"ParamEyeOpen", 0.0f, 0}});
    other.analysisType = "Other";
    SettingDesc cri = mouthSetting({{"ParamMouthOpenY", 0.0f, 0}});
    cri.sampleRate = 60.0f;
    cri.blendRatio = 0.25f;
    cri.smoothing = 7;
    ASSERT_NE(create({other, cri}), nullptr);
    ASSERT_EQ(object->GetProcessorCount(), 1);
    const MorvexRizadeZiza::MorvexProcessorInfo* info = object->GetProcessorInfo(0);
    EXPECT_EQ(info->SettingIndex, 1);
    EXPECT_FLOAT_EQ(info->SampleRate, 60.0f);
    EXPECT_FLOAT_EQ(info->BlendRatio, 0.25f);
    EXPECT_EQ(info->Smoothing, 7);
    EXPECT_FLOAT_EQ(info->AudioLevelEffectRatio, 0.0f);
    buffer.Allocate(16, true);
    object->AttachAudioBuffer(0, &buffer);
    push(0.8f, 5);
    object->Update(model, 0.1f);
    EXPECT_FLOAT_EQ(value("ParamMouthOpenY"), 0.8f);
    EXPECT_FLOAT_EQ(value("ParamEyeOpen"), 1.0f);
    FakeEngineState* state = loadedEngineState("complete");
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->lastBlendRatio, 0.25f);
    EXPECT_EQ(state->lastSmoothing, 7);
}

TEST_F(MorvexRizadeZizaTest, AnalysesRunOncePerPeriodOfElapsedTime)
{
    ASSERT_NE(create({mouthSetting({{"ParamMouthOpenY"}})}), nullptr);
    FakeEngineState* state = loadedEngineState("complete");
    ASSERT_NE(state, nullptr);
    buffer.Allocate(64, true);
    object->AttachAudioBuffer(0, &buffer);
    push(0.5f, 40);
    struct Step {
        float seconds;
        int analysesSoFar;
        float elapsedAfter;
    };
    // 30 analyses per second; each due update consumes the whole backlog it finds.
    const Step steps[] = {
        {0.02f, 0, 0.02f},
        {0.02f, 9, 0.04f - 1.0f / 30.0f},
        {-1.0f, 9, 0.04f - 1.0f / 30.0f},
        {std::nanf(""), 9, 0.04f - 1.0f / 30.0f},
    };
    for (const Step& step : steps) {
        object->Update(model, step.seconds);
        EXPECT_EQ(state->analyzeCalls, step.analysesSoFar) << step.seconds;
        EXPECT_NEAR(object->GetProcessorInfo(0)->ElapsedTime, step.elapsedAfter, 1e-5f) << step.seconds;
    }
}

TEST_F(MorvexRizadeZizaTest, ABacklogIsAnalysedFromSuccessiveStartsWithoutRecopying)
{
    ASSERT_NE(create({mouthSetting({{"ParamMouthOpenY"}})}), nullptr);
    FakeEngineState* state = loadedEngineState("complete");
    ASSERT_NE(state, nullptr);
    buffer.Allocate(64, true);
    object->AttachAudioBuffer(0, &buffer);
    struct Row {
        int consumed;
        std::vector<std::pair<int, float>> calls; // (samples given, first sample)
        unsigned left;
    };
    const Row rows[] = {
        {4, {{20, 0.00f}, {16, 0.04f}, {12, 0.08f}, {8, 0.12f}}, 4},
        {3, {{20, 0.00f}, {17, 0.03f}, {14, 0.06f}, {11, 0.09f}}, 8},
        {25, {{20, 0.00f}}, 0}, // an engine claiming more than it was given empties the buffer
    };
    for (const Row& row : rows) {
        buffer.Discard(1000);
        for (int i = 0; i < 20; ++i)
            buffer.Push(static_cast<float>(i) / 100.0f);
        state->consumePerCall = row.consumed;
        const int first = state->analyzeCalls;
        object->Update(model, 0.1f);
        ASSERT_EQ(state->analyzeCalls - first, static_cast<int>(row.calls.size())) << row.consumed;
        for (std::size_t c = 0; c < row.calls.size(); ++c) {
            EXPECT_EQ(state->calls[first + c].sampleCount, row.calls[c].first) << row.consumed << " call " << c;
            EXPECT_FLOAT_EQ(state->calls[first + c].firstSample, row.calls[c].second) << row.consumed << " call " << c;
        }
        EXPECT_EQ(buffer.GetCount(), row.left) << row.consumed;
    }
}

TEST_F(MorvexRizadeZizaTest, FailedAnalysesKeepTheSamplesAndTheValues)
{
    ASSERT_NE(create({mouthSetting({{"ParamMouthOpenY"}})}), nullptr);
    FakeEngineState* state = loadedEngineState("complete");
    ASSERT_NE(state, nullptr);

    // Without a linear copy the engine gets no samples and refuses every analysis.
    buffer.Allocate(16, false);
    object->AttachAudioBuffer(0, &buffer);
    push(0.9f, 9);
    logLines().clear();
    object->Update(model, 0.1f);
    EXPECT_FLOAT_EQ(value("ParamMouthOpenY"), 0.0f);
    EXPECT_EQ(buffer.GetCount(), 9u);
    EXPECT_EQ(state->analyzeCalls, 1) << "a failed analysis ends the update's analyses";
    EXPECT_EQ(logLines().size(), 1u);

    // A smoothing the processor refuses never reaches the engine.
    buffer.Allocate(16, true);
    push(0.9f, 9);
    object->SetProcessorSmoothing(0, 0);
    logLines().clear();
    object->Update(model, 0.1f);
    EXPECT_EQ(state->analyzeCalls, 1);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"[MVX][E]The value of smoothing is incorrect. The value is "
                                                    "limited to between 1 and 100.\n"}));
    EXPECT_EQ(buffer.GetCount(), 9u);

    // Setters for processors that do not exist change nothing.
    object->SetProcessorSmoothing(1, 5);
    object->SetProcessorBlendRatio(1, 0.5f);
    object->SetProcessorSampleRate(-1, 5.0f);
    object->AttachAudioBuffer(7, nullptr);
    EXPECT_EQ(object->GetProcessorInfo(0)->Smoothing, 0);
    EXPECT_FLOAT_EQ(object->GetProcessorInfo(0)->BlendRatio, 0.0f);
    EXPECT_FLOAT_EQ(object->GetProcessorInfo(0)->SampleRate, 30.0f);
    EXPECT_EQ(object->GetProcessorInfo(0)->AudioBuffer, &buffer);
}

TEST_F(MorvexRizadeZizaTest, ReleasedEnginesLeaveLiveObjectsHarmless)
{
    ASSERT_NE(create({mouthSetting({{"ParamMouthOpenY"}})}), nullptr);
    buffer.Allocate(16, true);
    object->AttachAudioBuffer(0, &buffer);
    push(0.5f, 9);
    object->Update(model, 0.1f);
    const float before = value("ParamMouthOpenY");
    MorvexRizadeZizaEngineController::ReleaseAllEngines();
    EXPECT_FALSE(isLoaded("complete"));
    push(0.9f, 9);
    object->Update(model, 0.1f);
    EXPECT_FLOAT_EQ(value("ParamMouthOpenY"), before);
    MorvexRizadeZiza::Delete(object);
    object = nullptr;

    // The next object installs the engine again; deleting it leaves the engine installed.
    ASSERT_NE(create({mouthSetting({{"ParamMouthOpenY"}})}), nullptr);
    EXPECT_EQ(object->GetProcessorCount(), 1);
    MorvexRizadeZiza::Delete(object);
    object = nullptr;
    EXPECT_TRUE(isLoaded("complete"));
    EXPECT_EQ(loadedEngineState("complete")->liveContexts, 0);
}

// One allocation failing alone, anywhere in making the object: it is refused or it analyses
// within whatever its per-parameter lists hold.
TEST_F(MorvexRizadeZizaTest, ASingleFailedAllocationAnywhereLeavesAnObjectThatStaysInBounds)
{
    model = load(mouthModel());
    ASSERT_NE(model, nullptr);
    const std::string json =
        rizadezizaJson({mouthSetting({{"ParamMouthOpenY", 0.1f, 50}, {"ParamMouthForm"}, {"ParamEyeOpen"}})});
    buffer.Allocate(64, true);
    for (long failing = 0;; ++failing) {
        allocator.attempts = 0;
        allocator.failOnly = failing;
        object = MorvexRizadeZiza::Create(model, json.data(), static_cast<int>(json.size()), 48000, "complete/");
        const bool failed = allocator.attempts > failing;
        allocator.failOnly = -1;
        if (object) {
            for (int p = 0; p < object->GetProcessorCount(); ++p)
                object->AttachAudioBuffer(p, &buffer);
            for (int frame = 0; frame < 3; ++frame) {
                push(0.5f, 8);
                object->Update(model, 0.05f);
            }
            MorvexRizadeZiza::Delete(object);
            object = nullptr;
        }
        if (!failed)
            break;
    }
}

TEST_F(MorvexRizadeZizaTest, NullOrUnusableSettingsGiveNoObject)
{
    model = load(mouthModel());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(MorvexRizadeZiza::Create(model, nullptr, 10, 48000, ""), nullptr);
    EXPECT_EQ(joinedLog(), "[MVX][E]Buffer is null in MorvexRizadeZiza::Create().\n");
    const std::string none = rizadezizaJson({}, 0);
    EXPECT_EQ(MorvexRizadeZiza::Create(model, none.data(), static_cast<int>(none.size()), 48000, ""), nullptr);
    MorvexRizadeZiza::Delete(nullptr);
}

} // namespace
} // namespace FrameworkTest

// Key-framed motions: reading, the segment evaluators, seam correction, fades and effect
// targets through a model, loops, and files that lie about their counts.
#include <cmath>
#include <string>

#include "MotionTestSupport.h"
#include "sdk/framework/Motion/MorvexMotionManager.h"
#include "sdk/framework/Motion/MorvexMotionQueueManager.h"

namespace FrameworkTest {
namespace {

using MorvexMotionTest = MotionFixture;

// One curve per case, each evaluated at the times of its rows.
TEST_F(MorvexMotionTest, CurveEvaluationTable)
{
    const struct
    {
        const char* name;
        std::vector<float> segments;
        bool restricted;
        float t;
        float expected;
    } cases[] = {
        {"linear before the first key clamps", {0, 0, 0, 1, 10}, false, -0.5f, 0.0f},
        {"linear inside", {0, 0, 0, 1, 10}, false, 0.25f, 2.5f},
        {"linear at the last key", {0, 0, 0, 1, 10}, false, 1.0f, 10.0f},
        {"linear after the last key", {0, 0, 0, 1, 10}, false, 3.0f, 10.0f},
        {"second linear segment", {0, 0, 0, 1, 10, 0, 2, 0}, false, 1.5f, 5.0f},
        {"stepped holds the start", {0, 1, 2, 1, 5}, false, 0.5f, 1.0f},
        {"stepped at its end", {0, 1, 2, 1, 5}, false, 1.0f, 5.0f},
        {"inverse stepped takes the end", {0, 1, 3, 1, 5}, false, 0.5f, 5.0f},
        {"bezier by time, middle", {0, 0, 1, 0.25f, 0, 0.75f, 10, 1, 10}, true, 0.5f, 5.0f},
        {"bezier by time, quarter", {0, 0, 1, 0.5f, 0, 0.5f, 10, 1, 10}, true, 0.25f, 1.5625f},
        {"bezier solved, quarter", {0, 0, 1, 0.5f, 0, 0.5f, 10, 1, 10}, false, 0.25f, 1.0589254f},
        {"bezier then linear", {0, 0, 1, 0.5f, 0, 0.5f, 10, 1, 10, 0, 2, 20}, false, 1.5f, 15.0f},
        {"segment code converted toward zero", {0, 0, 0.9f, 1, 10}, false, 0.5f, 5.0f},
    };
    for (const auto& c : cases) {
        MotionDesc desc;
        desc.duration = 2.0f;
        desc.beziersRestricted = c.restricted;
        desc.curves = {{.id = "ParamA", .segments = c.segments}};
        MorvexMotion* motion = motionOf(motionJson(desc), true);
        ASSERT_NE(motion, nullptr) << c.name;
        EXPECT_NEAR(motion->GetContent()->EvaluateCurve(0, c.t, false, 2.0f), c.expected, 1e-4f) << c.name;
    }
}

TEST_F(MorvexMotionTest, SeamCorrectionLeadsTheLastKeyBackToTheFirst)
{
    const float cycleEnd = 2.0f + 1.0f / 30.0f;
    const float halfway = 2.0f + 0.5f / 30.0f;
    const struct
    {
        const char* name;
        std::vector<float> segments;
        bool seam;
        float t;
        float expected;
    } cases[] = {
        {"linear half-way over the extra frame", {0, 0, 0, 2, 10}, true, halfway, 5.0f},
        {"bezier ends the same way", {0, 0, 1, 0.5f, 0, 1.5f, 10, 2, 10}, true, halfway, 5.0f},
        {"stepped keeps the last value", {0, 0, 2, 2, 10}, true, halfway, 10.0f},
        {"inverse stepped jumps to the first", {0, 4, 3, 2, 10}, true, halfway, 4.0f},
        {"without seam correction the last value", {0, 0, 0, 2, 10}, false, halfway, 10.0f},
        {"at the cycle end the last value", {0, 0, 0, 2, 10}, true, cycleEnd, 10.0f},
    };
    for (const auto& c : cases) {
        MotionDesc desc;
        desc.duration = 2.0f;
        desc.curves = {{.id = "ParamA", .segments = c.segments}};
        MorvexMotion* motion = motionOf(motionJson(desc), true);
        ASSERT_NE(motion, nullptr) << c.name;
        EXPECT_NEAR(motion->GetContent()->EvaluateCurve(0, c.t, c.seam, cycleEnd), c.expected, 1e-3f) << c.name;
    }
}

TEST_F(MorvexMotionTest, ReadsMetaFadesLoopAndCurveFades)
{
    MotionDesc desc;
    desc.duration = 3.0f;
    desc.fps = 60.0f;
    desc.loop = true;
    desc.fadeIn = -0.5f;
    desc.curves = {{.id = "ParamA", .segments = constantCurve(1, 3), .fadeIn = 0.0f},
                   {.id = "ParamB", .segments = constantCurve(1, 3), .fadeOut = -2.0f}};
    MorvexMotion* motion = motionOf(motionJson(desc), true);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->GetFadeInSeconds(), 1.0f) << "a negative fade-in is replaced";
    EXPECT_EQ(motion->GetFadeOutSeconds(), 1.0f) << "an absent fade-out is 1 second";
    EXPECT_EQ(motion->GetCurveFadeInSeconds(id("ParamA")), 0.0f);
    EXPECT_EQ(motion->GetCurveFadeOutSeconds(id("ParamA")), -1.0f);
    EXPECT_EQ(motion->GetCurveFadeOutSeconds(id("ParamB")), -2.0f) << "a curve's own value is kept as it is";
    EXPECT_EQ(motion->GetCurveFadeInSeconds(id("ParamMouth")), -1.0f);
    motion->SetCurveFadeInSeconds(id("ParamB"), 0.25f);
    EXPECT_EQ(motion->GetCurveFadeInSeconds(id("ParamB")), 0.25f);
    EXPECT_FALSE(motion->IsLooping()) << "Meta Loop does not make the motion loop";
    EXPECT_EQ(motion->GetPlayLength(), 3.0f);
    EXPECT_EQ(motion->GetCycleLength(), 3.0f);
    motion->SetLooping(true);
    EXPECT_EQ(motion->GetPlayLength(), -1.0f);
    EXPECT_EQ(motion->GetContent()->fps, 60.0f);
    EXPECT_EQ(motion->GetContent()->loop, 1);
    EXPECT_EQ(motion->GetLoopMode(), LoopModeSeamless);

    desc.fadeIn = 0.3f;
    desc.fadeOut = 0.0f;
    MorvexMotion* faded = motionOf(motionJson(desc));
    ASSERT_NE(faded, nullptr);
    EXPECT_NEAR(faded->GetFadeInSeconds(), 0.3f, 1e-6f);
    EXPECT_EQ(faded->GetFadeOutSeconds(), 0.0f);
}

TEST_F(MorvexMotionTest, RefusesUnparsableAndInconsistentFiles)
{
    const std::string broken = "{\"Meta\": [1,";
    EXPECT_EQ(motionOf(broken), nullptr);
    EXPECT_NE(joinedLog().find("[MVX][E][MorvexJsonHolder] Invalid Json document.\n"), std::string::npos);

    MotionDesc desc;
    desc.curves = {{.id = "ParamA", .segments = {0, 0, 0, 1, 1}}};
    desc.curveCount = 2;
    desc.segmentCount = 3;
    desc.pointCount = 4;
    logLines().clear();
    EXPECT_EQ(motionOf(motionJson(desc), true), nullptr);
    EXPECT_EQ(joinedLog(), "[MVX][W]The number of curves does not match the metadata.\n"
                           "[MVX][W]The number of segment does not match the metadata.\n"
                           "[MVX][W]The number of point does not match the metadata.\n"
                           "[MVX][E]Inconsistent motion3.json.\n");
}

// Without the consistency check, as the program reads motions: Meta totals that disagree
// with the curves draw a warning, and the motion is read from what the curves hold.
TEST_F(MorvexMotionTest, LyingMetaCountsAreWarnedOfAndTheCurvesRead)
{
    const std::vector<float> twoSegments = {0, 0, 0, 1, 10, 1, 1.25f, 10, 1.5f, 0, 2, 0};
    const struct
    {
        const char* name;
        std::optional<int> curves, segments, points, events;
        const char* message;
    } cases[] = {
        {"fewer points than the curves hold", {}, {}, 3, {}, "The number of point"},
        {"fewer segments than the curves hold", {}, 1, {}, {}, "The number of segment"},
        {"no points at all declared", {}, {}, 0, {}, "The number of point"},
        {"negative point total", {}, {}, -5, {}, "The number of point"},
        {"points beyond any document size", {}, {}, 2000000000, {}, "The number of point"},
        {"segments beyond any document size", {}, 2000000000, {}, {}, "The number of segment"},
        {"events beyond any document size", {}, {}, {}, 2000000000, "The number of user data"},
        {"a few spare points and segments", {}, 5, 9, {}, "The number of point"},
        {"fewer curves than listed", 0, {}, {}, {}, nullptr},
        {"more curves than listed", 3, {}, {}, {}, "Unable to get segment type"},
        {"CurveCount beyond 16 bits", 65536, {}, {}, {}, nullptr},
    };
    for (const auto& c : cases) {
        MotionDesc desc;
        desc.duration = 2.0f;
        desc.curves = {{.id = "ParamA", .segments = twoSegments}};
        desc.curveCount = c.curves;
        desc.segmentCount = c.segments;
        desc.pointCount = c.points;
        desc.userDataCount = c.events;
        logLines().clear();
        MorvexMotion* motion = motionOf(motionJson(desc));
        ASSERT_NE(motion, nullptr) << c.name << ": " << joinedLog();
        if (c.message) {
            EXPECT_NE(joinedLog().find(c.message), std::string::npos) << c.name << ": " << joinedLog();
        }
        EXPECT_EQ(joinedLog().find("[MVX][E]"), std::string::npos) << c.name << ": " << joinedLog();
        EXPECT_EQ(motion->GetContent()->events.Count(), 0) << c.name;
        if (motion->GetContent()->curves.Count() > 0) {
            EXPECT_NEAR(motion->GetContent()->EvaluateCurve(0, 0.5f, false, 2.0f), 5.0f, 1e-5f) << c.name;
            EXPECT_NEAR(motion->GetContent()->EvaluateCurve(0, 1.0f, false, 2.0f), 10.0f, 1e-5f) << c.name;
            EXPECT_NEAR(motion->GetContent()->EvaluateCurve(0, 3.0f, false, 2.0f), 0.0f, 1e-5f) << c.name;
        }
    }
}

// A UserDataCount above the list delivers only the events the list holds; one below it
// delivers that many.
TEST_F(MorvexMotionTest, UserDataCountsThatDisagreeWithTheListDeliverOnlyListedEvents)
{
    for (const auto& [declared, delivered] : {std::pair{5, 2}, std::pair{1, 1}, std::pair{2, 2}}) {
        MotionDesc desc;
        desc.duration = 1.0f;
        desc.curves = {{.id = "ParamA", .segments = {0, 0, 0, 1, 1}}};
        desc.events = {{0.1f, "a"}, {0.6f, "b"}};
        desc.userDataCount = declared;
        MorvexMotion* motion = motionOf(motionJson(desc));
        ASSERT_NE(motion, nullptr);
        const mvxVector<const mvxString*>& fired = motion->CollectEvents(-1.0f, 10.0f);
        ASSERT_EQ(fired.Count(), delivered) << declared;
        EXPECT_EQ(std::string(fired[0]->GetChars()), "a");
        for (int i = 0; i < fired.Count(); ++i)
            EXPECT_EQ(std::string(fired[i]->GetChars()).find("Error"), std::string::npos) << declared;
    }
}

TEST_F(MorvexMotionTest, OddSegmentListsEndAndStayInsideTheLists)
{
    const struct
    {
        const char* name;
        std::vector<float> segments;
        bool accepted;
        float at1;
    } cases[] = {
        {"unknown segment code", {0, 0, 7, 1, 1}, false, 0},
        {"negative segment code", {0, 0, -1, 1, 1}, false, 0},
        {"cut short: the missing value reads 0", {0, 5, 0, 1}, true, 2.5f},
        {"a point without segments", {0, 5}, true, 0.0f},
        {"no points at all", {}, true, 0.0f},
        {"a lone type code: its point reads (0, 0)", {0, 5, 2}, true, 0.0f},
    };
    for (const auto& c : cases) {
        MotionDesc desc;
        desc.curves = {{.id = "ParamA", .segments = c.segments}};
        logLines().clear();
        MorvexMotion* motion = motionOf(motionJson(desc));
        EXPECT_EQ(motion != nullptr, c.accepted) << c.name;
        if (motion) {
            EXPECT_EQ(motion->GetContent()->EvaluateCurve(0, 0.5f, false, 1.0f), c.at1) << c.name;
        }
    }
    // A number too long for a float reads as infinite.
    MotionDesc endless;
    endless.curves = {{.id = "ParamA", .segments = {0, 0, 0, 1, 7}}};
    std::string text = motionJson(endless);
    text.replace(text.find("7\n]"), 1, std::string(45, '9'));
    logLines().clear();
    EXPECT_EQ(motionOf(text), nullptr);
    EXPECT_NE(joinedLog().find("[MVX][W]A key of motion3.json is out of range.\n"), std::string::npos) << joinedLog();

    MotionDesc checked;
    checked.curves = {{.id = "ParamA", .segments = {0, 0, 9, 1, 1}}};
    EXPECT_EQ(motionOf(motionJson(checked), true), nullptr);
    EXPECT_NE(joinedLog().find("[MVX][W]Unknown segment type in motion3.json.\n"), std::string::npos);
}

TEST_F(MorvexMotionTest, FadesParametersThroughTheModel)
{
    MotionDesc desc;
    desc.duration = 4.0f;
    desc.fadeIn = 1.0f;
    desc.fadeOut = 1.0f;
    desc.curves = {{.id = "ParamA", .segments = constantCurve(8, 4)},
                   {.id = "ParamB", .segments = constantCurve(1, 4), .fadeIn = 0.0f}};
    MorvexMotion* motion = motionOf(motionJson(desc));
    ASSERT_NE(motion, nullptr);
    MorvexMotionManager manager;
    manager.Enqueue(motion, false);
    const struct
    {
        float delta;
        float a;
        float b;
    } frames[] = {
        {0.0f, 0.0f, 1.0f},   // weight 0, but ParamB has no fade-in of its own
        {0.5f, 4.0f, 1.0f},   // half-way into the fade-in
        {1.5f, 8.0f, 1.0f},   // full
        {1.5f, 4.0f, 0.5f},   // half-way out: ParamB shares the motion's fade-out
    };
    for (const auto& frame : frames) {
        set("ParamA", 0.0f);
        set("ParamB", 0.0f);
        manager.Update(model, frame.delta);
        EXPECT_NEAR(value("ParamA"), frame.a, 1e-4f) << frame.delta;
        EXPECT_NEAR(value("ParamB"), frame.b, 1e-4f) << frame.delta;
    }
}

TEST_F(MorvexMotionTest, ModelCurvesDriveBlinkLipSyncAndOpacity)
{
    MotionDesc desc;
    desc.fadeIn = 0.0f;
    desc.fadeOut = 0.0f;
    desc.curves = {{.target = "Model", .id = "EyeBlink", .segments = constantCurve(0.5f, 1)},
                   {.target = "Model", .id = "LipSync", .segments = constantCurve(0.25f, 1)},
                   {.target = "Model", .id = "Opacity", .segments = constantCurve(0.75f, 1)},
                   {.id = "ParamEyeL", .segments = constantCurve(0.8f, 1)},
                   {.id = "ParamMouth", .segments = constantCurve(0.5f, 1)},
                   {.target = "PartOpacity", .id = "PartArmB", .segments = constantCurve(0.5f, 1)}};
    MorvexMotion* motion = motionOf(motionJson(desc), true);
    ASSERT_NE(motion, nullptr);
    mvxVector<const MorvexId*> blink;
    blink.Append(id("ParamEyeL"));
    blink.Append(id("ParamEyeR"));
    mvxVector<const MorvexId*> lipSync;
    lipSync.Append(id("ParamMouth"));
    lipSync.Append(id("ParamB"));
    motion->SetEffectParameterIds(blink, lipSync);
    EXPECT_TRUE(motion->HasOpacityCurve());
    EXPECT_EQ(motion->FindOpacityCurve(), 2);
    EXPECT_EQ(motion->GetOpacityCurveId(2), id("Opacity"));
    EXPECT_EQ(motion->GetOpacityCurveId(1), nullptr);
    EXPECT_EQ(motion->GetOpacityCurveId(-1), nullptr);

    MorvexMotionQueueManager queue;
    queue.Enqueue(motion, false);
    queue.Advance(model, 0.5f);
    EXPECT_NEAR(value("ParamEyeL"), 0.4f, 1e-5f) << "the curve's value times the blink";
    EXPECT_NEAR(value("ParamEyeR"), 0.5f, 1e-5f) << "no curve: the blink value itself";
    EXPECT_NEAR(value("ParamMouth"), 0.75f, 1e-5f) << "the curve's value plus the lip sync";
    EXPECT_NEAR(value("ParamB"), 0.25f, 1e-5f);
    EXPECT_NEAR(model->GetModelOpacity(), 0.75f, 1e-6f);
    EXPECT_NEAR(motion->GetOpacityValue(), 0.75f, 1e-6f);
    EXPECT_NEAR(model->GetParameterValue(id("PartArmB")), 0.5f, 1e-6f) << "a part's visibility parameter";
}

TEST_F(MorvexMotionTest, ACurveOutOfOrderEndsThePasses)
{
    MotionDesc desc;
    desc.fadeIn = 0.0f;
    desc.fadeOut = 0.0f;
    desc.curves = {{.id = "ParamA", .segments = constantCurve(5, 1)},
                   {.target = "Model", .id = "Opacity", .segments = constantCurve(0.5f, 1)},
                   {.id = "ParamB", .segments = constantCurve(1, 1)}};
    MorvexMotion* motion = motionOf(motionJson(desc));
    ASSERT_NE(motion, nullptr);
    MorvexMotionQueueManager queue;
    queue.Enqueue(motion, false);
    queue.Advance(model, 0.5f);
    EXPECT_NEAR(value("ParamA"), 5.0f, 1e-5f);
    EXPECT_EQ(model->GetModelOpacity(), 1.0f);
    EXPECT_EQ(value("ParamB"), 0.0f);
}

int finishedCalls = 0;
std::vector<std::string> deliveredTexts;
void countFinished(AMorvexMotion*)
{
    ++finishedCalls;
}

TEST_F(MorvexMotionTest, ANonLoopingMotionFinishesOnceAtItsDuration)
{
    MotionDesc desc;
    desc.duration = 1.0f;
    desc.curves = {{.id = "ParamA", .segments = constantCurve(1, 1)}};
    const std::string text = motionJson(desc);
    MorvexMotion* motion = MorvexMotion::Create(text.data(), static_cast<int>(text.size()), countFinished);
    ASSERT_NE(motion, nullptr);
    motions.push_back(motion);
    finishedCalls = 0;
    MorvexMotionManager manager;
    const MotionQueueEntryHandle handle = manager.Enqueue(motion, false);
    manager.Update(model, 0.5f);
    manager.Update(model, 0.5f);
    EXPECT_EQ(finishedCalls, 0);
    manager.Update(model, 1.0f); // local time reaches the duration
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_TRUE(manager.HasFinished(handle));
    manager.Update(model, 1.0f);
    EXPECT_EQ(finishedCalls, 1);
}

TEST_F(MorvexMotionTest, SeamlessLoopsKeepThePhaseAndReportEachCycle)
{
    MotionDesc desc;
    desc.duration = 2.0f;
    desc.fps = 30.0f;
    desc.fadeIn = 0.0f;
    desc.fadeOut = 0.0f;
    desc.curves = {{.id = "ParamA", .segments = {0, 0, 0, 2, 10}}};
    desc.events = {{0.0f, "top"}};
    const std::string text = motionJson(desc);
    MorvexMotion* motion = MorvexMotion::Create(text.data(), static_cast<int>(text.size()), countFinished);
    ASSERT_NE(motion, nullptr);
    motions.push_back(motion);
    motion->SetLooping(true);
    finishedCalls = 0;
    deliveredTexts.clear();
    MorvexMotionManager manager;
    manager.SetEventCallback([](const MorvexMotionQueueManager*, const mvxString& text, void*) {
        deliveredTexts.emplace_back(text.GetChars());
    });
    const MotionQueueEntryHandle handle = manager.Enqueue(motion, false);
    const float cycle = 2.0f + 1.0f / 30.0f;

    manager.Update(model, 0.0f);
    MorvexMotionQueueEntry* entry = manager.FindEntry(handle);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetEndSeconds(), -1.0f) << "a looping motion is open-ended";
    manager.Update(model, 2.0f + 0.5f / 30.0f);
    EXPECT_NEAR(value("ParamA"), 5.0f, 1e-3f) << "the seam leads back towards the first key";
    EXPECT_EQ(finishedCalls, 0);
    manager.Update(model, 0.5f / 30.0f + 0.25f); // 0.25 s into the second cycle
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_NEAR(entry->GetStartSeconds(), cycle, 1e-4f) << "the restart keeps the phase";
    EXPECT_NEAR(value("ParamA"), 1.25f, 1e-3f) << "wrapped into the cycle";
    EXPECT_EQ(deliveredTexts.size(), 1u) << "the event at 0 fires again in the restart frame";
    manager.Update(model, cycle);
    EXPECT_EQ(finishedCalls, 2);
    EXPECT_EQ(deliveredTexts.size(), 2u);
    EXPECT_FALSE(manager.HasFinished(handle));
}

TEST_F(MorvexMotionTest, BasicLoopsRestartAtTheCurrentTimeWithoutTheHandler)
{
    MotionDesc desc;
    desc.duration = 2.0f;
    desc.fadeIn = 0.0f;
    desc.curves = {{.id = "ParamA", .segments = {0, 0, 0, 2, 10}}};
    const std::string text = motionJson(desc);
    MorvexMotion* motion = MorvexMotion::Create(text.data(), static_cast<int>(text.size()), countFinished);
    ASSERT_NE(motion, nullptr);
    motions.push_back(motion);
    motion->SetLooping(true);
    motion->SetLoopMode(LoopModeBasic);
    finishedCalls = 0;
    MorvexMotionManager manager;
    MorvexMotionQueueEntry* entry = manager.FindEntry(manager.Enqueue(motion, false));
    manager.Update(model, 0.0f);
    manager.Update(model, 2.5f);
    EXPECT_NEAR(value("ParamA"), 2.5f, 1e-4f) << "0.5 s into the second cycle";
    EXPECT_EQ(entry->GetStartSeconds(), 2.5f);
    EXPECT_EQ(entry->GetFadeInStartSeconds(), 2.5f);
    EXPECT_EQ(finishedCalls, 0);
}

// Durations of 0 and below, infinite cycles and a huge time against a tiny cycle: every
// frame returns and the motion never becomes a non-number.
TEST_F(MorvexMotionTest, DegenerateCyclesNeverHang)
{
    const struct
    {
        const char* name;
        float duration;
        float fps;
        bool looping;
        MorvexMotionLoopMode mode;
        bool finishes;
    } cases[] = {
        {"duration 0, basic loop", 0.0f, 30.0f, true, LoopModeBasic, false},
        {"duration 0, seamless loop with fps 0", 0.0f, 0.0f, true, LoopModeSeamless, false},
        {"negative duration, basic loop", -3.0f, 30.0f, true, LoopModeBasic, false},
        {"negative duration, seamless loop", -3.0f, 30.0f, true, LoopModeSeamless, false},
        {"tiny seamless cycle", 0.001f, 10000.0f, true, LoopModeSeamless, false},
        {"duration 0, not looping", 0.0f, 30.0f, false, LoopModeSeamless, true},
        {"negative duration, not looping", -1.0f, 30.0f, false, LoopModeSeamless, true},
    };
    for (const auto& c : cases) {
        MotionDesc desc;
        desc.duration = c.duration;
        desc.fps = c.fps;
        desc.fadeIn = 0.0f;
        desc.fadeOut = 0.0f;
        desc.curves = {{.id = "ParamA", .segments = {0, 3, 0, 0.001f, 3}}};
        MorvexMotion* motion = motionOf(motionJson(desc));
        ASSERT_NE(motion, nullptr) << c.name;
        motion->SetLooping(c.looping);
        motion->SetLoopMode(c.mode);
        MorvexMotionManager manager;
        const MotionQueueEntryHandle handle = manager.Enqueue(motion, false);
        for (float delta : {0.0f, 0.1f, 1.0e6f, 1.0e6f}) {
            manager.Update(model, delta);
            EXPECT_TRUE(std::isfinite(value("ParamA"))) << c.name;
        }
        EXPECT_EQ(manager.HasFinished(handle), c.finishes) << c.name;
    }
}

// Once warmed up, a frame allocates nothing: the lists are sized at load time.
TEST_F(MorvexMotionTest, SteadyFramesAllocateNothing)
{
    MotionDesc desc;
    desc.duration = 1.0f;
    desc.curves = {{.target = "Model", .id = "EyeBlink", .segments = constantCurve(0.5f, 1)},
                   {.id = "ParamA", .segments = {0, 0, 1, 0.25f, 2, 0.75f, 8, 1, 10}},
                   {.target = "PartOpacity", .id = "PartArmB", .segments = constantCurve(1, 1)}};
    desc.events = {{0.1f, "a"}, {0.6f, "b"}};
    MorvexMotion* motion = motionOf(motionJson(desc));
    ASSERT_NE(motion, nullptr);
    motion->SetLooping(true);
    mvxVector<const MorvexId*> blink;
    blink.Append(id("ParamEyeL"));
    motion->SetEffectParameterIds(blink, blink);
    MorvexMotionManager manager;
    manager.SetEventCallback([](const MorvexMotionQueueManager*, const mvxString&, void*) {});
    manager.Enqueue(motion, false);
    for (int frame = 0; frame < 40; ++frame)
        manager.Update(model, 1.0f / 30.0f);
    const long before = allocator.allocations;
    for (int frame = 0; frame < 120; ++frame)
        manager.Update(model, 1.0f / 30.0f);
    EXPECT_EQ(allocator.allocations, before);
}

TEST_F(MorvexMotionTest, OnlyTheFirst64EffectTargetsTakePartAndRepeatingParametersWrap)
{
    MotionDesc desc;
    desc.fadeIn = 0.0f;
    desc.fadeOut = 0.0f;
    desc.curves = {{.target = "Model", .id = "EyeBlink", .segments = constantCurve(0.5f, 1)},
                   {.id = "ParamAngle", .segments = constantCurve(200.0f, 1)}};
    MorvexMotion* motion = motionOf(motionJson(desc));
    ASSERT_NE(motion, nullptr);
    mvxVector<const MorvexId*> blink;
    for (int i = 0; i < 64; ++i)
        blink.Append(id(("ParamFiller" + std::to_string(i)).c_str()));
    blink.Append(id("ParamEyeL")); // the 65th
    motion->SetEffectParameterIds(blink, mvxVector<const MorvexId*>());
    model->SetModelRepeatOverride(false); // the moc's own repeat flags
    ASSERT_TRUE(model->IsParameterRepeating(model->GetParameterIndex(id("ParamAngle"))));
    MorvexMotionQueueManager queue;
    queue.Enqueue(motion, false);
    queue.Advance(model, 0.5f);
    EXPECT_EQ(value("ParamEyeL"), 1.0f) << "the 65th id is ignored";
    EXPECT_NEAR(value("ParamFiller63"), 0.5f, 1e-6f);
    EXPECT_NE(joinedLog().find("[MVX][D]too many eye blink targets : 65\n"), std::string::npos) << joinedLog();
    EXPECT_NEAR(value("ParamAngle"), -160.0f, 1e-3f) << "200 wrapped into -180 .. 180";
}

} // namespace
} // namespace FrameworkTest

#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/LogCapture.h"
#include "framework/model/ModelFiles.h"
#include "framework/model/Parameter.h"
#include "framework/model/VedoveRazo.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/rizadeziza/RizadeZizaFixture.h"
#include "tracking/audio/AiTrackingSource.h"
#include "tracking/audio/LipSyncManager.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

QByteArray floatBlock(float value, int count = 480)
{
    const std::vector<float> samples(std::size_t(count), value);
    return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float)));
}

// A live model with a motion sync over the stand-in engine that turns the first sample of
// each analysis into the mouth's opening, fed by the core's lip-sync manager.
class ModelRizadeZizaTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Vexalo::Morvex::Framework::VedoveRazo::MorvexRizadeZizaEngineLib::SetProgramFolder(
            FAKE_ENGINE_ROOT "/complete"));
        CoreTest::SetUp();
        lipSync = core->lipSyncManager();
        ASSERT_NE(lipSync, nullptr);
        scene = new Scene(core->sceneManager());
        model = withRizadeZiza(true);
        ASSERT_NE(model, nullptr);
        engine = FrameworkTest::loadedEngineState("complete");
        ASSERT_NE(engine, nullptr);
        // The engine library stays loaded between tests; its record of calls starts afresh.
        *engine = FakeEngineState{};
    }
    void TearDown() override
    {
        CoreTest::TearDown();
        Vexalo::Morvex::Framework::VedoveRazo::MorvexRizadeZizaEngineLib::SetProgramFolder(nullptr);
    }

    Model* withRizadeZiza(bool on)
    {
        const viza::moc3::Moc3Image image = viza::moc3::writeMoc3(FrameworkTest::mouthModel(), {.version = 6});
        Framework::ModelFiles files;
        files.moc = "small.moc3";
        files.home = QStringLiteral("/models/small/");
        files.url = QUrl::fromLocalFile(files.home + QStringLiteral("small.model3.json"));
        files.entries.insert(QStringLiteral("small.moc3"),
                             QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
        if (on) {
            files.rizadeZiza = "small.rizadeziza3.json";
            files.entries.insert(QStringLiteral("small.rizadeziza3.json"),
                                 QByteArray::fromStdString(FrameworkTest::rizadezizaJson(
                                     {FrameworkTest::mouthSetting({{"ParamMouthOpenY", 0.0f, 0}})})));
        }
        auto* m = new Model(scene, false, scene);
        const auto error = m->setModelFiles(files);
        EXPECT_FALSE(error.has_value());
        m->setIdleMotionEnabled(false);
        return error ? nullptr : m;
    }

    // The lip-sync input's level passes the gate for any threshold below it (the level
    // without a running input is 0).
    void openGate() { lipSync->setThreshold(-1.0f); }
    void closeGate() { lipSync->setThreshold(0.01f); }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            ns += 40'000'000;
            model->update(ns, ticks + ns / 100);
        }
    }
    float mouth() const { return model->parameter("ParamMouthOpenY")->value(); }
    Framework::VedoveRazo* sync() const { return model->findChild<Framework::VedoveRazo*>(); }

    LipSyncManager* lipSync = nullptr;
    Scene* scene = nullptr;
    Model* model = nullptr;
    FakeEngineState* engine = nullptr;
    qint64 ns = 1'000'000'000;
    const qint64 ticks = 1'700'000'000'000LL * 10000;
};

} // namespace

TEST_F(ModelRizadeZizaTest, LipSyncBlocksAboveTheThresholdMoveTheMouth)
{
    EXPECT_EQ(lipSync->audioFormat().sampleFormat(), QAudioFormat::Float);
    EXPECT_EQ(lipSync->audioFormat().sampleRate(), 48000);
    openGate();
    const int before = engine->analyzeCalls;
    for (int i = 0; i < 5; ++i) {
        emit lipSync->audioBufferChanged(floatBlock(0.8f));
        frames(1);
    }
    EXPECT_TRUE(sync()->isEnabled());
    ASSERT_GT(engine->analyzeCalls, before);
    EXPECT_FLOAT_EQ(engine->calls[before].firstSample, 0.8f);
    EXPECT_NEAR(mouth(), 0.8f, 0.05f);
}

TEST_F(ModelRizadeZizaTest, BelowTheThresholdTheAnalysisStopsAndItsSamplesAreDropped)
{
    closeGate();
    emit lipSync->audioBufferChanged(floatBlock(0.8f));
    EXPECT_FALSE(sync()->isEnabled());
    const int before = engine->analyzeCalls;
    frames(3);
    EXPECT_EQ(engine->analyzeCalls, before) << "no analysis while the level is below the threshold";
    EXPECT_EQ(mouth(), 0.0f);

    // Samples taken while open are dropped when a quiet block closes the gate again.
    openGate();
    emit lipSync->audioBufferChanged(floatBlock(0.9f));
    closeGate();
    emit lipSync->audioBufferChanged(floatBlock(0.9f));
    openGate();
    emit lipSync->audioBufferChanged(floatBlock(0.3f));
    const int reopened = engine->analyzeCalls;
    frames(1);
    ASSERT_GT(engine->analyzeCalls, reopened);
    EXPECT_FLOAT_EQ(engine->calls[reopened].firstSample, 0.3f);
}

TEST_F(ModelRizadeZizaTest, TheSwitchAnAiFaceOrACollaborationModelKeepItOff)
{
    openGate();
    model->setRizadeZizaEnabled(false);
    emit lipSync->audioBufferChanged(floatBlock(0.8f));
    EXPECT_FALSE(sync()->isEnabled());
    model->setRizadeZizaEnabled(true);
    emit lipSync->audioBufferChanged(floatBlock(0.8f));
    EXPECT_TRUE(sync()->isEnabled());

    model->setFaceTrackingSource(std::make_unique<AiTrackingSource>());
    emit lipSync->audioBufferChanged(floatBlock(0.8f));
    EXPECT_FALSE(sync()->isEnabled());
    model->setFaceTrackingSource(nullptr);

    // A participant's model is driven by what the participant sends: the feed leaves it alone.
    sync()->setEnabled(false);
    model->setCollaborationMode(1);
    emit lipSync->audioBufferChanged(floatBlock(0.8f));
    EXPECT_FALSE(sync()->isEnabled());
}

TEST_F(ModelRizadeZizaTest, AModelWithoutMotionSyncIgnoresTheBlocks)
{
    Model* plain = withRizadeZiza(false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->findChild<Framework::VedoveRazo*>(), nullptr);
    openGate();
    FrameworkTest::LogCapture log;
    emit lipSync->audioBufferChanged(floatBlock(0.8f));
    EXPECT_EQ(log.count(QtWarningMsg), 0) << "a model without motion sync is not an error";
}

#include "framework/model/VedoveRazo.h"

#include <vector>

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "framework/model/ModelData.h"
#include "framework/model/Parameter.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"
#include "sdk/framework/rizadeziza/RizadeZizaFixture.h"

namespace ModelTest {
namespace {

using Fw::VedoveRazo;
using Vexalo::Morvex::Framework::VedoveRazo::MorvexRizadeZizaEngineLib;

QByteArray samples(const std::vector<float>& values)
{
    return QByteArray(reinterpret_cast<const char*>(values.data()), static_cast<qsizetype>(values.size() * sizeof(float)));
}

class VedoveRazoTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        ASSERT_TRUE(MorvexRizadeZizaEngineLib::SetProgramFolder(FAKE_ENGINE_ROOT "/complete"));
        Fw::ModelFiles files = filesOf(mocBytes(FrameworkTest::mouthModel()));
        files.rizadeZiza = "small.rizadeziza3.json";
        const std::string settings =
            FrameworkTest::rizadezizaJson({FrameworkTest::mouthSetting({{"ParamMouthOpenY", 0.0f, 0}})});
        files.entries.insert("small.rizadeziza3.json", QByteArray::fromStdString(settings));
        model = build(files);
        ASSERT_NE(model, nullptr);
        model->setIdleMotionEnabled(false);
        sync = model->rizadeZiza();
        ASSERT_NE(sync, nullptr);
    }
    void TearDown() override
    {
        ModelFixture::TearDown();
        MorvexRizadeZizaEngineLib::SetProgramFolder(nullptr);
    }

    float mouth() const { return model->parameter("ParamMouthOpenY")->value(); }

    Fw::Model* model = nullptr;
    VedoveRazo* sync = nullptr;
};

TEST_F(VedoveRazoTest, SamplesMoveTheMouthOnlyWhileEnabled)
{
    EXPECT_FALSE(sync->isUnavailable());
    EXPECT_FALSE(sync->isEnabled());
    const QByteArray loud = samples(std::vector<float>(4800, 0.8f));
    sync->appendSamples(loud, 48000);
    for (int i = 0; i < 5; ++i)
        model->update(40'000'000, 60.0f);
    EXPECT_EQ(mouth(), 0.0f) << "the analysis only runs when enabled";

    sync->setEnabled(true);
    for (int i = 0; i < 5; ++i) {
        sync->appendSamples(loud, 48000);
        model->update(40'000'000, 60.0f);
    }
    EXPECT_NEAR(mouth(), 0.8f, 0.05f);

    // Halved samples give a smaller mouth.
    sync->setVolumeRatio(0.5f);
    for (int i = 0; i < 5; ++i) {
        sync->appendSamples(loud, 48000);
        model->update(40'000'000, 60.0f);
    }
    EXPECT_NEAR(mouth(), 0.4f, 0.05f);
}

TEST_F(VedoveRazoTest, RatesOutsideTheRangeAreRefused)
{
    FrameworkTest::LogCapture log;
    for (const int rate : {15999, 128001}) {
        sync->appendSamples(samples({1.0f}), rate);
        EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid sample rate for VedoveRazo: " + std::to_string(rate)));
    }
    log.clear();
    sync->appendSamples(samples({1.0f}), 16000);
    sync->appendSamples(samples({1.0f}), 128000);
    sync->appendSamples(QByteArray(10, '\0'), 44100); // two samples, two bytes left over
    EXPECT_TRUE(log.all().empty());
    sync->reset();
}

TEST(VedoveRazoAbsent, EveryOperationButLoadWarns)
{
    startFramework();
    Fw::ModelData data;
    VedoveRazo sync(&data, nullptr);
    FrameworkTest::LogCapture log;
    EXPECT_FALSE(sync.isEnabled());
    sync.setEnabled(true);
    sync.reset();
    sync.setVolumeRatio(2.0f);
    sync.appendSamples(samples({1.0f}), 48000);
    EXPECT_EQ(log.count(QtWarningMsg), 5);
    EXPECT_TRUE(log.has(QtWarningMsg, "VedoveRazo not loaded!"));
}

} // namespace
} // namespace ModelTest

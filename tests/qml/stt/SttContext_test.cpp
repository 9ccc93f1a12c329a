// The speech context over the live core's recogniser manager: its state, the decibel figures of
// the level, the threshold and the boost, and the microphone choice kept in the settings.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "actions/HotkeyAction.h"
#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "online/stt/SttManager.h"
#include "qml/stt/SttContext.h"

using namespace Vexalo::Orvena;
using Viza::Qml::SttContext;

namespace {

class SttContextTest : public CoreTest
{};

} // namespace

TEST(SttContextLevel, LinearLevelsReadAsDecibelsFloorAtMinus60)
{
    const struct
    {
        double level;
        double db;
    } cases[] = {{0.0, -60.0}, {-1.0, -60.0}, {1e-3, -60.0}, {0.01, -40.0}, {0.1, -20.0}, {1.0, 0.0}, {10.0, 20.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(SttContext::levelToDb(c.level), c.db, 1e-4);
    }
}

TEST_F(SttContextTest, WithoutAModelOrAnAiCharacterItIsUnavailableAndStartsNothing)
{
    SttContext context(core.get());
    EXPECT_EQ(context.objectName(), QStringLiteral("STT"));
    EXPECT_EQ(context.state(), SttContext::State::Unavailable);
    EXPECT_EQ(context.stateName(), QStringLiteral("Unavailable"));
    EXPECT_EQ(context.downloadState(), QStringLiteral("Idle"));
    EXPECT_EQ(context.audioLevelDb(), -60.0);

    QSignalSpy state(&context, &SttContext::stateChanged);
    QSignalSpy failed(&context, &SttContext::startFailed);
    context.start();
    emit context.toggleToTalkAction()->activated();
    emit context.pushToTalkAction()->activated();
    EXPECT_EQ(context.state(), SttContext::State::Unavailable);
    EXPECT_TRUE(state.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(SttContextTest, TheThresholdAndTheBoostAreWrittenAndReadInDecibels)
{
    SttContext context(core.get());
    const struct
    {
        double written;
        double read;
    } thresholds[] = {{-34.0, -34.0}, {-20.0, -20.0}, {5.0, 0.0}, {-80.0, -60.0}};
    for (const auto& c : thresholds) {
        SCOPED_TRACE(c.written);
        context.setSilenceThresholdDb(c.written);
        EXPECT_NEAR(context.silenceThresholdDb(), c.read, 1e-3);
    }
    EXPECT_NEAR(core->sttManager()->silenceThreshold(), 1e-3f, 1e-6f);

    QSignalSpy boost(&context, &SttContext::inputBoostChanged);
    context.setInputBoostDb(20.0);
    EXPECT_NEAR(context.inputBoostDb(), 20.0, 1e-3);
    EXPECT_NEAR(core->sttManager()->inputBoost(), 10.0f, 1e-3f);
    EXPECT_EQ(boost.count(), 1);

    QSignalSpy suppression(&context, &SttContext::noiseSuppressionChanged);
    context.setNoiseSuppression(2);
    EXPECT_EQ(context.noiseSuppression(), 2);
    EXPECT_EQ(suppression.count(), 1);
}

TEST_F(SttContextTest, AStoredMicrophoneThatIsGoneReadsAsTheDefault)
{
    core->settings()->setSttInputDeviceId(QByteArrayLiteral("unplugged-mic"));
    SttContext context(core.get());
    const QStringList names = context.inputDeviceNames();
    ASSERT_EQ(names.size(), QMediaDevices::audioInputs().size() + 1);
    EXPECT_EQ(names.first(), QStringLiteral("既定のマイク"));
    EXPECT_EQ(context.inputDeviceIndex(), 0);

    // Past the end is refused; 0 forgets the stored microphone.
    context.setInputDeviceIndex(int(names.size()) + 3);
    EXPECT_EQ(core->settings()->sttInputDeviceId(), QByteArrayLiteral("unplugged-mic"));
    QSignalSpy index(&context, &SttContext::inputDeviceIndexChanged);
    context.setInputDeviceIndex(0);
    EXPECT_TRUE(core->settings()->sttInputDeviceId().isEmpty());
    EXPECT_EQ(index.count(), 1);
}

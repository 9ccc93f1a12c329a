#include <QSignalSpy>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "tracking/audio/AudioTrackingSource.h"
#include "tracking/mobile/MobileReceiveSource.h"
#include "tracking/mobile/MocopiManager.h"
#include "tracking/mobile/MocopiSource.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

TEST_F(CoreTest, AMocopiSourceFollowsOnlyItsSender)
{
    MocopiSource source(core->settings(), core->mocopiManager());
    QSignalSpy values(&source, &AbstractTrackingSource::parametersChanged);
    QSignalSpy address(&source, &MocopiSource::addressChanged);
    const Framework::SourceParameters frame{{"MocopiHipX", 0.5f}};

    // Idle: nobody is followed.
    emit core->mocopiManager()->received("10.0.0.2:12351", frame);
    EXPECT_EQ(values.count(), 0);

    source.activate();
    emit core->mocopiManager()->received("10.0.0.2:12351", frame);
    EXPECT_FALSE(source.isWaiting());
    EXPECT_EQ(source.address(), "10.0.0.2:12351");
    EXPECT_EQ(address.count(), 1);
    EXPECT_EQ(values.count(), 1);

    // Another sender is ignored.
    emit core->mocopiManager()->received("10.0.0.3:12351", frame);
    EXPECT_EQ(values.count(), 1);
    emit core->mocopiManager()->received("10.0.0.2:12351", frame);
    EXPECT_EQ(values.count(), 2);
}

TEST_F(CoreTest, PhoneSourcesFollowTheirPhoneAndWaitingOnesAttachToTheFirst)
{
    MobileReceiveSource a(core.get());
    MobileReceiveSource b(core.get());
    MobileReceiveSource c(core.get());
    a.setWaiting();
    b.setWaiting();
    c.setDeviceId("192.168.0.9");
    QSignalSpy aConnected(&a, &MobileReceiveSource::connected);
    QSignalSpy aValues(&a, &AbstractTrackingSource::parametersChanged);
    QSignalSpy bValues(&b, &AbstractTrackingSource::parametersChanged);
    QSignalSpy cValues(&c, &AbstractTrackingSource::parametersChanged);
    QSignalSpy cKeys(&c, &MobileReceiveSource::keyClicked);

    MobileReceiveSource::receiveParameters("192.168.0.5", "phone", {{"EyeOpenLeft", 0.3f}, {"FaceFound", 1.0f}});
    EXPECT_EQ(aConnected.count(), 1);
    EXPECT_EQ(a.deviceId(), "192.168.0.5");
    EXPECT_EQ(b.deviceId(), "192.168.0.5");
    EXPECT_EQ(aValues.count(), 1);
    EXPECT_EQ(bValues.count(), 1);
    EXPECT_EQ(cValues.count(), 0);

    // Values accumulate: a set with only the found flag re-emits the earlier values too.
    MobileReceiveSource::receiveParameters("192.168.0.5", "phone", {{"FaceFound", 0.0f}});
    ASSERT_EQ(aValues.count(), 2);
    const auto last = aValues.last().at(0).value<Framework::SourceParameters>();
    EXPECT_FLOAT_EQ(last.value("EyeOpenLeft"), 0.3f);
    EXPECT_FLOAT_EQ(last.value("FaceFound"), 0.0f);

    MobileReceiveSource::receiveKeyClicked("192.168.0.5", QKeyCombination(Qt::Key_A));
    EXPECT_EQ(cKeys.count(), 0);
    MobileReceiveSource::receiveKeyClicked("192.168.0.9", QKeyCombination(Qt::Key_A));
    EXPECT_EQ(cKeys.count(), 1);
}

TEST(AudioTrackingSource, AnUnknownDeviceIsAnError)
{
    AudioTrackingSource source;
    QSignalSpy errors(&source, &AbstractTrackingSource::errorOccurred);
    EXPECT_FALSE(source.setDevice("mic-1"));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(), QString::fromUtf8("音声トラッキングを開始できませんでした"));
    EXPECT_FALSE(source.setDevice({}));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(source.type(), AbstractTrackingSource::Audio);
}

#include <cmath>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "framework/model/Parameter.h"
#include "plugin/ApiPluginManager.h"
#include "tracking/TrackingClock.h"
#include "tracking/TrackingTuning.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/camera/HandsAnalyzerSource.h"
#include "tracking/mobile/MobileReceiveSource.h"
#include "tracking/mobile/MocopiManager.h"
#include "tracking/mobile/MocopiSource.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {
class ModelDevicesTest : public ClockedModelTest
{
protected:
    // Plug-ins and room participants are managers above the core.
    ModelDevicesTest() { withUpperParts(); }

    // Runs frames, calling feed before each, long enough for the buffers to settle.
    template <typename Feed>
    void settle(Feed feed, int frames = 60)
    {
        for (int i = 0; i < frames; ++i) {
            feed();
            frame();
        }
    }
    float value(const char* name) const { return model->sourceValues().value(QLatin1String(name)); }
    HandsAnalyzerSource* hands() const { return model->findChild<HandsAnalyzerSource*>(); }
    MocopiSource* mocopi() const { return model->findChild<MocopiSource*>(); }
};
} // namespace

// --- Hands ----------------------------------------------------------------------------------

TEST_F(ModelDevicesTest, HandValuesArePushedPerHandWeightedByTheirFoundValue)
{
    ASSERT_NE(hands(), nullptr);
    // A second source at weight 1 shows each hand sample's weight w through the merge:
    // hands' 1 against its 0 reads w / (w + 1).
    struct Case
    {
        float leftFound;
        float rightFound;
        bool rightPresent;
        float leftOpen;  // expected merged HandLeftOpen
        float rightOpen; // expected merged HandRightOpen
    };
    const Case cases[] = {
        {1.0f, 1.0f, true, 0.5f, 0.5f},
        {1.0f, 0.0f, true, 0.5f, 0.1f / 1.1f},   // the lost hand still weighs 0.1
        {1.0f, 0.0f, false, 0.5f, 0.1f / 1.1f},  // as does a hand without its found value
        {0.05f, 0.5f, true, 0.1f / 1.1f, 0.5f / 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "left " << c.leftFound << " right " << c.rightFound);
        settle([&] {
            Framework::SourceParameters set{{"HandLeftFound", c.leftFound},
                                            {"HandLeftOpen", 1.0f},
                                            {"HandRightOpen", 1.0f},
                                            {"HandBothFound", 1.0f},
                                            {"Yaw", 20.0f}}; // no hand value: dropped
            if (c.rightPresent)
                set.insert("HandRightFound", c.rightFound);
            hands()->publishHandValues(set);
            model->pushSourceValuesNow("Other", {{"HandLeftOpen", 0.0f}, {"HandRightOpen", 0.0f}});
        });
        EXPECT_NEAR(value("HandLeftOpen"), c.leftOpen, 0.01f);
        EXPECT_NEAR(value("HandRightOpen"), c.rightOpen, 0.01f);
        EXPECT_NEAR(value("Yaw"), 0.0f, 1e-4f);
    }
}

TEST_F(ModelDevicesTest, HandDeviceSelection)
{
    QSignalSpy ids(model, &Model::handTrackingDeviceIdChanged);
    QSignalSpy running(model, &Model::isUsingHandTrackingChanged);
    QSignalSpy errors(model, &Model::sourceErrorOccured);

    // A camera that does not open, which its device's thread reports: hand tracking goes off
    // again, the change signal carries an empty id and the model reports the camera's id.
    model->setHandTrackingDeviceId("cam0");
    QElapsedTimer waited;
    waited.start();
    while (errors.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.first().at(1).toString(), QStringLiteral("cam0"));
    EXPECT_FALSE(model->isUsingHandTracking());
    EXPECT_TRUE(model->handTrackingDeviceId().isEmpty());
    ASSERT_GE(ids.count(), 1);
    EXPECT_TRUE(ids.last().at(0).toString().isEmpty());
    errors.clear();

    // Every call reports, also one that changes nothing.
    ids.clear();
    model->setHandTrackingDeviceId(QString());
    model->setHandTrackingDeviceId(QString());
    EXPECT_EQ(ids.count(), 2);

    // A participant's model refuses a camera and accepts stopping.
    model->setupCollaborationModel(4, QMatrix4x4());
    ids.clear();
    errors.clear();
    model->setHandTrackingDeviceId("cam1");
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(hands()->cameraId().isEmpty());
    model->setHandTrackingDeviceId(QString());
    EXPECT_EQ(ids.count(), 1);
}

// --- Mocopi ---------------------------------------------------------------------------------

TEST_F(ModelDevicesTest, OnlyTheChosenMocopiSenderReachesTheModel)
{
    MocopiManager* receiver = core->mocopiManager();
    QSignalSpy address(model, &Model::mocopiAddressChanged);
    auto send = [&](const char* from, float yaw) {
        settle([&] { emit receiver->received(QLatin1String(from), {{"Yaw", yaw}}); });
    };

    send("10.0.0.2", 10.0f); // nobody chosen yet
    EXPECT_NEAR(value("Yaw"), 0.0f, 1e-4f);

    model->setMocopiAddress("10.0.0.2");
    ASSERT_EQ(address.count(), 1);
    EXPECT_EQ(address.first().at(0).toString(), "10.0.0.2");
    send("10.0.0.3", -20.0f); // another sender
    EXPECT_NEAR(value("Yaw"), 0.0f, 1e-4f);
    send("10.0.0.2", 10.0f);
    EXPECT_NEAR(value("Yaw"), 10.0f, 0.05f);

    // Waiting adopts the next sender heard, which from then on is the only one.
    model->activateMocopiSource();
    EXPECT_TRUE(model->isMocopiWaiting());
    emit receiver->received("10.0.0.7", {{"Yaw", 5.0f}});
    EXPECT_FALSE(model->isMocopiWaiting());
    EXPECT_EQ(model->mocopiAddress(), "10.0.0.7");
    EXPECT_EQ(address.last().at(0).toString(), "10.0.0.7");
    send("10.0.0.2", 25.0f);
    send("10.0.0.7", 5.0f);
    EXPECT_NEAR(value("Yaw"), 5.0f, 0.05f);

    // A participant's model refuses a sender but may clear its choice.
    model->setupCollaborationModel(4, QMatrix4x4());
    model->setMocopiAddress("10.0.0.9");
    EXPECT_EQ(model->mocopiAddress(), "10.0.0.7");
    model->setMocopiAddress(QString());
    EXPECT_TRUE(model->mocopiAddress().isEmpty());
}

TEST_F(ModelDevicesTest, MocopiSamplesWeighWhatTheSettingsSay)
{
    core->settings()->setMocopiWeight(3.0f);
    model->setMocopiAddress("10.0.0.2");
    settle([&] {
        emit core->mocopiManager()->received("10.0.0.2", {{"Yaw", 20.0f}});
        model->pushSourceValuesNow("Other", {{"Yaw", 0.0f}});
    });
    EXPECT_NEAR(value("Yaw"), 20.0f * 3.0f / 4.0f, 0.1f);

    // Without a core there are no settings: weight 1.
    Model alone(nullptr, false);
    auto* source = alone.findChild<MocopiSource*>();
    ASSERT_NE(source, nullptr);
    alone.setMocopiAddress("10.0.0.2");
    for (int i = 0; i < 60; ++i) {
        source->receive("10.0.0.2", {{"Yaw", 20.0f}});
        alone.pushSourceValuesNow("Other", {{"Yaw", 0.0f}});
        now += 16 * tickMs;
        frameNs += 16'000'000;
        alone.update(frameNs, now);
    }
    EXPECT_NEAR(alone.sourceValues().value("Yaw"), 10.0f, 0.1f);
}

// --- Phone ----------------------------------------------------------------------------------

TEST_F(ModelDevicesTest, OnlyTheChosenPhoneReachesTheModel)
{
    model->setMobileUserId("192.168.0.5");
    auto send = [&](const char* from, float yaw) {
        settle([&] { MobileReceiveSource::receiveParameters(QLatin1String(from), "phone", {{"Yaw", yaw}}); });
    };
    send("192.168.0.6", 15.0f);
    EXPECT_NEAR(value("Yaw"), 0.0f, 1e-4f);
    send("192.168.0.5", -12.0f);
    EXPECT_NEAR(value("Yaw"), -12.0f, 0.05f);
}

// --- Microphone -----------------------------------------------------------------------------

TEST_F(ModelDevicesTest, MicrophoneValuesWeighByTheirVowels)
{
    LipSyncManager* lipSync = core->lipSyncManager();
    ASSERT_NE(lipSync, nullptr);
    // Weight 10^(2s-1) within 0.1..10, seen against a second source at weight 1.
    struct Case
    {
        float vowelSum;
        float weight;
    };
    const Case cases[] = {{0.0f, 0.1f}, {0.25f, std::pow(10.0f, -0.5f)}, {0.5f, 1.0f}, {1.0f, 10.0f}, {3.0f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vowelSum);
        settle([&] {
            // The sum is spread over two vowels; a broken one counts as nothing.
            emit lipSync->sourceParametersChanged({{"LipSyncVolume", 1.0f},
                                                   {"LipSyncMouthA", c.vowelSum / 2},
                                                   {"LipSyncMouthO", c.vowelSum / 2},
                                                   {"LipSyncMouthU", NAN}});
            model->pushSourceValuesNow("Other", {{"LipSyncVolume", 0.0f}});
        });
        EXPECT_NEAR(value("LipSyncVolume"), c.weight / (c.weight + 1.0f), 0.01f);
    }
}

TEST_F(ModelDevicesTest, MicrophoneValuesAreIgnoredWhileOffForTheAiVoiceAndForAParticipant)
{
    LipSyncManager* lipSync = core->lipSyncManager();
    auto speak = [&] { settle([&] { emit lipSync->sourceParametersChanged({{"LipSyncVolume", 0.8f}}); }); };

    model->setLipSyncEnabled(false);
    speak();
    EXPECT_NEAR(value("LipSyncVolume"), 0.0f, 1e-4f);

    model->setLipSyncEnabled(true);
    model->setUsingAi(true);
    ASSERT_TRUE(model->isUsingAi());
    speak();
    EXPECT_NEAR(value("LipSyncVolume"), 0.0f, 1e-4f);

    model->setUsingAi(false);
    speak();
    EXPECT_NEAR(value("LipSyncVolume"), 0.8f, 0.01f);

    Model participant(scene, false, scene);
    EXPECT_TRUE(participant.isLipSyncEnabled());
    participant.setupCollaborationModel(2, QMatrix4x4());
    EXPECT_FALSE(participant.isLipSyncEnabled());
    EXPECT_FALSE(participant.isRizadeZizaEnabled());
}

// The AI voice's face reaches the model in the next frame as it was given, however it moves: it
// follows a timeline made for the instant it is heard, which a delayed, smoothed read would put
// behind the voice.
TEST_F(ModelDevicesTest, TheAiVoicesFaceIsTakenInTheNextFrameAsItIsGiven)
{
    const int level = std::exchange(Framework::TrackingTuning::inputCorrectionLevel, 100);
    model->setUsingAi(true);
    AbstractTrackingSource* ai = model->faceTrackingSource();
    ASSERT_NE(ai, nullptr);
    for (const float open : {0.0f, 1.0f, 1.0f, 0.4f, 0.5f, 0.6f, 0.7f, 0.7f, 0.0f, 0.0f, 1.0f}) {
        SCOPED_TRACE(open);
        emit ai->parametersChanged({{"MouthOpen", open}, {"FaceFound", 1.0f}});
        frame(33);
        EXPECT_FLOAT_EQ(value("MouthOpen"), open);
    }
    Framework::TrackingTuning::inputCorrectionLevel = level;
}

// --- Plug-in tracking device ----------------------------------------------------------------

TEST_F(ModelDevicesTest, PluginTokenSelection)
{
    QSignalSpy tokens(model, &Model::pluginTrackingDeviceTokenChanged);
    model->setPluginTrackingDeviceToken("tok-a");
    model->setPluginTrackingDeviceToken("tok-a");
    ASSERT_EQ(tokens.count(), 1);
    EXPECT_EQ(tokens.first().at(0).toString(), "tok-a");

    model->setupCollaborationModel(5, QMatrix4x4());
    model->setPluginTrackingDeviceToken("tok-b");
    EXPECT_EQ(model->pluginTrackingDeviceToken(), "tok-a");
    model->setPluginTrackingDeviceToken(QString());
    EXPECT_TRUE(model->pluginTrackingDeviceToken().isEmpty());
    EXPECT_EQ(tokens.count(), 2);
}

// --- Lip sync on a real model ---------------------------------------------------------------

namespace {
class DemoModelTest : public ModelDevicesTest
{
protected:
    void SetUp() override
    {
        ModelDevicesTest::SetUp();
        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        const QStringList found = QDir(home.path()).entryList({QStringLiteral("*.model3.json")}, QDir::Files);
        ASSERT_FALSE(found.isEmpty());
        core->settings()->setAutoBlinkEnabled(false);
        delete model; // the bare model would be the scene's first
        auto added = scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath(found.first())));
        ASSERT_TRUE(added.has_value());
        model = *added;
    }
    QTemporaryDir home;
};
} // namespace

TEST_F(DemoModelTest, TheMicrophoneOpensAndClosesTheMouth)
{
    Framework::Parameter* mouth = model->parameter("ParamMouthOpenY");
    ASSERT_NE(mouth, nullptr);
    LipSyncManager* lipSync = core->lipSyncManager();
    auto speak = [&](float open, float vowel) {
        settle([&] {
            emit lipSync->sourceParametersChanged(
                {{"LipSyncVolume", open}, {"LipSyncMouthOpen", open}, {"LipSyncMouthA", vowel}});
        });
    };
    speak(0.0f, 0.0f);
    const float closed = mouth->baseValue();
    speak(1.0f, 0.6f);
    EXPECT_GT(mouth->baseValue(), closed + 0.5f * (mouth->maximumValue() - closed));
    speak(0.0f, 0.0f);
    EXPECT_NEAR(mouth->baseValue(), closed, 0.05f);

    // Switched off, the microphone no longer moves it.
    model->setLipSyncEnabled(false);
    speak(1.0f, 0.6f);
    EXPECT_NEAR(mouth->baseValue(), closed, 0.05f);
}

// --- Following another model's tracking -----------------------------------------------------

namespace {
class FollowTrackingTest : public ModelDevicesTest
{
protected:
    void SetUp() override
    {
        ModelDevicesTest::SetUp();
        leader = model;
        follower = new Model(scene, true, scene);
    }
    Model* leader = nullptr;
    Model* follower = nullptr;
};
} // namespace

TEST_F(FollowTrackingTest, TheFollowerTakesOverTheSelectionAndEveryLaterChange)
{
    leader->setMobileUserId("phone-1");
    leader->setMocopiAddress("10.0.0.2");
    leader->setPluginTrackingDeviceToken("tok-1");
    follower->followTracking(leader);
    EXPECT_EQ(follower->trackingSourceType(), AbstractTrackingSource::MobileNetwork);
    EXPECT_EQ(follower->mobileUserId(), "phone-1");
    EXPECT_NE(follower->faceTrackingSource(), leader->faceTrackingSource()); // its own source
    EXPECT_EQ(follower->mocopiAddress(), "10.0.0.2");
    EXPECT_EQ(follower->pluginTrackingDeviceToken(), "tok-1");

    leader->setMobileUserId("phone-2");
    leader->setMocopiAddress("10.0.0.3");
    leader->setPluginTrackingDeviceToken("tok-2");
    EXPECT_EQ(follower->mobileUserId(), "phone-2");
    EXPECT_EQ(follower->mocopiAddress(), "10.0.0.3");
    EXPECT_EQ(follower->pluginTrackingDeviceToken(), "tok-2");

    // A face source other than webcam or phone empties the follower's slot; a phone again
    // is installed by the device signal after the type.
    leader->setUsingAi(true);
    EXPECT_EQ(follower->trackingSourceType(), AbstractTrackingSource::None);
    leader->setMobileUserId("phone-3");
    EXPECT_EQ(follower->mobileUserId(), "phone-3");

    // The follower's phone values are its own and reach it under its own key.
    settle([&] { MobileReceiveSource::receiveParameters("phone-3", "phone", {{"Yaw", 9.0f}}); });
    follower->update(frameNs, now);
    EXPECT_NEAR(follower->sourceValues().value("Yaw"), 9.0f, 0.05f);

    // Hand choices of the leader are mirrored, also when they fail or clear.
    QSignalSpy hands(follower, &Model::handTrackingDeviceIdChanged);
    QSignalSpy errors(follower, &Model::sourceErrorOccured);
    emit leader->handTrackingDeviceIdChanged("cam-9");
    EXPECT_FALSE(hands.isEmpty());
    EXPECT_TRUE(errors.isEmpty()); // the follower tried its own camera, which is only logged
    hands.clear();
    emit leader->handTrackingDeviceIdChanged(QString());
    EXPECT_EQ(hands.count(), 1);
}

TEST_F(FollowTrackingTest, AWaitingPhoneLeaderMovesTheFollowerOnceItsPhoneConnects)
{
    follower->setMobileUserId("phone-a");
    follower->followTracking(leader);
    EXPECT_EQ(follower->trackingSourceType(), AbstractTrackingSource::None); // leader has none

    follower->setMobileUserId("phone-a");
    leader->setMobileWaiting();
    EXPECT_TRUE(follower->mobileUserId().isEmpty());
    MobileReceiveSource::receiveParameters("phone-b", "phone", {{"Yaw", 1.0f}});
    EXPECT_EQ(leader->mobileUserId(), "phone-b");
    EXPECT_EQ(follower->mobileUserId(), "phone-b");
}

// A leader waiting for a phone has no phone id yet: a follower that waits too keeps its own
// waiting source instead of getting a new one.
TEST_F(FollowTrackingTest, AFollowerKeepsItsPhoneWhileTheLeaderWaitsForOne)
{
    follower->setMobileWaiting();
    AbstractTrackingSource* own = follower->faceTrackingSource();
    ASSERT_NE(own, nullptr);
    leader->setMobileWaiting();
    follower->followTracking(leader);
    EXPECT_EQ(follower->faceTrackingSource(), own);
    EXPECT_EQ(follower->trackingSourceType(), AbstractTrackingSource::MobileNetwork);
}

TEST_F(FollowTrackingTest, ANewLeaderOrNoneEndsTheOldLink)
{
    Model* other = new Model(scene, false, scene);
    leader->setMobileUserId("phone-1");
    follower->followTracking(leader);
    follower->followTracking(other); // other has no face source
    EXPECT_EQ(follower->trackingSourceType(), AbstractTrackingSource::None);
    leader->setMobileUserId("phone-2");
    EXPECT_TRUE(follower->mobileUserId().isEmpty());
    other->setMocopiAddress("10.0.0.5");
    EXPECT_EQ(follower->mocopiAddress(), "10.0.0.5");

    // Following nothing keeps the sources as they are.
    other->setMobileUserId("phone-3");
    follower->followTracking(nullptr);
    EXPECT_EQ(follower->mobileUserId(), "phone-3");
    other->setMobileUserId("phone-4");
    EXPECT_EQ(follower->mobileUserId(), "phone-3");

    // A leader that is gone leaves nothing behind, and a model never follows itself.
    follower->followTracking(other);
    delete other;
    follower->followTracking(nullptr);
    follower->followTracking(follower);
    follower->setMocopiAddress("10.0.0.6");
    EXPECT_EQ(follower->mocopiAddress(), "10.0.0.6");
}

TEST_F(FollowTrackingTest, ALockedFollowerRefusesChoicesButAcceptsClearing)
{
    follower->setMocopiAddress("10.0.0.1");
    follower->setPluginTrackingDeviceToken("tok-0");
    follower->setupCollaborationModel(3, QMatrix4x4());
    leader->setMobileUserId("phone-1");
    follower->followTracking(leader);
    EXPECT_EQ(follower->trackingSourceType(), AbstractTrackingSource::CollaborationNetwork);
    // The leader's empty mocopi and token choices are carried out.
    EXPECT_TRUE(follower->mocopiAddress().isEmpty());
    EXPECT_TRUE(follower->pluginTrackingDeviceToken().isEmpty());
    leader->setMocopiAddress("10.0.0.2");
    leader->setPluginTrackingDeviceToken("tok-1");
    EXPECT_TRUE(follower->mocopiAddress().isEmpty());
    EXPECT_TRUE(follower->pluginTrackingDeviceToken().isEmpty());
    leader->setUsingAi(true);
    EXPECT_EQ(follower->trackingSourceType(), AbstractTrackingSource::CollaborationNetwork);
}

// --- Item models of a scene follow its base model --------------------------------------------

TEST_F(DemoModelTest, FreeItemModelsFollowTheScenesBaseModel)
{
    const QString file =
        QDir(home.path()).filePath(QDir(home.path()).entryList({QStringLiteral("*.model3.json")}, QDir::Files).first());
    Model* first = model;
    EXPECT_EQ(scene->baseModel(), first);
    auto secondAdded = scene->addModel(QUrl::fromLocalFile(file));
    ASSERT_TRUE(secondAdded.has_value());
    Model* second = *secondAdded;
    EXPECT_EQ(scene->baseModel(), first);

    first->setMobileUserId("phone-1");
    second->setMobileUserId("phone-2");
    auto restored = scene->restoreItem(QUrl::fromLocalFile(file), QMatrix4x4(), 10);
    ASSERT_TRUE(restored.has_value());
    Model* item = (*restored)->model();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->mobileUserId(), "phone-1");
    first->setMocopiAddress("10.0.0.4");
    EXPECT_EQ(item->mocopiAddress(), "10.0.0.4");

    // An item pinned to a holder follows that holder, whatever the base model does.
    auto thirdAdded = scene->addModel(QUrl::fromLocalFile(file));
    ASSERT_TRUE(thirdAdded.has_value());
    Model* third = *thirdAdded;
    third->setMobileUserId("phone-9");
    auto pinnedRestored = scene->restoreItem(QUrl::fromLocalFile(file), QMatrix4x4(), 11);
    ASSERT_TRUE(pinnedRestored.has_value());
    Model* pinned = (*pinnedRestored)->model();
    EXPECT_EQ(pinned->mobileUserId(), "phone-1");
    third->attachItem(*pinnedRestored, "NoSuchDrawable", 0, 1, 2, QVector3D(1, 0, 0), QVector3D(1, 0, 0), QVector2D());
    EXPECT_EQ(pinned->mobileUserId(), "phone-9");

    // The base model goes: the free item model follows the next one, the pinned one stays.
    QSignalSpy baseChanged(scene, &Scene::baseModelChanged);
    delete first;
    QCoreApplication::processEvents();
    ASSERT_EQ(baseChanged.count(), 1);
    EXPECT_EQ(baseChanged.first().at(0).value<Model*>(), second);
    EXPECT_EQ(item->mobileUserId(), "phone-2");
    second->setMobileUserId("phone-3");
    EXPECT_EQ(item->mobileUserId(), "phone-3");
    EXPECT_EQ(pinned->mobileUserId(), "phone-9");
}

// The microphone's and the AI voice's errors arrive queued: one that arrives after the user
// picked another source leaves that source alone.
TEST_F(ModelDevicesTest, AnErrorOfASourceNoLongerInUseChangesNothing)
{
    QSignalSpy errors(model, &Model::sourceErrorOccured);
    model->setUsingAi(true);
    ASSERT_EQ(model->trackingSourceType(), AbstractTrackingSource::Ai);
    emit model->faceTrackingSource()->errorOccurred(QStringLiteral("late"));
    model->setMobileUserId("phone-1");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->trackingSourceType(), AbstractTrackingSource::MobileNetwork);
    EXPECT_EQ(model->mobileUserId(), "phone-1");
    EXPECT_EQ(errors.count(), 0);

    // The source in use still reports its own error.
    model->setUsingAi(true);
    emit model->faceTrackingSource()->errorOccurred(QStringLiteral("now"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->trackingSourceType(), AbstractTrackingSource::None);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].value<Model::SourceErrorType>(), Model::Ai);
    EXPECT_EQ(errors[0][1].toString(), QStringLiteral("now"));
}

// The mocopi screens' contexts over a live core: the receiver's port, listening and senders,
// the reception indicator, the weight, and the scene context's sender, values and hand scale.
#include <cmath>
#include <limits>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "MobileScreensFixture.h"
#include "MocopiTestSupport.h"
#include "qml/mobile/MobileSettings.h"
#include "qml/mocopi/MocopiContext.h"
#include "qml/mocopi/MocopiSceneContext.h"
#include "tracking/SourceAttributes.h"
#include "tracking/mobile/MocopiManager.h"
#include "tracking/mobile/MocopiSource.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Framework::SourceAttributes;
using Framework::SourceParameters;
using Viza::Qml::MocopiContext;
using Viza::Qml::MocopiSceneContext;

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

class MocopiContextsTest : public MobileScreensTest
{
protected:
    void SetUp() override
    {
        MobileScreensTest::SetUp();
        manager = core->mocopiManager();
        ASSERT_TRUE(manager);
        settings()->setMocopiPort(MocopiTest::freePort());
    }
    void TearDown() override
    {
        if (manager)
            manager->setListening(false);
        MobileScreensTest::TearDown();
    }

    MocopiManager* manager = nullptr;
};

float adjusterScale(Settings* settings, const QString& id, bool upper)
{
    const Adjuster::Parameter p = settings->adjusterParameter("mocopi", "", id);
    return upper ? p.upperScale : p.lowerScale;
}

} // namespace

TEST(MocopiContextFallbacks, WithoutACoreEveryReadHasItsFallbackAndWritesDoNothing)
{
    MocopiContext context(nullptr);
    EXPECT_EQ(context.port(), 0);
    EXPECT_FALSE(context.isListening());
    EXPECT_TRUE(context.deviceList().isEmpty());
    EXPECT_EQ(context.weight(), 1.0f);
    EXPECT_FALSE(context.isReceiving());
    context.setPort(4000);
    context.setListening(true);
    context.setWeight(3.0f);
    EXPECT_FALSE(context.isListening());
    EXPECT_EQ(context.weight(), 1.0f);

    MocopiSceneContext scene(nullptr);
    EXPECT_EQ(scene.device(), "");
    EXPECT_EQ(scene.handPositionScale(), 1.0f);
    scene.setDevice("127.0.0.1");
    scene.setHandPositionScale(2.0f);
    EXPECT_EQ(scene.device(), "");
    ASSERT_EQ(scene.ids().size(), 76);
    EXPECT_EQ(scene.ids().first(), "Yaw");
    EXPECT_EQ(scene.ids().last(), "FootRightPositionZ");
    EXPECT_EQ(QStringList(scene.ids()).removeDuplicates(), 0);
}

TEST_F(MocopiContextsTest, FramesFromAnySenderKeepReceivingUntilTheyStop)
{
    EXPECT_EQ(MocopiContext::receptionMs, 1000);
    MocopiContext context(core.get(), nullptr, 300);
    QSignalSpy receiving(&context, &MocopiContext::receivingChanged);
    EXPECT_FALSE(context.isReceiving());
    // Every frame restarts the indicator's time; only the first one changes it.
    for (const char* sender : {"127.0.0.1", "127.0.0.2", "127.0.0.1"}) {
        emit manager->received(QString::fromLatin1(sender), SourceParameters{{"Yaw", 1.0f}});
        EXPECT_TRUE(context.isReceiving());
    }
    EXPECT_EQ(receiving.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!context.isReceiving(), 20000);
    EXPECT_EQ(receiving.count(), 2);
}

TEST_F(MocopiContextsTest, ListeningStartsTheReceiverAndPutsTheCurrentModelInWaiting)
{
    MocopiContext context(core.get());
    QSignalSpy listening(&context, &MocopiContext::listeningChanged);
    QSignalSpy port(&context, &MocopiContext::portChanged);
    const int next = MocopiTest::freePort();
    context.setPort(next);
    EXPECT_EQ(settings()->mocopiPort(), next);
    EXPECT_EQ(context.port(), next);
    EXPECT_EQ(port.count(), 1);

    // No scene: the receiver starts, no model changes.
    context.setListening(true);
    EXPECT_TRUE(context.isListening());
    EXPECT_EQ(listening.count(), 1);
    context.setListening(false);
    EXPECT_FALSE(context.isListening());

    Scene* scene = makeCurrentScene();
    context.setListening(true);
    EXPECT_TRUE(context.isListening());
    context.setListening(false);

    Model* model = addModel(scene);
    ASSERT_TRUE(model);
    scene->setCurrentModel(model);
    EXPECT_FALSE(model->isMocopiWaiting());
    context.setListening(true);
    EXPECT_TRUE(model->isMocopiWaiting());

    // A sender heard: the receiver lists it.
    QSignalSpy devices(&context, &MocopiContext::deviceListChanged);
    MocopiTest::Sender sender;
    ASSERT_TRUE(sender.isBound());
    sender.send(MocopiTest::skeleton(), quint16(next));
    QTRY_COMPARE_WITH_TIMEOUT(context.deviceList(), QStringList{"127.0.0.1"}, 20000);
    EXPECT_GE(devices.count(), 1);
}

TEST_F(MocopiContextsTest, TheWeightIsTheSettingAndOnlyPositiveFiniteWritesCount)
{
    MocopiContext context(core.get());
    QSignalSpy weight(&context, &MocopiContext::weightChanged);
    context.setWeight(2.5f);
    EXPECT_EQ(settings()->mocopiWeight(), 2.5f);
    EXPECT_EQ(context.weight(), 2.5f);
    EXPECT_EQ(weight.count(), 1);
    for (float refused : {notANumber, inf, -inf, 0.0f, -1.0f}) {
        context.setWeight(refused);
        EXPECT_EQ(context.weight(), 2.5f) << refused;
    }
    EXPECT_EQ(weight.count(), 1);
    settings()->setMocopiWeight(0.5f);
    EXPECT_EQ(weight.count(), 2);
}

TEST_F(MocopiContextsTest, TheMocopiListKeepsTheLoopbackAddressThePhoneListNever)
{
    MocopiContext mocopi(core.get());
    Viza::Qml::MobileSettings mobile(core.get());
    const QStringList withLoopback = mocopi.ipAddressList();
    const QStringList phone = mobile.ipAddressList();
    ASSERT_FALSE(withLoopback.isEmpty());
    EXPECT_EQ(withLoopback.last(), "127.0.0.1") << "after every address another machine can reach";
    EXPECT_FALSE(phone.contains("127.0.0.1"));
    QStringList withoutLoopback = withLoopback;
    withoutLoopback.removeAll("127.0.0.1");
    EXPECT_EQ(withoutLoopback, phone) << "the same addresses in the same order";
}

TEST_F(MocopiContextsTest, TheSceneContextFollowsTheCurrentModelsSender)
{
    Scene* scene = makeCurrentScene();
    Model* first = addModel(scene);
    Model* second = addModel(scene);
    ASSERT_TRUE(first && second);
    scene->setCurrentModel(first);
    MocopiSceneContext context(scene);
    QSignalSpy device(&context, &MocopiSceneContext::deviceChanged);
    EXPECT_EQ(context.device(), "");

    context.setDevice("127.0.0.5");
    EXPECT_EQ(first->mocopiAddress(), "127.0.0.5");
    EXPECT_EQ(context.device(), "127.0.0.5");
    EXPECT_EQ(context.source()->address(), "127.0.0.5");
    EXPECT_GE(device.count(), 1);

    second->setMocopiAddress("127.0.0.6");
    device.clear();
    scene->setCurrentModel(second);
    EXPECT_GE(device.count(), 1);
    EXPECT_EQ(context.device(), "127.0.0.6");
    EXPECT_EQ(context.source()->address(), "127.0.0.6");
    EXPECT_FALSE(context.source()->isWaiting());

    // The context's own source hears only the current model's sender.
    QSignalSpy values(&context, &MocopiSceneContext::valuesChanged);
    emit manager->received("127.0.0.5", SourceParameters{{"Yaw", 10.0f}});
    EXPECT_EQ(values.count(), 0);
    emit manager->received("127.0.0.6", SourceParameters{{"Yaw", 10.0f}});
    EXPECT_EQ(values.count(), 1);
    EXPECT_FLOAT_EQ(context.values().value("Yaw").toFloat(), 10.0f);

    // "OFF": the model follows no sender.
    context.setDevice("");
    EXPECT_EQ(second->mocopiAddress(), "");
    EXPECT_EQ(context.source()->address(), "");
}

TEST_F(MocopiContextsTest, ValuesAndTheirPositionsOverEachRange)
{
    MocopiManager::registerAttributes();
    MocopiSceneContext context(makeCurrentScene());
    QSignalSpy changed(&context, &MocopiSceneContext::valuesChanged);
    context.display(SourceParameters{{"Yaw", 15.0f}, {"UpperArmLeftAngleZ", 90.0f}, {"NotABodyValue", 3.0f}});
    EXPECT_EQ(changed.count(), 1);
    const QVariantMap values = context.values();
    const QVariantMap normalized = context.normalizedValues();
    EXPECT_EQ(values.size(), 76);
    EXPECT_EQ(normalized.size(), 76);
    EXPECT_FALSE(values.contains("NotABodyValue"));
    for (const QString& id : MocopiSceneContext::ids()) {
        const float value = id == "Yaw" ? 15.0f : id == "UpperArmLeftAngleZ" ? 90.0f : 0.0f;
        EXPECT_FLOAT_EQ(values.value(id).toFloat(), value) << id.toStdString();
        const auto attribute = SourceAttributes::attribute(id);
        ASSERT_GT(attribute.max, attribute.min) << id.toStdString();
        EXPECT_NEAR(normalized.value(id).toFloat(), (value - attribute.min) / (attribute.max - attribute.min), 1e-6)
            << id.toStdString();
    }

    // A name without a range (as an unregistered one has) is at 0, never NaN or infinite.
    const auto knee = SourceAttributes::attribute("KneeLeftPositionX");
    SourceAttributes::remove("KneeLeftPositionX");
    context.display(SourceParameters{{"KneeLeftPositionX", 0.5f}});
    SourceAttributes::append(knee);
    EXPECT_FLOAT_EQ(context.values().value("KneeLeftPositionX").toFloat(), 0.5f);
    EXPECT_EQ(context.normalizedValues().value("KneeLeftPositionX").toFloat(), 0.0f);
}

TEST_F(MocopiContextsTest, MapsAViewKeepsStayAsTheyWereReadWhileLaterFramesArrive)
{
    MocopiManager::registerAttributes();
    MocopiSceneContext context(makeCurrentScene());
    const auto frame = [](float base) {
        SourceParameters values;
        float v = base;
        for (const QString& id : MocopiSceneContext::ids())
            values.insert(id, v += 0.25f);
        return values;
    };
    const auto expectFrame = [](const QVariantMap& values, const QVariantMap& normalized, float base) {
        ASSERT_EQ(values.size(), 76);
        ASSERT_EQ(normalized.size(), 76);
        float v = base;
        for (const QString& id : MocopiSceneContext::ids()) {
            v += 0.25f;
            EXPECT_FLOAT_EQ(values.value(id).toFloat(), v) << id.toStdString();
            const auto attribute = SourceAttributes::attribute(id);
            EXPECT_NEAR(normalized.value(id).toFloat(), (v - attribute.min) / (attribute.max - attribute.min), 1e-5)
                << id.toStdString();
        }
    };
    // Views that keep one map, two maps, none, and one again, frame after frame.
    QList<std::pair<QVariantMap, QVariantMap>> kept;
    for (int i = 0; i < 6; ++i) {
        context.display(frame(float(i)));
        expectFrame(context.values(), context.normalizedValues(), float(i));
        if (i != 3)
            kept.append({context.values(), context.normalizedValues()});
        if (i == 4)
            kept.removeFirst();
    }
    const QList<int> keptFrames = {1, 2, 4, 5};
    ASSERT_EQ(kept.size(), keptFrames.size());
    for (qsizetype k = 0; k < kept.size(); ++k) {
        SCOPED_TRACE(keptFrames[k]);
        expectFrame(kept[k].first, kept[k].second, float(keptFrames[k]));
    }
}

TEST_F(MocopiContextsTest, TheHandScaleIsTheMeanOfTheSixHandPositionScales)
{
    MocopiSceneContext context(makeCurrentScene());
    const QStringList hands = {"HandLeftPositionX",  "HandLeftPositionY",  "HandLeftPositionZ",
                               "HandRightPositionX", "HandRightPositionY", "HandRightPositionZ"};
    EXPECT_EQ(context.handPositionScale(), 1.0f);
    QSignalSpy scale(&context, &MocopiSceneContext::handPositionScaleChanged);
    QSignalSpy stored(settings(), &Settings::adjusterParameterChanged);
    settings()->setAdjusterParameter("mocopi", "", Adjuster::Parameter("HandLeftPositionX", 0.25f, 1.0f, 1.0f));
    stored.clear();
    scale.clear();

    context.setHandPositionScale(2.0f);
    EXPECT_EQ(stored.count(), 6);
    EXPECT_EQ(scale.count(), 6);
    EXPECT_FLOAT_EQ(context.handPositionScale(), 2.0f);
    for (const QString& id : hands) {
        EXPECT_EQ(adjusterScale(settings(), id, false), 2.0f) << id.toStdString();
        EXPECT_EQ(adjusterScale(settings(), id, true), 2.0f) << id.toStdString();
    }
    EXPECT_EQ(settings()->adjusterParameter("mocopi", "", "HandLeftPositionX").defaultValue, 0.25f)
        << "the offset stays";

    // Differing scales read as their mean.
    settings()->setAdjusterParameter("mocopi", "", Adjuster::Parameter("HandRightPositionZ", 0.0f, 0.5f, 3.5f));
    EXPECT_FLOAT_EQ(context.handPositionScale(), (10 * 2.0f + 0.5f + 3.5f) / 12.0f);

    // Other values and other trackers leave the scale alone; broken writes are ignored.
    scale.clear();
    settings()->setAdjusterParameter("mocopi", "", Adjuster::Parameter("Yaw", 0.0f, 2.0f, 2.0f));
    settings()->setAdjusterParameter("mobile", "", Adjuster::Parameter("HandLeftPositionX", 0.0f, 2.0f, 2.0f));
    for (float refused : {notANumber, inf, 0.0f, -2.0f})
        context.setHandPositionScale(refused);
    EXPECT_EQ(scale.count(), 0);
}

// A phone on loopback drives the demo character: its face values turn the head, and its buttons
// hold the expression that bears their hotkey, for the phone the model follows only.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "actions/ModelActions.h"
#include "core/settings/Settings.h"
#include "fake-phone/FakePhone.h"
#include "framework/model/Parameter.h"
#include "tracking/mobile/MobileManager.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Tools::FakePhone;

namespace {

constexpr int waitMs = 10000;

class PhoneDrivenModelTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        previous = Framework::TrackingClock::setSource([this] { return now; });
        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        core->settings()->setAutoBlinkEnabled(false);
        scene = new Scene(core->sceneManager());
        auto added = scene->addModel(QUrl::fromLocalFile(home.filePath(QStringLiteral("Nori.model3.json"))));
        ASSERT_TRUE(added.has_value());
        model = *added;
        model->setupUi();

        manager = std::make_unique<MobileManager>(nullptr, MobileTimings{60000, 60000, 1000});
        manager->setBindAddress(QHostAddress::LocalHost);
        manager->startUdp();
        ASSERT_EQ(manager->udpStatus(), MobileManager::Running);
        for (const char* from : {"127.0.0.1", "127.0.0.2"}) {
            auto phone = std::make_unique<FakePhone>();
            ASSERT_TRUE(phone->bind(QHostAddress(QLatin1String(from))));
            phone->setTarget(QHostAddress::LocalHost, quint16(manager->udpPort()));
            phones.push_back(std::move(phone));
        }
    }
    void TearDown() override
    {
        manager.reset();
        Framework::TrackingClock::setSource(previous);
        CoreTest::TearDown();
    }

    // Sends and waits until the manager has handled it.
    void send(FakePhone& phone, const char* tail, const QVariantList& arguments)
    {
        QSignalSpy handled(manager.get(), &MobileManager::paramsChanged);
        ASSERT_TRUE(phone.send(QLatin1String(tail), arguments));
        ASSERT_TRUE(phone.send(QStringLiteral("ARKit/FaceTracking/FaceFound"), {QVariant(1)}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !handled.isEmpty() && handled.last().at(2).value<Framework::SourceParameters>().contains("FaceFound"); }, waitMs));
    }
    void pushKey(FakePhone& phone, const char* tail) { send(phone, tail, {QVariant(QStringLiteral("Ctrl+1"))}); }
    void turn(FakePhone& phone, float yaw)
    {
        QVariantList values{QVariant(QStringLiteral("face"))};
        for (int i = 0; i < 18; ++i)
            values.append(QVariant(i == 3 ? yaw : 0.0f)); // the fourth is the head's turn
        send(phone, "ARKit/FaceTracking/CalculatedParameters", values);
    }
    void frame()
    {
        now += 16 * tickMs;
        frameNs += 16'000'000;
        model->update(frameNs, now);
    }

    QTemporaryDir home;
    qint64 now = 1'700'000'000'000LL * tickMs;
    qint64 frameNs = 1;
    Framework::TrackingClock::Source previous;
    Scene* scene = nullptr;
    Model* model = nullptr;
    std::unique_ptr<MobileManager> manager;
    std::vector<std::unique_ptr<FakePhone>> phones;
};

} // namespace

TEST_F(PhoneDrivenModelTest, TheFollowedPhonesButtonHoldsAnExpressionAndItsFaceTurnsTheHead)
{
    ExpressionAction* action = model->expressionActionAt(0);
    ASSERT_NE(action, nullptr);
    action->trigger()->setKeyCombination(QKeyCombination(Qt::ControlModifier, Qt::Key_1));
    action->setHotkeyToggle(false);
    model->setMobileUserId(QStringLiteral("127.0.0.1"));
    FakePhone& followed = *phones[0];
    FakePhone& other = *phones[1];

    pushKey(other, "Actions/Pushed");
    EXPECT_FALSE(action->isActive());
    pushKey(followed, "Actions/Pushed");
    EXPECT_TRUE(action->isActive());
    pushKey(other, "Actions/Released");
    EXPECT_TRUE(action->isActive());
    pushKey(followed, "Actions/Released");
    EXPECT_FALSE(action->isActive());

    Framework::Parameter* angle = model->parameter("ParamAngleX");
    ASSERT_NE(angle, nullptr);
    const float rest = angle->baseValue();
    for (int i = 0; i < 60; ++i) {
        turn(other, -25.0f);
        frame();
    }
    EXPECT_NEAR(angle->baseValue(), rest, 0.5f);
    for (int i = 0; i < 60; ++i) {
        turn(followed, 25.0f);
        frame();
    }
    EXPECT_GT(angle->baseValue(), rest + 5.0f);
}

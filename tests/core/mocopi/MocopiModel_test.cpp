#include <QSettings>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "tracking/TrackingClock.h"
#include "tracking/mobile/MocopiManager.h"
#include "tracking/mobile/MocopiSource.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

// The demo character in a scene of the live core, with the core's mocopi receiver listening.
class MocopiModelTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        scene = new Scene(core->sceneManager());
        model = scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json"))).value_or(nullptr);
        ASSERT_NE(model, nullptr);
        QUdpSocket probe;
        probe.bind(QHostAddress::Any, 0);
        port = probe.localPort();
        probe.close();
        core->settings()->setMocopiPort(port);
        core->mocopiManager()->setListening(true);
        ASSERT_TRUE(core->mocopiManager()->isListening());
    }
    void TearDown() override
    {
        if (sender.state() != QProcess::NotRunning) {
            sender.kill();
            sender.waitForFinished(5000);
        }
        CoreTest::TearDown();
    }

    QTemporaryDir home;
    Scene* scene = nullptr;
    Model* model = nullptr;
    quint16 port = 0;
    QProcess sender;
};

} // namespace

TEST_F(MocopiModelTest, AStreamedWaveDrivesTheDemoCharacterFrameByFrame)
{
#ifndef VIZA_MOCOPI_SENDER
    GTEST_SKIP() << "the mocopi sender is not built in this tree";
#else
    model->activateMocopiSource();
    auto* source = model->findChild<MocopiSource*>();
    ASSERT_NE(source, nullptr);

    // Every frame the receiver turns into values reaches the model, which takes it into its
    // "Mocopi127.0.0.1" buffer and shows it in its merged values at its next update.
    QElapsedTimer clock;
    clock.start();
    int frames = 0;
    int missing = 0;
    float lowestYaw = 1e9f;
    float highestYaw = -1e9f;
    float arm = 0.0f;
    QSignalSpy received(core->mocopiManager(), &MocopiManager::received);
    QObject::connect(source, &AbstractTrackingSource::parametersChanged, model, [&] {
        ++frames;
        model->update(clock.nsecsElapsed() + 1, Framework::TrackingClock::nowTicks());
        const Framework::SourceParameters values = model->sourceValues();
        if (!values.contains("Yaw") || !values.contains("UpperArmLeftAngleZ")) {
            ++missing;
            return;
        }
        lowestYaw = std::min(lowestYaw, values.value("Yaw"));
        highestYaw = std::max(highestYaw, values.value("Yaw"));
        arm = values.value("UpperArmLeftAngleZ");
    });

    sender.start(QStringLiteral(VIZA_MOCOPI_SENDER),
                 {"--port", QString::number(port), "--frames", "120", "--pose", "wave"});
    ASSERT_TRUE(sender.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 90; }, 30000)) << frames;
    EXPECT_EQ(model->mocopiAddress(), "127.0.0.1");
    EXPECT_EQ(core->mocopiManager()->devices(), QStringList{"127.0.0.1"});
    // One set for the model per frame received, none lost between them.
    EXPECT_EQ(frames, received.count());
    EXPECT_EQ(missing, 0);
    // The head turns from side to side and the left arm is raised to the side.
    EXPECT_GT(highestYaw - lowestYaw, 10.0f);
    EXPECT_NEAR(arm, 100.0f, 5.0f);
#endif
}

// A choice stored at the last run: the live core starts listening on the stored port.
TEST_F(CoreTest, TheStoredMocopiChoiceStartsTheReceiverAtStartUp)
{
    QUdpSocket probe;
    probe.bind(QHostAddress::Any, 0);
    const quint16 port = probe.localPort();
    probe.close();
    core.reset();
    {
        QSettings ini(settingsIniPath(), QSettings::IniFormat);
        ini.setValue("mocopiEnabled", true);
        ini.setValue("mocopiPort", port);
    }
    core = std::make_unique<VizaCore>(&network);
    EXPECT_TRUE(core->mocopiManager()->isListening());
    EXPECT_EQ(core->mocopiManager()->port(), port);
    // Bound: the port cannot be taken again.
    QUdpSocket other;
    EXPECT_FALSE(other.bind(QHostAddress::Any, port));
    core->mocopiManager()->setListening(false);
    EXPECT_FALSE(core->settings()->mocopiEnabled());
    core.reset();
    QFile::remove(settingsIniPath());
}

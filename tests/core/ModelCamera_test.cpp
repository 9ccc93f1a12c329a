// A model's chosen webcam while its device is away: the choice stays in the layout, shows as
// missing, and the camera starts again once its device is back; choosing anything else ends it.
#include <functional>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/SceneIniLayout.h"
#include "support/CopyFolder.h"
#include "tracking/AbstractTrackingSource.h"
#include "tracking/capture/FakeCameras.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

constexpr int waitMs = 20000;
const QString cameraId = QStringLiteral("usb-cam");

class ModelCameraTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Model::setMissingCameraCheckInterval(20);
        ASSERT_TRUE(folder.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder.filePath("Nori"));
        scene = core->createScene();
        auto added = scene->addModel(QUrl::fromLocalFile(folder.filePath("Nori/Nori.model3.json")));
        ASSERT_TRUE(added.has_value());
        model = *added;
        errors = std::make_unique<QSignalSpy>(model, &Model::sourceErrorOccured);
    }
    void TearDown() override
    {
        Model::setMissingCameraCheckInterval(2000);
        CoreTest::TearDown();
    }

    void plug()
    {
        auto device = script(cameraId.toStdString(), {caps(V4L2_PIX_FMT_YUYV, 640, 480)});
        device.info.description = "USB Camera";
        cameras.backend->addDevice(device);
    }
    void unplug() { cameras.backend->removeDevice(cameraId.toStdString()); }
    bool running() const
    {
        return model->trackingSourceType() == AbstractTrackingSource::WebCamera &&
               model->cameraDeviceId() == cameraId && model->missingCameraDeviceId().isEmpty();
    }
    bool missing() const
    {
        return model->trackingSourceType() == AbstractTrackingSource::None && model->cameraDeviceId().isEmpty() &&
               model->missingCameraDeviceId() == cameraId;
    }
    QString storedCamera() const { return scene->captureLayout().modelGroups.value(0).cameraId; }

    FakeCameras cameras;
    QTemporaryDir folder;
    Scene* scene = nullptr;
    Model* model = nullptr;
    std::unique_ptr<QSignalSpy> errors;
};

} // namespace

// Started while the camera is unplugged (a laptop away from its dock): the failure is reported
// once, the choice is kept and stored, and the camera runs by itself once its device is back.
TEST_F(ModelCameraTest, AStartWithoutTheCameraKeepsItsChoiceUntilItReturns)
{
    QSignalSpy missingChanged(model, &Model::missingCameraDeviceIdChanged);
    model->setCameraDeviceId(cameraId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing(); }, waitMs));
    EXPECT_EQ(storedCamera(), cameraId);
    ASSERT_EQ(missingChanged.count(), 1);
    EXPECT_EQ(missingChanged.first().at(0).toString(), cameraId);
    EXPECT_EQ(model->missingCameraName(), cameraId);
    EXPECT_EQ(errors->count(), 1);

    // Still away after a while: nothing changes, nothing more is reported.
    QTest::qWait(100);
    EXPECT_TRUE(missing());
    plug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running(); }, waitMs));
    EXPECT_EQ(storedCamera(), cameraId);
    ASSERT_EQ(missingChanged.count(), 2);
    EXPECT_TRUE(missingChanged.last().at(0).toString().isEmpty());
    QTest::qWait(300);
    EXPECT_TRUE(running()) << "the returned camera delivers";
    EXPECT_EQ(errors->count(), 1);
}

// A camera unplugged while it runs is reported once, stays the choice under its listed name,
// and comes back with its device; failing again on its way back reports nothing new.
TEST_F(ModelCameraTest, AnUnpluggedCameraComesBackWithItsDevice)
{
    plug();
    model->setCameraDeviceId(cameraId);
    ASSERT_TRUE(running());
    // The camera opens and streams on a thread of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cameras.backend->framesDelivered(cameraId.toStdString()) > 0; }, waitMs));
    unplug();
    cameras.backend->device(cameraId.toStdString())->lose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing(); }, waitMs));
    EXPECT_EQ(errors->count(), 1);
    EXPECT_EQ(model->missingCameraName(), QStringLiteral("USB Camera"));
    EXPECT_EQ(storedCamera(), cameraId);
    plug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running(); }, waitMs));
    EXPECT_EQ(errors->count(), 1);
}

// Anything else chosen, or no face source at all, ends the wait for the camera.
TEST_F(ModelCameraTest, ChoosingAnythingElseForgetsTheMissingCamera)
{
    const std::function<void()> choices[] = {
        [this] { model->clearFaceTrackingSource(); },
        [this] { model->setCameraDeviceId(QString()); },
        [this] { model->setMobileWaiting(); },
        [this] { model->setMobileUserId(QStringLiteral("phone-1")); },
        [this] { model->setVideoFile(QStringLiteral("/nowhere/video.mp4")); },
    };
    for (const auto& choose : choices) {
        model->setCameraDeviceId(cameraId);
        ASSERT_TRUE(QTest::qWaitFor([&] { return missing(); }, waitMs));
        choose();
        EXPECT_TRUE(model->missingCameraDeviceId().isEmpty());
        EXPECT_NE(storedCamera(), cameraId);
        plug();
        QTest::qWait(100);
        EXPECT_NE(model->cameraDeviceId(), cameraId) << "nothing takes the camera up again";
        unplug();
        model->clearFaceTrackingSource();
    }
}

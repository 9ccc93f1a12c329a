// The tracking devices of a scene window over scripted cameras: device lists and their
// indexes, refusals, the phone and collaboration entries, calibration, hand calibration, the
// sampling run, and the adjusters kept in the settings across a restart.
#include <linux/videodev2.h>

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/SceneIniLayout.h"
#include "core/settings/Settings.h"
#include "online/rooms/PhotonServer.h"
#include "online/rooms/RoomService.h"
#include "qml/camera/AdjusterItem.h"
#include "qml/camera/CameraContext.h"
#include "qml/input/InputSettings.h"
#include "qtex/Dialogs.h"
#include "support/RoomServer.h"
#include "tracking/FaceParameters.h"
#include "tracking/HandsParameters.h"
#include "tracking/camera/AnalysisThreads.h"
#include "tracking/camera/FaceAnalyzerSource.h"
#include "tracking/camera/FaceTrackingInterface.h"
#include "tracking/camera/HandsAnalyzerSource.h"
#include "tracking/camera/HandsTrackingInterface.h"
#include "tracking/capture/FakeCameras.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/MobileReceiveSource.h"
#include "tracking/mobile/MobileTestSupport.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Framework::FaceParameters;
using Framework::HandsParameters;
using Framework::SourceParameters;
using Viza::Qml::AdjusterItem;
using Viza::Qml::CameraContext;
using Viza::Qml::InputSettings;

class CameraContextTest : public FullCoreTest
{
protected:
    // Each test gets a home of its own: the settings (the adjusters a calibration or a sampling
    // run stores among them) are saved there, and the live model writes its settings beside the
    // copy of the demo character, never into the shared build folder.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), QDir(home.path()).filePath("Nori"));
        FullCoreTest::SetUp();
        cameras.backend->addDevice(script("cam-a", {caps(V4L2_PIX_FMT_RGB24, 640, 480)}, false));
        cameras.backend->addDevice(script("cam-b", {caps(V4L2_PIX_FMT_RGB24, 640, 480)}, false));
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request.text);
            return QMessageBox::Ok;
        });
        scene = core->createScene();
        core->setCurrentSceneId(scene->id());
        input = std::make_unique<InputSettings>(core.get());
    }
    void TearDown() override
    {
        context.reset();
        input.reset();
        QtEx::setMessageBoxPresenter(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        finishAnalysisThreads();
        FullCoreTest::TearDown();
        qputenv("HOME", previousHome);
    }

    QUrl demoUrl() const { return QUrl::fromLocalFile(QDir(home.path()).filePath("Nori/Nori.model3.json")); }
    Model* addModel()
    {
        auto added = scene->addModel(demoUrl());
        EXPECT_TRUE(added.has_value());
        return added.has_value() ? *added : nullptr;
    }
    CameraContext* makeContext()
    {
        context = std::make_unique<CameraContext>(scene, input.get());
        return context.get();
    }
    AdjusterItem* row(const QList<QObject*>& rows, const QString& id)
    {
        for (QObject* object : rows)
            if (auto* item = qobject_cast<AdjusterItem*>(object); item && item->id() == id)
                return item;
        return nullptr;
    }
    QString faceTracker() const { return core->faceMesh()->name(); }
    QString handTracker() const { return core->hands()->name(); }

    QTemporaryDir home;
    QByteArray previousHome = qgetenv("HOME");
    FakeCameras cameras;
    QStringList boxes;
    Scene* scene = nullptr;
    std::unique_ptr<InputSettings> input;
    std::unique_ptr<CameraContext> context;
};

TEST_F(CameraContextTest, CameraIndexesNameTheDeviceIdsOfTheList)
{
    Model* model = addModel();
    ASSERT_TRUE(model);
    CameraContext* ctx = makeContext();
    EXPECT_EQ(ctx->webCameraNames(), (QStringList{"cam-a device", "cam-b device"}));
    EXPECT_EQ(ctx->webCameraIndex(), -1);
    EXPECT_FALSE(ctx->usingWebCamera());

    QSignalSpy indexChanged(ctx, &CameraContext::webCameraIndexChanged);
    struct Case
    {
        int index;
        QString id;
        int readBack;
    };
    // An index outside the list asks for no camera at all.
    for (const Case& c : {Case{1, "cam-b", 1}, Case{0, "cam-a", 0}, Case{2, "", -1}, Case{1, "cam-b", 1},
                          Case{-1, "", -1}}) {
        ctx->setWebCameraIndex(c.index);
        EXPECT_EQ(model->cameraDeviceId(), c.id) << c.index;
        EXPECT_EQ(ctx->webCameraIndex(), c.readBack) << c.index;
        EXPECT_EQ(ctx->usingWebCamera(), !c.id.isEmpty()) << c.index;
    }
    EXPECT_GE(indexChanged.count(), 4);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    // The mirror follows the current model's camera, and the face rows show while it runs.
    ctx->setWebCameraIndex(0);
    EXPECT_EQ(ctx->faceMirror()->cameraId(), "cam-a");
    EXPECT_EQ(ctx->faceAdjusters().size(), FaceParameters::Count);
    EXPECT_EQ(ctx->adjuster().size(), FaceParameters::Count);
    EXPECT_EQ(ctx->faceFoundAdjuster(), ctx->adjuster().first());

    // Without the input settings the lists are empty and the setter does nothing.
    input.reset();
    EXPECT_TRUE(ctx->webCameraNames().isEmpty());
    EXPECT_EQ(ctx->webCameraIndex(), -1);
    ctx->setWebCameraIndex(1);
    EXPECT_EQ(model->cameraDeviceId(), "cam-a");
}

// A face camera that is away stays the current model's choice: it shows after the listed
// cameras, marked as not connected and selected; the hand list leaves it out; picking it tries
// it again at once, and OFF ends the wait.
TEST_F(CameraContextTest, ACameraThatIsAwayShowsAsNotConnected)
{
    Model* model = addModel();
    ASSERT_TRUE(model);
    CameraContext* ctx = makeContext();
    QSignalSpy names(ctx, &CameraContext::webCameraNamesChanged);
    QSignalSpy using_(ctx, &CameraContext::usingWebCameraChanged);
    model->setCameraDeviceId(QStringLiteral("cam-gone"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->missingCameraDeviceId().isEmpty(); }, 20000));
    EXPECT_EQ(model->missingCameraDeviceId(), QStringLiteral("cam-gone"));
    const QString away = CameraContext::tr("%1（未接続）").arg(QStringLiteral("cam-gone"));
    EXPECT_EQ(ctx->webCameraNames(), (QStringList{"cam-a device", "cam-b device", away}));
    EXPECT_EQ(ctx->handCameraNames(), (QStringList{"cam-a device", "cam-b device"}));
    EXPECT_TRUE(ctx->usingWebCamera());
    EXPECT_EQ(ctx->webCameraIndex(), 2);
    EXPECT_GE(names.count(), 1);
    EXPECT_GE(using_.count(), 1);

    // Picked, it is tried at once: the camera runs until its device is found away again, which
    // may already be inside the call (in a run of many tests the camera layer can answer at
    // once); either way it stays the choice.
    ctx->setWebCameraIndex(2);
    EXPECT_TRUE(model->cameraDeviceId() == QStringLiteral("cam-gone") ||
                model->missingCameraDeviceId() == QStringLiteral("cam-gone"))
        << model->cameraDeviceId().toStdString() << " / " << model->missingCameraDeviceId().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->missingCameraDeviceId().isEmpty(); }, 20000));
    EXPECT_EQ(ctx->webCameraIndex(), 2);

    ctx->clear();
    EXPECT_TRUE(model->missingCameraDeviceId().isEmpty());
    EXPECT_FALSE(ctx->usingWebCamera());
    EXPECT_EQ(ctx->webCameraIndex(), -1);
    EXPECT_EQ(ctx->webCameraNames(), (QStringList{"cam-a device", "cam-b device"}));
}

TEST_F(CameraContextTest, ALockedModelRefusesWithOneBoxAndTheRestStayAsTheyWere)
{
    Model* first = addModel();
    Model* second = addModel();
    ASSERT_TRUE(first && second);
    first->setupCollaborationModel(3, QMatrix4x4());
    scene->setModelSelection({ModelId(first->id()), ModelId(second->id())});
    scene->setCurrentModel(first);
    CameraContext* ctx = makeContext();
    EXPECT_TRUE(ctx->otherUserModel());

    ctx->setWebCameraIndex(0);
    EXPECT_EQ(boxes, (QStringList{"カメラの設定に失敗しました。OSの許可設定を確認してください。"}));
    EXPECT_TRUE(second->cameraDeviceId().isEmpty());

    boxes.clear();
    ctx->setHandTrackingIndex(1);
    EXPECT_EQ(boxes, (QStringList{"ハンドトラッキングカメラの設定に失敗しました。OSの許可設定を確認してください。"}));
    EXPECT_FALSE(second->isUsingHandTracking());

    // The unlocked model alone takes both.
    boxes.clear();
    scene->setModelSelection({ModelId(second->id())});
    scene->setCurrentModel(second);
    ctx->setWebCameraIndex(1);
    ctx->setHandTrackingIndex(0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(second->cameraDeviceId(), "cam-b");
    EXPECT_EQ(ctx->handTrackingIndex(), 0);
    EXPECT_FALSE(ctx->otherUserModel());
}

TEST_F(CameraContextTest, HandTrackingOffRequestsTheEmptyDevice)
{
    Model* model = addModel();
    ASSERT_TRUE(model);
    CameraContext* ctx = makeContext();
    QSignalSpy usingChanged(ctx, &CameraContext::usingHandTrackingChanged);
    ctx->setHandTrackingIndex(1);
    EXPECT_TRUE(ctx->usingHandTracking());
    EXPECT_EQ(ctx->handTrackingIndex(), 1);
    EXPECT_EQ(ctx->handsMirror()->cameraId(), "cam-b");
    EXPECT_EQ(ctx->handAdjusters().size(), HandsParameters::Count);
    // A camera index reads -1 for a model without a camera face source, even with cameras listed.
    EXPECT_EQ(ctx->webCameraIndex(), -1);

    ctx->setHandTrackingIndex(-1);
    EXPECT_FALSE(ctx->usingHandTracking());
    EXPECT_EQ(ctx->handTrackingIndex(), -1);
    EXPECT_TRUE(model->handTrackingDeviceId().isEmpty());
    EXPECT_TRUE(ctx->handAdjusters().isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_FALSE(usingChanged.isEmpty());
    EXPECT_FALSE(usingChanged.last().at(0).toBool());
}

TEST_F(CameraContextTest, PhonesComeFromThePhoneServerAndMatchById)
{
    Model* model = addModel();
    ASSERT_TRUE(model);
    MobileManager* phones = core->mobileManager();
    ASSERT_TRUE(phones);
    CameraContext* ctx = makeContext();
    EXPECT_TRUE(ctx->mobileNames().isEmpty());

    QSignalSpy namesChanged(ctx, &CameraContext::mobileNamesChanged);
    QSignalSpy inputNamesChanged(input.get(), &InputSettings::mobileNameListChanged);
    auto* wifi = new Testing::TestConnection("10.0.0.7", 0, phones);
    phones->bindConnection(wifi);
    phones->addActiveConnection(wifi);
    auto* usb = new Testing::TestConnection("usb-2", 1, phones);
    phones->bindConnection(usb);
    phones->addActiveConnection(usb);
    usb->handleMessage(Testing::phoneMessage("UserName", {QVariant(QString("Kaede's phone"))}, 1, 1));
    EXPECT_EQ(namesChanged.count(), 3);
    usb->handleMessage(Testing::phoneMessage("UserName", {QVariant(QString("Kaede's phone"))}, 1, 1));
    EXPECT_EQ(namesChanged.count(), 3) << "an unchanged phone is no change";
    EXPECT_EQ(ctx->mobileNames(), (QStringList{"10.0.0.7", "Kaede's phone"}));
    EXPECT_EQ(input->mobileNameList(), ctx->mobileNames());
    EXPECT_EQ(inputNamesChanged.count(), 3);

    ctx->setMobileIndex(1);
    EXPECT_EQ(model->mobileUserId(), "usb-2");
    EXPECT_EQ(ctx->mobileIndex(), 1);
    // The phone server is not running: the phone is chosen but not in use.
    EXPECT_FALSE(ctx->usingMobileNetwork());
    EXPECT_EQ(ctx->phoneMirror()->deviceId(), "usb-2");
    ASSERT_EQ(ctx->faceAdjusters().size(), 19);
    EXPECT_EQ(ctx->faceFoundAdjuster(), ctx->faceAdjusters().first());
    QList<int> shown;
    for (QObject* object : ctx->faceAdjusters())
        shown.append(qobject_cast<AdjusterItem*>(object)->index());
    EXPECT_EQ(shown, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 23, 24, 25, 26}));

    QSignalSpy usingChanged(ctx, &CameraContext::usingMobileNetworkChanged);
    phones->startUdp();
    EXPECT_TRUE(ctx->usingMobileNetwork());
    EXPECT_FALSE(usingChanged.isEmpty());
    // The chosen phone's app is new enough to take a reset request.
    EXPECT_TRUE(ctx->calibrate());
    EXPECT_EQ(usb->resets, 1);
    EXPECT_EQ(wifi->resets, 0);

    // Renamed phones keep their place; an index past the end asks for no phone.
    usb->handleMessage(Testing::phoneMessage("UserName", {QVariant(QString())}, 1, 1));
    EXPECT_EQ(ctx->mobileNames(), (QStringList{"10.0.0.7", "usb-2"}));
    EXPECT_EQ(ctx->mobileIndex(), 1);
    ctx->setMobileIndex(7);
    EXPECT_TRUE(model->mobileUserId().isEmpty());
    EXPECT_EQ(ctx->mobileIndex(), -1);
    phones->stopUdp();
}

// A room of the room server with the core's manager in it: the other users are plain room
// clients of the test.
class CameraContextRoomTest : public CameraContextTest
{
protected:
    struct StartableManager : CollaborationManager
    {
        using CollaborationManager::CollaborationManager;
        using CollaborationManager::startNetwork;
    };

    CoreParts parts() const override
    {
        CoreParts parts = CameraContextTest::parts();
        parts.collaborationManager = [](QNetworkAccessManager* network, ModelUploader::FileApiManager* files,
                                        VizaCore* core) {
            return upperPart<CollaborationManagerPort, CollaborationManager>(
                new StartableManager(network, files, core));
        };
        return parts;
    }
    void SetUp() override
    {
        ASSERT_TRUE(RoomServer::shared().isRunning());
        Photon::roomService().nameServer = RoomServer::shared().address();
        CameraContextTest::SetUp();
    }
    // Services the test's clients (the manager ticks on its own) until `done` holds.
    bool until(const std::function<bool()>& done)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < 20000) {
            for (auto& client : clients)
                client->update();
            QTest::qWait(10);
        }
        return done();
    }
    bool join(const QString& name, const QString& room, bool sharesModel)
    {
        clients.push_back(std::make_unique<Photon::PhotonServer>());
        Photon::PhotonServer& client = *clients.back();
        client.connectToServer(name);
        if (!until([&] { return client.state() == Photon::PhotonServer::Connected; }))
            return false;
        client.joinRoom(room, sharesModel);
        return until([&] { return client.state() == Photon::PhotonServer::Joined; });
    }

    std::vector<std::unique_ptr<Photon::PhotonServer>> clients;
};

TEST_F(CameraContextRoomTest, CollaborationUsersAreCachedFromTheRoomsChanges)
{
    Model* model = addModel();
    ASSERT_TRUE(model);
    auto* room = static_cast<StartableManager*>(core->collaborationManager());
    ASSERT_TRUE(room);
    room->startSession();
    room->startNetwork(QStringLiteral("Nori"), {}, {});
    ASSERT_TRUE(until([&] { return room->isCollaborating(); }));
    const QString id = room->roomId();
    ASSERT_TRUE(join(QStringLiteral("Aoi"), id, false));
    ASSERT_TRUE(until([&] { return room->otherUserCount() == 1; }));
    CameraContext* ctx = makeContext();
    EXPECT_TRUE(ctx->collaborationNames().isEmpty()) << "filled only by the room's next change";

    QSignalSpy namesChanged(ctx, &CameraContext::collaborationNamesChanged);
    // A user who shows the model of someone else is no source of tracking.
    ASSERT_TRUE(join(QStringLiteral("Ren"), id, true));
    ASSERT_TRUE(join(QStringLiteral("Mio"), id, false));
    ASSERT_TRUE(until([&] { return ctx->collaborationNames().size() == 2; }));
    EXPECT_GE(namesChanged.count(), 1);
    EXPECT_EQ(ctx->collaborationNames(), (QStringList{"Aoi", "Mio"}));

    ctx->setCollaborationIndex(1);
    EXPECT_EQ(model->collaborationUserNo(), clients.back()->localPlayerNo());
    EXPECT_TRUE(ctx->usingCollaborationNetwork());
    EXPECT_EQ(ctx->collaborationIndex(), 1);

    // An index the cache does not hold means no participant.
    for (int index : {2, -1, 100}) {
        ctx->setCollaborationIndex(1);
        ctx->setCollaborationIndex(index);
        EXPECT_FALSE(ctx->usingCollaborationNetwork()) << index;
        EXPECT_EQ(ctx->collaborationIndex(), -1) << index;
    }
}

TEST_F(CameraContextTest, CalibrationTakesTheCurrentPoseOnlyWithARunningCamera)
{
    Model* model = addModel();
    ASSERT_TRUE(model);
    CameraContext* ctx = makeContext();
    EXPECT_FALSE(ctx->calibrate()) << "no camera, no phone";

    ctx->setWebCameraIndex(0);
    ASSERT_TRUE(ctx->faceMirror()->isRunning());
    FaceParameters pose;
    pose[FaceParameters::FaceFound] = 1.0f;
    pose[FaceParameters::Yaw] = 8.0f;
    pose[FaceParameters::EyeLookX] = 0.25f;
    pose[FaceParameters::EyeOpenLeft] = 0.9f;
    ctx->faceMirror()->setAnalysisResult(pose);

    EXPECT_TRUE(ctx->calibrate());
    const QList<QObject*> rows = ctx->faceAdjusters();
    EXPECT_FLOAT_EQ(row(rows, "Yaw")->defaultValue(), 8.0f);
    EXPECT_FLOAT_EQ(row(rows, "EyeLookX")->defaultValue(), 0.25f);
    EXPECT_FLOAT_EQ(row(rows, "EyeOpenLeft")->defaultValue(), 0.0f);
    EXPECT_FLOAT_EQ(row(rows, "FaceFound")->defaultValue(), 0.0f);
    // Each changed row stored itself under the tracker and camera.
    Settings* settings = core->settings();
    EXPECT_FLOAT_EQ(settings->adjusterParameter(faceTracker(), "cam-a", "Yaw").defaultValue, 8.0f);
    EXPECT_FLOAT_EQ(settings->adjusterParameter(faceTracker(), "cam-a", "EyeLookX").defaultValue, 0.25f);
    // Another camera has numbers of its own.
    ctx->setWebCameraIndex(1);
    EXPECT_FLOAT_EQ(row(ctx->faceAdjusters(), "Yaw")->defaultValue(), 0.0f);
    ctx->setWebCameraIndex(0);
    EXPECT_FLOAT_EQ(row(ctx->faceAdjusters(), "Yaw")->defaultValue(), 8.0f);
}

TEST_F(CameraContextTest, HandCalibrationWaitsForASteadySeenHand)
{
    Model* model = addModel();
    ASSERT_TRUE(model);
    CameraContext* ctx = makeContext();
    ctx->setHandTrackingIndex(0);
    ASSERT_TRUE(ctx->handsMirror()->isRunning());
    const auto handValues = [](float found, float x, float y, float z, float angle) {
        SourceParameters values;
        values.insert("HandLeftFound", found);
        values.insert("HandLeftAngleX", angle);
        values.insert("HandLeftAngleY", angle);
        values.insert("HandLeftAngleZ", angle);
        values.insert("HandLeftPositionX", x);
        values.insert("HandLeftPositionY", y);
        values.insert("HandLeftPositionZ", z);
        values.insert("HandRightFound", 0.0f);
        return values;
    };
    // The spread of the positions: a calibration completes once it is within the accepted
    // count times 0.01 over the last ten samples.
    struct Case
    {
        float spread;
        int completesAt;
    };
    for (const Case& c : {Case{0.05f, 10}, Case{0.155f, 16}, Case{0.245f, 25}, Case{0.295f, 30}}) {
        QSignalSpy changed(ctx, &CameraContext::calibratingLeftHandChanged);
        ctx->setCalibratingLeftHand(true);
        ASSERT_TRUE(ctx->calibratingLeftHand());
        // A hand that is not seen is no sample.
        for (int i = 0; i < 20; ++i)
            ctx->handsMirror()->setAnalysisResult(handValues(0.0f, 0.9f, 0.9f, 0.9f, 1.0f));
        int accepted = 0;
        while (ctx->calibratingLeftHand() && accepted < 40) {
            const float wobble = (accepted % 2 == 0) ? 0.0f : c.spread;
            ctx->handsMirror()->setAnalysisResult(handValues(1.0f, 0.2f + wobble, 0.4f, 0.6f + wobble, 0.5f));
            ++accepted;
        }
        EXPECT_EQ(accepted, c.completesAt) << c.spread;
        EXPECT_FALSE(ctx->calibratingLeftHand());
        ASSERT_EQ(changed.count(), 2);
        EXPECT_FALSE(changed.last().at(0).toBool());
        const Adjuster::Parameter y = core->settings()->adjusterParameter(handTracker(), "cam-a", "HandLeftPositionY");
        EXPECT_FLOAT_EQ(y.defaultValue, 0.4f);
        const Adjuster::Parameter x = core->settings()->adjusterParameter(handTracker(), "cam-a", "HandLeftPositionX");
        EXPECT_NEAR(x.defaultValue, 0.2f + c.spread / 2, 1e-5f);
    }
    // The distance default: the mirrored-X distance of the stored positions of both hands.
    const auto stored = [&](const char* id) {
        return core->settings()->adjusterParameter(handTracker(), "cam-a", id).defaultValue;
    };
    const float a = stored("HandLeftPositionX"), b = stored("HandLeftPositionY"), cz = stored("HandLeftPositionZ");
    EXPECT_NEAR(stored("HandDistance"), std::sqrt(a * a + b * b + cz * cz), 1e-5f);
    EXPECT_NEAR(row(ctx->handAdjusters(), "HandDistance")->defaultValue(), stored("HandDistance"), 1e-5f);

    // Writing false cancels; writing the value it has does nothing.
    QSignalSpy changed(ctx, &CameraContext::calibratingRightHandChanged);
    ctx->setCalibratingRightHand(false);
    EXPECT_EQ(changed.count(), 0);
    ctx->setCalibratingRightHand(true);
    ctx->setCalibratingRightHand(true);
    EXPECT_EQ(changed.count(), 1);
    for (int i = 0; i < 30; ++i)
        ctx->handsMirror()->setAnalysisResult(handValues(1.0f, 0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_TRUE(ctx->calibratingRightHand()) << "the right hand was never seen";
    ctx->setCalibratingRightHand(false);
    EXPECT_FALSE(ctx->calibratingRightHand());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(CameraContextTest, TheSamplingRunWidensOnlyTheRangesOfItsCategories)
{
    Model* model = addModel();
    ASSERT_TRUE(model);
    CameraContext* ctx = makeContext();
    ctx->setWebCameraIndex(0);
    const QList<QObject*> rows = ctx->adjuster();
    AdjusterItem* yaw = row(rows, "Yaw");
    AdjusterItem* pitch = row(rows, "Pitch");
    AdjusterItem* browLeft = row(rows, "BrowYLeft");
    ASSERT_TRUE(yaw && pitch && browLeft);
    const float pitchMin = pitch->min();
    const float pitchMax = pitch->max();
    const auto pose = [&](float yawValue, float pitchValue, float brow) {
        FaceParameters p;
        p[FaceParameters::FaceFound] = 1.0f;
        p[FaceParameters::Yaw] = yawValue;
        p[FaceParameters::Pitch] = pitchValue;
        p[FaceParameters::BrowYLeft] = brow;
        ctx->faceMirror()->setAnalysisResult(p);
    };

    ctx->resetSamples();
    ctx->startSampling("Yaw");
    EXPECT_TRUE(yaw->isSampling());
    EXPECT_FALSE(pitch->isSampling());
    for (float v : {-12.0f, 3.0f, 15.0f})
        pose(v, 20.0f, 0.0f);
    ctx->startSampling("yaw");
    EXPECT_TRUE(yaw->isSampling()) << "an unknown category changes nothing";
    ctx->startSampling("Brow");
    EXPECT_FALSE(yaw->isSampling());
    EXPECT_TRUE(browLeft->isSampling());
    EXPECT_TRUE(row(rows, "BrowYRight")->isSampling());
    ctx->stopSampling();
    for (QObject* object : rows)
        EXPECT_FALSE(qobject_cast<AdjusterItem*>(object)->isSampling());
    ctx->applySamples();

    EXPECT_NEAR(yaw->min(), -12.0f, 1e-3f);
    EXPECT_NEAR(yaw->max(), 15.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pitch->min(), pitchMin);
    EXPECT_FLOAT_EQ(pitch->max(), pitchMax);
    const Adjuster::Parameter stored = core->settings()->adjusterParameter(faceTracker(), "cam-a", "Yaw");
    EXPECT_FLOAT_EQ(stored.lowerScale, yaw->lowerScale());
    EXPECT_FLOAT_EQ(stored.upperScale, yaw->upperScale());

    // The next run starts empty.
    ctx->resetSamples();
    EXPECT_TRUE(yaw->samples().isEmpty());
}

// What the adjusters store survives the program's end: a second core reads it back.
TEST_F(CameraContextTest, StoredAdjustersComeBackAfterARestart)
{
    {
        Model* model = addModel();
        ASSERT_TRUE(model);
        CameraContext* ctx = makeContext();
        ctx->setWebCameraIndex(1);
        row(ctx->adjuster(), "Yaw")->setMax(10.0f);
        row(ctx->adjuster(), "Roll")->setMin(-5.0f);
        context.reset();
    }
    const QString tracker = faceTracker();
    const Adjuster::Parameter yawBefore = core->settings()->adjusterParameter(tracker, "cam-b", "Yaw");
    input.reset();
    scene = nullptr;
    finishAnalysisThreads();
    core.reset();

    core = std::make_unique<VizaCore>(&network);
    scene = core->createScene();
    core->setCurrentSceneId(scene->id());
    input = std::make_unique<InputSettings>(core.get());
    const Adjuster::Parameter yawAfter = core->settings()->adjusterParameter(tracker, "cam-b", "Yaw");
    EXPECT_EQ(yawAfter, yawBefore);
    Model* model = addModel();
    ASSERT_TRUE(model);
    CameraContext* ctx = makeContext();
    ctx->setWebCameraIndex(1);
    EXPECT_NEAR(row(ctx->adjuster(), "Yaw")->max(), 10.0f, 1e-3f);
    EXPECT_NEAR(row(ctx->adjuster(), "Roll")->min(), -5.0f, 1e-3f);
}

// --- A phone that gives the camera back ------------------------------------------------------

TEST_F(CameraContextTest, APhoneLinkThatStopsGivesTheModelBackItsCameraAndTheStoredSceneKeepsIt)
{
    Model* model = addModel();
    ASSERT_TRUE(model);
    model->setCameraDeviceId(QStringLiteral("cam-a"));
    ASSERT_EQ(model->cameraDeviceId(), "cam-a");
    MobileManager* phones = core->mobileManager();
    phones->setBindAddress(QHostAddress::LocalHost);
    phones->startUdp();
    ASSERT_TRUE(phones->isUdpRunning());
    model->setMobileWaiting();
    MobileReceiveSource::receiveParameters(QStringLiteral("127.0.0.1"), QStringLiteral("Phone"), {{"FaceFound", 1.0f}});
    ASSERT_EQ(model->mobileUserId(), "127.0.0.1");

    // While the phone drives the face, a restart waits for it and still knows the camera.
    SceneIniLayout layout = scene->captureLayout();
    ASSERT_EQ(layout.modelGroups.size(), 1);
    EXPECT_TRUE(layout.modelGroups[0].usingMobile);
    EXPECT_EQ(layout.modelGroups[0].cameraId, "cam-a");

    phones->stopUdp();
    EXPECT_EQ(model->trackingSourceType(), int(AbstractTrackingSource::WebCamera));
    EXPECT_EQ(model->cameraDeviceId(), "cam-a");
    layout = scene->captureLayout();
    EXPECT_FALSE(layout.modelGroups[0].usingMobile);
    EXPECT_EQ(layout.modelGroups[0].cameraId, "cam-a");
}

struct PhoneRelease
{
    const char* what;
    QString camera;    // before the phone; empty: none
    QString following; // the phone's address; empty: still waiting
    bool wifiRunning;
    bool usbRunning;
    int type; // the face source after
    QString cameraAfter;
};
void PrintTo(const PhoneRelease& c, std::ostream* os)
{
    *os << c.what;
}

class PhoneReleases : public CameraContextTest, public testing::WithParamInterface<PhoneRelease>
{};

TEST_P(PhoneReleases, TheModelGoesBackOnlyWhenItsPhoneCanNoLongerCome)
{
    const PhoneRelease& c = GetParam();
    Model* model = addModel();
    ASSERT_TRUE(model);
    // As a restart restores a model that waits for its phone.
    model->setMobileWaiting();
    model->setCameraBeforePhone(c.camera);
    if (!c.following.isEmpty())
        model->setMobileUserId(c.following);
    model->releasePhone(c.wifiRunning, c.usbRunning);
    EXPECT_EQ(model->trackingSourceType(), c.type);
    EXPECT_EQ(model->cameraDeviceId(), c.cameraAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Links, PhoneReleases,
    testing::Values(PhoneRelease{"WaitingAndNoLinkRuns", "cam-b", "", false, false, 1, "cam-b"},
                    PhoneRelease{"WaitingWhileUsbRuns", "cam-b", "", false, true, 3, ""},
                    PhoneRelease{"WifiPhoneWhileUsbRuns", "cam-b", "192.168.1.9", false, true, 1, "cam-b"},
                    PhoneRelease{"CabledPhoneWhileUsbRuns", "cam-b", "USB7", false, true, 3, ""},
                    PhoneRelease{"CabledPhoneWhileWifiRuns", "cam-b", "USB7", true, false, 1, "cam-b"},
                    PhoneRelease{"NoCameraBefore", "", "192.168.1.9", false, false, 0, ""}),
    [](const testing::TestParamInfo<PhoneRelease>& info) { return std::string(info.param.what); });

} // namespace

#include <memory>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "RoomClock.h"
#include "core/CoreFixture.h"
#include "framework/files/ModelFileFunctions.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "online/ServicesStub.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/model_uploader/SplitUploader.h"
#include "online/rooms/CollaborationManager.h"
#include "online/rooms/PhotonServer.h"
#include "online/rooms/RoomService.h"
#include "support/CaptureLog.h"
#include "support/CopyFolder.h"
#include "support/RoomServer.h"

namespace {

using Vexalo::Orvena::Framework::collectModelFiles;
using Vexalo::Orvena::ModelUploader::FileApiManager;
using Vexalo::Orvena::ModelUploader::SplitUploader;
using Vexalo::Orvena::ModelUploader::StorageService;
using Vexalo::Orvena::ModelUploader::storageService;
using Vexalo::Orvena::Photon::PhotonServer;
using Vexalo::Orvena::Photon::roomService;
using Vexalo::Orvena::Viza::CollaborationManager;
using Vexalo::Orvena::Viza::Model;
using Vexalo::Orvena::Viza::Scene;
using Vexalo::Orvena::Viza::SceneObjectId;
using Vexalo::Orvena::Viza::VizaCore;
using ModelError = CollaborationManager::ModelError;
using FinishReason = CollaborationManager::FinishReason;

// The other participant: a manager of its own, with no core, sharing a model.
struct Peer : CollaborationManager
{
    using CollaborationManager::CollaborationManager;
    using CollaborationManager::startNetwork;
};

// The local participant is the live core's own manager; the other one shares the demo character
// and a picture placed on it, over the real room server and the storage stand-in.
class CollaborationShareTest : public FullCoreTest
{
protected:
    void SetUp() override
    {
        stub = std::make_unique<ServicesStub>();
        ASSERT_TRUE(stub->isRunning());
        saved = storageService();
        storageService().productionUrl = stub->url();
        storageService().accessKey = QStringLiteral("k3y-of-14-char");
        ASSERT_TRUE(RoomServer::shared().isRunning());
        roomService().nameServer = RoomServer::shared().address();
        FullCoreTest::SetUp();
        local = core->collaborationManager();
        ASSERT_NE(local, nullptr);

        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.filePath("Nori"));
        const QStringList found = QDir(home.filePath("Nori")).entryList({QStringLiteral("*.model3.json")});
        ASSERT_FALSE(found.isEmpty());
        modelFile = home.filePath("Nori/" + found.first());
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        itemFile = home.filePath("star.png");
        ASSERT_TRUE(picture.save(itemFile));
        shared.translate(0.25f, -0.5f);
        placed.translate(0.1f, 0.2f);
    }
    void TearDown() override
    {
        if (local && local->isCollaborating())
            local->finish(FinishReason::UserOperated);
        peer.reset();
        FullCoreTest::TearDown();
        storageService() = saved;
    }

    // The other participant in a new room, sharing the model; then the core's manager joins it.
    void meet(const QStringList& switches = {})
    {
        peer = std::make_unique<Peer>(&peerNetwork, &peerFiles);
        peer->startSession();
        peer->startModelCollaboration(QUrl::fromLocalFile(modelFile), shared, QStringLiteral("Ren"), QString());
        ASSERT_TRUE(until([&] { return peer->networkStateName() == QLatin1String("Joined"); }));
        if (!switches.isEmpty()) {
            QList<std::pair<QString, QString>> values;
            for (qsizetype i = 0; i + 1 < switches.size(); i += 2)
                values.append({switches[i], switches[i + 1]});
            ASSERT_TRUE(stub->set(values));
        }
        local->startSession();
        local->startCameraCollaboration(0, QStringLiteral("Aki"), peer->roomId(), QUrl());
        ASSERT_TRUE(until([&] { return local->otherUserCount() == 1 && peer->otherUserCount() == 1; }));
        peerNo = peer->localUserNo();
    }
    bool until(const std::function<bool()>& done, int ms = 30000)
    {
        return clock.until(done, {local, peer.get()}, {}, ms);
    }
    // The storage requests of one method, as "folder/file" in order.
    QStringList stored(const char* method = "POST")
    {
        QStringList names;
        for (const QJsonValue& entry : stub->requestsTo(QStringLiteral("/storage"))) {
            const QJsonObject request = entry.toObject();
            if (request.value(QStringLiteral("method")).toString() == QLatin1String(method))
                names << request.value(QStringLiteral("file")).toString();
        }
        return names;
    }
    QList<Model*> shownModels(Scene* scene) const
    {
        return scene ? scene->collaborationModels(peerNo) : QList<Model*>{};
    }

    std::unique_ptr<ServicesStub> stub;
    StorageService saved;
    Clock clock;
    QTemporaryDir home;
    QString modelFile;
    QString itemFile;
    QMatrix4x4 shared;
    QMatrix4x4 placed;
    QNetworkAccessManager peerNetwork;
    FileApiManager peerFiles;
    std::unique_ptr<Peer> peer;
    CollaborationManager* local = nullptr;
    int peerNo = -1;
};

TEST_F(CollaborationShareTest, AModelAndItsItemReachTheOtherSceneAndAreRemovedFromStorageOnLeaving)
{
    ASSERT_NO_FATAL_FAILURE(meet());
    const SceneObjectId item = Vexalo::Orvena::Viza::imageObjectId(20003);
    peer->addUploader(QUrl::fromLocalFile(itemFile), item, placed);
    Scene* scene = core->currentScene() ? core->currentScene() : core->createScene();

    QList<int> progress;
    QList<float> progressAtLinks;
    QObject::connect(local, &CollaborationManager::receiveModelProgressChanged,
                     [&](int, int value) { progress << value; });
    QObject::connect(local, &CollaborationManager::receiveModelStarted,
                     [&](int no) { progressAtLinks << local->userProgress(local->indexOfUser(no)); });
    QSignalSpy requested(local, &CollaborationManager::modelRequested);
    local->showUserModel(peerNo, false);
    EXPECT_TRUE(local->isUserBusy(0));
    ASSERT_TRUE(until([&] { return !shownModels(scene).isEmpty() && !scene->items().isEmpty(); }));

    EXPECT_EQ(requested.size(), 1);
    EXPECT_EQ(progressAtLinks, QList<float>{0.5f});
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 1);
    EXPECT_TRUE(std::all_of(progress.begin(), progress.end() - 1, [](int p) { return p == 0; }));
    EXPECT_FALSE(local->isUserBusy(0));
    // The bytes the other packed, under its storage name, in the parts its size gives.
    // The packing stamps its time in the compressed stream's header: the rest is the same bytes.
    const QByteArray packed = collectModelFiles(QFileInfo(modelFile));
    const QByteArray received = local->userModelData(peerNo);
    ASSERT_EQ(received.size(), packed.size());
    EXPECT_TRUE(received.mid(10) == packed.mid(10));
    EXPECT_EQ(local->userModelMatrix(peerNo), shared);
    const QString base = QStringLiteral("model-1_%1_").arg(peerNo);
    const qsizetype size = local->userModelData(peerNo).size();
    const int parts = static_cast<int>(std::ceil(size / 5000000.0)) + 1;
    QStringList expected;
    for (int i = 0; i < parts; ++i)
        expected << base + QString::number(i);
    const QStringList uploads = stored();
    // The parts go up side by side and are logged as they arrive.
    QStringList models = uploads.filter(QStringLiteral("model"));
    models.sort();
    EXPECT_EQ(models, expected);
    EXPECT_EQ(uploads.filter(QStringLiteral("item20003_")).size(), 2);
    ASSERT_EQ(local->receivedItemArchives(peerNo).size(), 1);
    EXPECT_EQ(local->receivedItemArchives(peerNo).first().itemLinkId, 20003);

    // Shown again, in a window of its own: from the kept archive, no request; the item follows.
    const int scenesBefore = core->scenes().size();
    local->showUserModel(peerNo, true);
    ASSERT_EQ(core->scenes().size(), scenesBefore + 1);
    EXPECT_EQ(requested.size(), 1);
    Scene* window = core->scenes().last();
    ASSERT_EQ(shownModels(window).size(), 1);
    EXPECT_EQ(window->items().size(), 1);

    // Leaving removes every stored part.
    peer->finish(FinishReason::UserOperated);
    ASSERT_TRUE(until([&] { return stored("DELETE").size() == uploads.size(); }));
    const QStringList removed = stored("DELETE");
    EXPECT_EQ(QSet<QString>(removed.begin(), removed.end()), QSet<QString>(uploads.begin(), uploads.end()));
}

// A model of the scene shared from the start: its first upload already carries the model's id.
TEST_F(CollaborationShareTest, TheFirstUploadOfASharedSceneModelIsNamedAfterTheModel)
{
    Scene* scene = core->currentScene() ? core->currentScene() : core->createScene();
    const QUrl url = QUrl::fromLocalFile(modelFile);
    Model* model = scene->addModel(url).value_or(nullptr);
    ASSERT_NE(model, nullptr);
    // The user works on another model: the current one is never the one shared.
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.filePath("Other"));
    ASSERT_TRUE(scene->addModel(QUrl::fromLocalFile(home.filePath("Other/" + QFileInfo(modelFile).fileName()))));
    ASSERT_NE(core->currentModel(), model);
    local->startSession();
    local->startModelCollaboration(url, shared, QStringLiteral("Aki"), QString());
    EXPECT_EQ(local->parameterSourceModelId(), qint64(model->id()));
    ASSERT_TRUE(clock.until([&] { return local->networkStateName() == QLatin1String("Joined"); }, {local}, {}, 30000));

    peer = std::make_unique<Peer>(&peerNetwork, &peerFiles);
    peer->startSession();
    peer->startNetwork(QStringLiteral("Ren"), local->roomId(), QUrl());
    ASSERT_TRUE(until([&] { return local->otherUserCount() == 1 && peer->otherUserCount() == 1; }));
    const int localNo = local->localUserNo();
    peer->requestModel(localNo);
    ASSERT_TRUE(until([&] { return peer->hasUserModelData(localNo); }));
    const QStringList models = stored().filter(QStringLiteral("model"));
    const QString base = QStringLiteral("model%1_%2_").arg(model->id()).arg(localNo);
    EXPECT_TRUE(models.contains(base + '0')) << models.join(' ').toStdString();
    EXPECT_EQ(models.filter(base).size(), models.size()) << models.join(' ').toStdString();
    EXPECT_EQ(peer->userModelMatrix(localNo), shared);
}

TEST_F(CollaborationShareTest, RequestsDuringTheUploadAreAnsweredInOneSend)
{
    ASSERT_NO_FATAL_FAILURE(meet({QStringLiteral("storage-delay-ms"), QStringLiteral("400")}));
    QSignalSpy started(local, &CollaborationManager::receiveModelStarted);
    QSignalSpy failed(peer.get(), &CollaborationManager::uploadFailed);
    CaptureLog log;
    local->requestModel(peerNo);
    ASSERT_TRUE(until([&] { return peer->shareModelUploader() && peer->shareModelUploader()->isUploading(); }));
    local->requestModel(peerNo);
    ASSERT_TRUE(until([&] { return log.has(QtWarningMsg, "Uploading..."); }));
    ASSERT_TRUE(until([&] { return local->hasUserModelData(peerNo); }));
    until([] { return false; }, 300);
    EXPECT_EQ(started.size(), 1) << "one send for both requests";
    EXPECT_EQ(failed.size(), 0);
    // A later request is answered from the finished upload, without uploading again.
    const int uploads = stored().size();
    local->requestModel(peerNo);
    ASSERT_TRUE(until([&] { return started.size() == 2; }));
    EXPECT_EQ(stored().size(), uploads);
}

// A participant who asks again and again for the model it was sent costs the sharer one answer
// a second, however fast it asks: a repeat waits out the second since the last answer, and the
// repeats meanwhile ride along with it.
TEST_F(CollaborationShareTest, ARequestRepeatedWithoutEndIsAnsweredOnceASecond)
{
    ASSERT_NO_FATAL_FAILURE(meet());
    peer->addUploader(QUrl::fromLocalFile(itemFile), Vexalo::Orvena::Viza::imageObjectId(20003), placed);
    PhotonServer asker;
    asker.connectToServer(QStringLiteral("Ask"));
    const auto askerUntil = [&](const std::function<bool()>& done) {
        return clock.until(done, {local, peer.get()}, {&asker}, 30000);
    };
    ASSERT_TRUE(askerUntil([&] { return asker.state() == PhotonServer::Connected; }));
    asker.joinRoom(peer->roomId(), false);
    ASSERT_TRUE(askerUntil([&] { return asker.state() == PhotonServer::Joined && peer->otherUserCount() == 2; }));
    int modelLinks = 0;
    int itemLinks = 0;
    QObject::connect(&asker, &PhotonServer::modelUrlReceived, [&] { ++modelLinks; });
    QObject::connect(&asker, &PhotonServer::itemUrlReceived, [&] { ++itemLinks; });
    // The model and the item uploaded, their links sent.
    asker.requestModelUrls(peerNo);
    ASSERT_TRUE(askerUntil([&] { return modelLinks == 1; }));
    asker.requestItemUrls(peerNo);
    ASSERT_TRUE(askerUntil([&] { return itemLinks == 1; }));

    QElapsedTimer since;
    since.start();
    for (int i = 0; i < 200; ++i)
        asker.requestModelUrls(peerNo);
    // Answered at once from the finished upload, after every request before it was handled.
    asker.requestItemUrls(peerNo);
    ASSERT_TRUE(askerUntil([&] { return itemLinks == 2; }));
    EXPECT_LE(modelLinks, 2 + since.elapsed() / 1000) << "a repeat answered as often as it came";
    // The repeats get their answer once the second is over.
    ASSERT_TRUE(askerUntil([&] { return modelLinks >= 2; }));
    asker.requestItemUrls(peerNo);
    ASSERT_TRUE(askerUntil([&] { return itemLinks == 3; }));
    EXPECT_LE(modelLinks, 2 + since.elapsed() / 1000);
    asker.leaveRoom();
    ASSERT_TRUE(askerUntil([&] { return asker.state() != PhotonServer::Leaving; }));
}

TEST_F(CollaborationShareTest, FailedTransfersCanBeAskedForAgain)
{
    // The first part stored fails: the upload fails and the next request uploads anew.
    ASSERT_NO_FATAL_FAILURE(meet({QStringLiteral("storage-fail-requests"), QStringLiteral("1")}));
    QSignalSpy uploadFailed(peer.get(), &CollaborationManager::uploadFailed);
    QSignalSpy downloadFailed(local, &CollaborationManager::downloadFailed);
    Scene* scene = core->currentScene() ? core->currentScene() : core->createScene();
    local->showUserModel(peerNo, false);
    ASSERT_TRUE(until([&] { return uploadFailed.size() == 1; }));
    EXPECT_EQ(uploadFailed[0][0].value<ModelError>(), ModelError::ModelServerError);
    EXPECT_FALSE(peer->shareModelUploader()->isUploading());
    // The requester hears of it: its row no longer waits for links that never come.
    ASSERT_TRUE(until([&] { return downloadFailed.size() == 1; }));
    EXPECT_EQ(downloadFailed[0][0].toInt(), peerNo);
    EXPECT_EQ(downloadFailed[0][1].value<ModelError>(), ModelError::ModelLogicError);
    EXPECT_FALSE(local->isUserBusy(0));

    // This time the first part fetched fails (the two stored ones and the failed upload's
    // second part come before it).
    ASSERT_TRUE(stub->set({{QStringLiteral("storage-fail-requests"), QStringLiteral("5")}}));
    local->showUserModel(peerNo, false);
    ASSERT_TRUE(until([&] { return downloadFailed.size() == 2; }));
    EXPECT_EQ(downloadFailed[1][1].value<ModelError>(), ModelError::ModelServerError);
    EXPECT_FALSE(local->isUserBusy(0)) << "frames flow again and the row can ask once more";
    EXPECT_FALSE(local->isUserModelDownloading(peerNo));

    ASSERT_TRUE(stub->set({{QStringLiteral("storage-fail-requests"), QString()}}));
    local->showUserModel(peerNo, false);
    ASSERT_TRUE(until([&] { return shownModels(scene).size() == 1; }));
    until([] { return false; }, 300);
    EXPECT_EQ(shownModels(scene).size(), 1) << "the model is shown once, not once per request";
    EXPECT_EQ(uploadFailed.size(), 1);
}

TEST_F(CollaborationShareTest, SharedItemsGoToEveryoneWithTheirMatrixAndRequestedOnesWithTheIdentity)
{
    ASSERT_NO_FATAL_FAILURE(meet());
    PhotonServer* room = local->findChild<PhotonServer*>();
    ASSERT_NE(room, nullptr);
    QList<QMatrix4x4> matrices;
    QObject::connect(room, &PhotonServer::itemUrlReceived,
                     [&](int, int, const QList<QUrl>&, const QMatrix4x4& m) { matrices << m; });
    const SceneObjectId item = Vexalo::Orvena::Viza::imageObjectId(20004);
    CaptureLog log;
    peer->shareFiles(QUrl::fromLocalFile(itemFile), item, placed);
    peer->shareFiles(QUrl::fromLocalFile(itemFile), item, QMatrix4x4());
    EXPECT_TRUE(log.has(QtWarningMsg, "Uploading..."));
    ASSERT_TRUE(until([&] { return matrices.size() == 1; }));
    EXPECT_EQ(matrices[0], placed) << "the first entry's matrix at completion";
    QMatrix4x4 later;
    later.scale(2.0f);
    peer->shareFiles(QUrl::fromLocalFile(itemFile), item, later);
    ASSERT_TRUE(until([&] { return matrices.size() == 2; }));
    EXPECT_EQ(matrices[1], later);
    ASSERT_TRUE(local->requestUserItems(peerNo));
    ASSERT_TRUE(until([&] { return matrices.size() == 3; }));
    EXPECT_EQ(matrices[2], QMatrix4x4());
    EXPECT_EQ(stored().size(), 2) << "one upload for all of them";

    // A known link is ignored until the item is forgotten.
    ASSERT_TRUE(until([&] { return local->receivedItemArchives(peerNo).size() == 1; }));
    peer->shareFiles(QUrl::fromLocalFile(itemFile), item, later);
    ASSERT_TRUE(until([&] { return log.has(QtDebugMsg, "item has already downloaded."); }));
    local->removeReceivedItem(peerNo, 20004);
    EXPECT_TRUE(local->receivedItemArchives(peerNo).isEmpty());
    peer->shareFiles(QUrl::fromLocalFile(itemFile), item, later);
    ASSERT_TRUE(until([&] { return local->receivedItemArchives(peerNo).size() == 1; }));

    // An item that leaves takes its parts from the storage.
    peer->unshareItem(item);
    ASSERT_TRUE(until([&] { return stored("DELETE").size() == 2; }));
    // An item file that cannot be packed starts no upload.
    QSignalSpy failed(peer.get(), &CollaborationManager::uploadFailed);
    peer->shareFiles(QUrl::fromLocalFile(home.filePath("gone.png")), Vexalo::Orvena::Viza::imageObjectId(20005), {});
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].value<ModelError>(), ModelError::ModelLogicError);
}

// An item that leaves the scene while its upload still runs is announced to nobody once the
// upload ends, and its parts leave the storage then.
TEST_F(CollaborationShareTest, AnItemThatLeavesDuringItsUploadIsAnnouncedToNobodyAndLeavesTheStorage)
{
    ASSERT_NO_FATAL_FAILURE(meet());
    PhotonServer* room = local->findChild<PhotonServer*>();
    ASSERT_NE(room, nullptr);
    int announced = 0;
    QObject::connect(room, &PhotonServer::itemUrlReceived, [&](int, int, const QList<QUrl>&, const QMatrix4x4&) {
        ++announced;
    });
    const SceneObjectId item = Vexalo::Orvena::Viza::imageObjectId(20006);
    peer->shareFiles(QUrl::fromLocalFile(itemFile), item, placed);
    peer->unshareItem(item);
    ASSERT_TRUE(until([&] { return stored("DELETE").size() == 2; })) << "the parts stay in the storage";
    EXPECT_EQ(stored().size(), 2);
    // What the peer sent when its upload ended is here before a frame it sends after.
    QSignalSpy frames(local, &CollaborationManager::frameDataReceived);
    Vexalo::Orvena::Photon::FrameData frame;
    frame.time = QDateTime::currentMSecsSinceEpoch();
    frame.type = 1;
    frame.floatChanges = QBitArray(78, true);
    frame.floatValues = QList<float>(78, 0.0f);
    ASSERT_TRUE(peer->sendFrameData(frame));
    ASSERT_TRUE(until([&] { return !frames.isEmpty(); }));
    EXPECT_EQ(announced, 0);
}

TEST_F(CollaborationShareTest, StartArgumentsAreCheckedBeforeAnythingChanges)
{
    struct Case
    {
        const char* name;
        std::function<void()> start;
        const char* text;
    };
    const QUrl resource(QStringLiteral("file::/models/a.model3.json"));
    const QUrl model = QUrl::fromLocalFile(modelFile);
    const QString room;
    const std::vector<Case> cases{
        {"camera not chosen", [&] { local->startCameraCollaboration(-1, "Aki", room, {}); },
         "Collaboration camera not selected"},
        {"phone not chosen", [&] { local->startMobileCollaboration(-1, "Aki", room, {}); },
         "Collaboration camera not selected"},
        {"camera with a resource", [&] { local->startCameraCollaboration(0, "Aki", room, resource); },
         "Invalid local file url!"},
        {"no model", [&] { local->startModelCollaboration({}, {}, "Aki", room); }, "Collaboration model not selected"},
        {"resource model", [&] { local->startModelCollaboration(resource, {}, "Aki", room); },
         "Invalid local file url!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.start();
            ADD_FAILURE() << "not refused";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
        EXPECT_TRUE(local->canStart());
        EXPECT_FALSE(local->isCameraSource() || local->isMobileSource() || local->isParameterSource());
        EXPECT_TRUE(local->shareModelUrl().isEmpty());
    }
    // A model session runs with its model as the share and a parameter source.
    local->startSession();
    local->startModelCollaboration(model, {}, QStringLiteral("Aki"), room);
    EXPECT_TRUE(local->isParameterSource());
    EXPECT_EQ(local->shareModelUrl(), model);
}

TEST_F(CollaborationShareTest, AFullSceneRefusesTheModelWhileANewWindowTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(meet());
    Scene* scene = core->currentScene() ? core->currentScene() : core->createScene();
    const QByteArray zip = collectModelFiles(QFileInfo(modelFile));
    while (scene->models().size() < 8)
        ASSERT_TRUE(scene->addCollaborationModel(zip, 99, QMatrix4x4()).has_value());
    QSignalSpy requested(local, &CollaborationManager::modelRequested);
    CaptureLog log;
    local->showUserModel(peerNo, false);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to add model!! Too many models!! 8"));
    EXPECT_EQ(requested.size(), 0);
    // A change notice of a user whose model was never asked for is ignored.
    ASSERT_TRUE(peer->findChild<PhotonServer*>()->notifyModelChanged());
    until([] { return false; }, 300);
    EXPECT_EQ(requested.size(), 0);

    const int scenesBefore = core->scenes().size();
    local->showUserModel(peerNo, true);
    ASSERT_TRUE(until([&] { return core->scenes().size() == scenesBefore + 1; }));
    EXPECT_EQ(shownModels(core->scenes().last()).size(), 1);
    EXPECT_EQ(requested.size(), 1);
}

TEST_F(CollaborationShareTest, LinksAndArchivesFromAPeerAreRefusedWithoutHarm)
{
    // The other participant is a bare room client that sends what a test gives it.
    PhotonServer other;
    other.connectToServer(QStringLiteral("Ren"));
    ASSERT_TRUE(clock.until([&] { return other.state() == PhotonServer::Connected; }, {local}, {&other}));
    other.createRandomRoom(true);
    ASSERT_TRUE(clock.until([&] { return other.state() == PhotonServer::Joined; }, {local}, {&other}));
    local->startSession();
    local->startCameraCollaboration(0, QStringLiteral("Aki"), other.roomName(), QUrl());
    ASSERT_TRUE(
        clock.until([&] { return local->otherUserCount() == 1 && other.otherUserCount() == 1; }, {local}, {&other}));
    peerNo = other.localPlayerNo();
    const QList<int> me{local->localUserNo()};
    const QString key = storageService().accessKey;
    const QUrl small = stub->storeObject(QStringLiteral("room"), QStringLiteral("small_1_0"), "abc", key);
    const QUrl big =
        stub->storeObject(QStringLiteral("room"), QStringLiteral("big_1_0"), QByteArray(5000001, 'x'), key);
    QList<QUrl> many;
    for (int i = 0; i < 22; ++i)
        many << small;
    const QUrl elsewhere(QStringLiteral("http://127.0.0.2:1/objects/room/small_1_0"));

    struct Case
    {
        const char* name;
        QList<QUrl> urls;
        ModelError error;
    };
    const std::vector<Case> cases{
        {"22 links", many, ModelError::ModelServerError},
        {"a part over 5,000,000 bytes", {small, big}, ModelError::ModelServerError},
        // The room client refuses a list with a foreign link: it arrives empty.
        {"a link to another host", {elsewhere}, ModelError::ModelLogicError},
        {"a storage link beside one to another host", {small, elsewhere}, ModelError::ModelLogicError},
    };
    QSignalSpy failed(local, &CollaborationManager::downloadFailed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failed.clear();
        local->requestModel(peerNo);
        ASSERT_TRUE(local->isUserBusy(0));
        ASSERT_TRUE(other.sendModelUrls(-1, c.urls, me, QMatrix4x4()));
        ASSERT_TRUE(clock.until([&] { return failed.size() > 0; }, {local}, {&other}));
        clock.until([] { return false; }, {local}, {&other}, 200);
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed[0][0].toInt(), peerNo);
        EXPECT_EQ(failed[0][1].value<ModelError>(), c.error);
        EXPECT_FALSE(local->isUserBusy(0));
        EXPECT_FALSE(local->isUserModelDownloading(peerNo));
    }

    // Bytes that are no archive are a failed load, and the session goes on.
    const QUrl damaged =
        stub->storeObject(QStringLiteral("room"), QStringLiteral("damaged_1_0"), "not an archive", key);
    Scene* scene = core->currentScene() ? core->currentScene() : core->createScene();
    QSignalSpy sceneFailed(core.get(), &VizaCore::collaborationSceneFailed);
    CaptureLog log;
    local->showUserModel(peerNo, false);
    ASSERT_TRUE(other.sendModelUrls(-1, {damaged}, me, QMatrix4x4()));
    ASSERT_TRUE(clock.until([&] { return sceneFailed.size() > 0; }, {local}, {&other}));
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to load received collaboration model!!"));
    EXPECT_TRUE(shownModels(scene).isEmpty());
    EXPECT_TRUE(local->isCollaborating());

    // The other changes its model to one with an entry that leaves its folder: the loader skips
    // that entry, nothing is written outside, and the model shows from the kept archive.
    std::vector<ArchiveFixtures::RawEntry> entries;
    const QDir folder = QFileInfo(modelFile).dir();
    QDirIterator files(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        entries.emplace_back(folder.relativeFilePath(file.fileName()).toStdString(), file.readAll().toStdString());
    }
    entries.emplace_back("../escape.txt", "out");
    const QUrl hostile = stub->storeObject(QStringLiteral("room"), QStringLiteral("hostile_1_0"),
                                           ArchiveFixtures::makeArchive(entries), key);
    ASSERT_FALSE(hostile.isEmpty());
    QSignalSpy received(local, &CollaborationManager::vexaloModelReceived);
    ASSERT_TRUE(other.notifyModelChanged());
    ASSERT_TRUE(clock.until([&] { return local->isUserBusy(0); }, {local}, {&other})) << "asked again";
    ASSERT_TRUE(other.sendModelUrls(-1, {hostile}, me, QMatrix4x4()));
    ASSERT_TRUE(clock.until([&] { return received.size() == 1; }, {local}, {&other}));
    local->showUserModel(peerNo, false);
    EXPECT_EQ(shownModels(scene).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath("escape.txt")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("../escape.txt")));
}

} // namespace

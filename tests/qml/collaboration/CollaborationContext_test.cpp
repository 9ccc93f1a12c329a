// The collaboration context and its two lists over a live core, scripted cameras, test phones
// and the real room server: the start checks and their message boxes, the sessions of the
// reports, the models that can be sent, and the source and user rows.
#include <linux/videodev2.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "online/rooms/PhotonServer.h"
#include "online/rooms/RoomService.h"
#include "qml/collaboration/CollaborationContext.h"
#include "qml/collaboration/CollaborationSourceList.h"
#include "qml/collaboration/CollaborationUserList.h"
#include "qtex/Dialogs.h"
#include "support/RoomServer.h"
#include "tracking/capture/FakeCameras.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/MobileTestSupport.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::CollaborationContext;
using Viza::Qml::CollaborationSourceList;
using Viza::Qml::CollaborationUserList;
using StartError = CollaborationManager::StartError;
using FinishReason = CollaborationManager::FinishReason;

std::mutex logMutex;
QStringList logLines;

void recordLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const std::lock_guard lock(logMutex);
    logLines.append(message);
}

class CollaborationContextTest : public FullCoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toLocal8Bit());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), QDir(home.path()).filePath("Nori"));
        ASSERT_TRUE(RoomServer::shared().isRunning());
        Photon::roomService().nameServer = RoomServer::shared().address();
        FullCoreTest::SetUp();
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request.title + ": " + request.text);
            return QMessageBox::Ok;
        });
        scene = core->createScene();
        core->setCurrentSceneId(scene->id());
        context = std::make_unique<CollaborationContext>(core.get());
        {
            const std::lock_guard lock(logMutex);
            logLines.clear();
        }
        previousHandler = qInstallMessageHandler(recordLog);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        if (CollaborationManager* room = core ? core->collaborationManager() : nullptr)
            room->forceDisconnect();
        context.reset();
        for (auto& client : clients)
            client->disconnectFromServer();
        clients.clear();
        QtEx::setMessageBoxPresenter(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FullCoreTest::TearDown();
        qputenv("HOME", previousHome);
    }

    static bool logged(const QString& text)
    {
        const std::lock_guard lock(logMutex);
        return std::any_of(logLines.cbegin(), logLines.cend(), [&](const QString& line) { return line.contains(text); });
    }
    void addCameras(int count)
    {
        for (int i = 0; i < count; ++i)
            cameras.backend->addDevice(
                script("cam-" + std::to_string(i), {caps(V4L2_PIX_FMT_RGB24, 640, 480)}, false));
    }
    Testing::TestConnection* addPhone(const QString& address, const QString& name = QString())
    {
        MobileManager* phones = core->mobileManager();
        auto* phone = new Testing::TestConnection(address, 0, phones);
        phones->bindConnection(phone);
        phones->addActiveConnection(phone);
        if (!name.isEmpty())
            phone->handleMessage(Testing::phoneMessage("UserName", {QVariant(name)}, 1, 1));
        return phone;
    }
    Model* addModel()
    {
        auto added = scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori/Nori.model3.json")));
        EXPECT_TRUE(added.has_value());
        return added.has_value() ? *added : nullptr;
    }
    CollaborationManager* room() const { return core->collaborationManager(); }
    bool until(const std::function<bool()>& done, int ms = 20000)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < ms) {
            for (auto& client : clients)
                client->update();
            QTest::qWait(10);
        }
        return done();
    }
    // Boxes open once the event loop runs again, never inside the call that reported the error:
    // false when none has opened in time. Calls queued beside the first box have run as well.
    bool boxOpened()
    {
        if (!until([&] { return !boxes.isEmpty(); }))
            return false;
        QCoreApplication::processEvents();
        return true;
    }
    // Enters a new room through the context, tracking camera 0.
    QString enterRoom(const QString& name = QStringLiteral("Nori"))
    {
        room()->startSession();
        if (!context->startCollaboration(QString(), name, 0, -1))
            return QString();
        if (!until([&] { return context->collaborating(); }))
            return QString();
        return context->roomId();
    }
    bool join(const QString& name, const QString& id)
    {
        clients.push_back(std::make_unique<Photon::PhotonServer>());
        Photon::PhotonServer& client = *clients.back();
        client.connectToServer(name);
        if (!until([&] { return client.state() == Photon::PhotonServer::Connected; }))
            return false;
        client.joinRoom(id, false);
        return until([&] { return client.state() == Photon::PhotonServer::Joined; });
    }

    QTemporaryDir home;
    QByteArray previousHome = qgetenv("HOME");
    FakeCameras cameras;
    QStringList boxes;
    Scene* scene = nullptr;
    std::unique_ptr<CollaborationContext> context;
    std::vector<std::unique_ptr<Photon::PhotonServer>> clients;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(CollaborationContextTest, TheListsAreTheContextsChildren)
{
    ASSERT_TRUE(context->userList());
    ASSERT_TRUE(context->sourceList());
    EXPECT_EQ(context->userList()->parent(), context.get());
    EXPECT_EQ(context->sourceList()->objectName(), "Collaboration Source List");
    EXPECT_EQ(context->userList()->objectName(), "Collaboration User List");
    EXPECT_EQ(context->regionList().size(), 17);
    EXPECT_EQ(context->regionList().first(), "eu");
    EXPECT_TRUE(context->regionList().contains("jp"));
}

TEST_F(CollaborationContextTest, InputMistakesAreRefusedWithTheirBoxBeforeAnythingIsStored)
{
    addCameras(1);
    core->settings()->setDefaultUserName(QStringLiteral("Before"));
    core->settings()->setSendSourceIndex(-1);
    struct Case
    {
        QString room;
        QString name;
        int source;
        int model;
        QString box;
    };
    // No source and no model is refused before the name is looked at.
    const QList<Case> cases{
        {QString(), QString(), -1, -1, "Error: [C901] カメラが選択されていません"},
        {QString(), QString(17, u'a'), 0, -1, "Error: [C902] ユーザー名が不正です"},
        {QString(), QString(), 0, -1, "Error: [C902] ユーザー名が不正です"},
        {QStringLiteral("abc"), QStringLiteral("Nori"), 0, -1, "Error: [C903] ルームIDが不正です"},
        {QStringLiteral("abcdefghijk-"), QStringLiteral("Nori"), 0, -1, "Error: [C903] ルームIDが不正です"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        EXPECT_FALSE(context->startCollaboration(c.room, c.name, c.source, c.model)) << c.box.toStdString();
        EXPECT_TRUE(boxes.isEmpty());
        ASSERT_TRUE(boxOpened()) << c.box.toStdString();
        EXPECT_EQ(boxes, QStringList{c.box});
        EXPECT_EQ(core->settings()->defaultUserName(), "Before");
        EXPECT_EQ(core->settings()->sendSourceIndex(), -1);
        EXPECT_FALSE(room()->isCameraSource());
    }

    // A model the target scene does not hold is refused without a box.
    boxes.clear();
    EXPECT_FALSE(context->startCollaboration(QString(), QStringLiteral("Nori"), -1, 19999));
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(logged("Model not found!! 19999"));
}

TEST_F(CollaborationContextTest, ACameraSessionCreatesARoomWithoutAModel)
{
    addCameras(1);
    const int session = room()->startSession();
    QSignalSpy started(context.get(), &CollaborationContext::started);
    QSignalSpy roomIds(context.get(), &CollaborationContext::roomIdChanged);
    QSignalSpy names(context.get(), &CollaborationContext::userNameSettingChanged);
    const QString name(16, u'n');
    ASSERT_TRUE(context->startCollaboration(QString(), name, 0, -1));
    EXPECT_TRUE(logged("Invalid model index"));
    EXPECT_TRUE(room()->isCameraSource());
    EXPECT_EQ(core->settings()->defaultUserName(), name);
    EXPECT_EQ(context->userNameSetting(), name);
    EXPECT_EQ(names.count(), 1);
    EXPECT_EQ(core->settings()->sendSourceIndex(), 0);

    ASSERT_TRUE(until([&] { return started.count() == 1; }));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(started.first().first().toInt(), session);
    ASSERT_GE(roomIds.count(), 1);
    EXPECT_EQ(roomIds.last().first().toString(), context->roomId());
    EXPECT_TRUE(CollaborationManager::isValidRoomId(context->roomId()));
    EXPECT_TRUE(context->collaborating());
    EXPECT_EQ(context->localName(), name);

    // A second start while this one runs is turned down by the room client.
    boxes.clear();
    EXPECT_FALSE(context->startCollaboration(QString(), name, 0, -1));
    ASSERT_TRUE(boxOpened());
    EXPECT_EQ(boxes, QStringList{"Error: [C900] 入室に失敗しました"});
    EXPECT_TRUE(logged("Failed to start collaboration!!"));
}

TEST_F(CollaborationContextTest, AnIdWithBlanksIsJoinedTrimmedAndAMissingRoomIsReportedOnce)
{
    addCameras(1);
    room()->startSession();
    const QList<QSignalSpy*> others{
        new QSignalSpy(context.get(), &CollaborationContext::startFailed),
        new QSignalSpy(context.get(), &CollaborationContext::startFailedToNoServer),
        new QSignalSpy(context.get(), &CollaborationContext::startFailedToMaxRoomUser),
        new QSignalSpy(context.get(), &CollaborationContext::startFailedToJoin),
        new QSignalSpy(context.get(), &CollaborationContext::startFailedToCreate),
        new QSignalSpy(context.get(), &CollaborationContext::startFailedToRoom),
        new QSignalSpy(context.get(), &CollaborationContext::startFailedToMaxServerUser),
        new QSignalSpy(context.get(), &CollaborationContext::startFailedToRoomIdExists),
        new QSignalSpy(context.get(), &CollaborationContext::started),
    };
    QSignalSpy missing(context.get(), &CollaborationContext::startFailedToRoomIdNotExists);
    ASSERT_TRUE(context->startCollaboration(QStringLiteral("  NoSuchRoom42 \t"), QStringLiteral("Nori"), 0, -1));
    ASSERT_TRUE(until([&] { return missing.count() > 0; }));
    QTest::qWait(200);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(missing.count(), 1);
    for (QSignalSpy* spy : others) {
        EXPECT_EQ(spy->count(), 0) << spy->signal().constData();
        delete spy;
    }
}

TEST_F(CollaborationContextTest, SourceIndexesNameCamerasFirstThenPhones)
{
    addCameras(2);
    addPhone(QStringLiteral("10.0.0.7"));
    // Index 2 of two cameras is the first phone.
    ASSERT_TRUE(context->startCollaboration(QString(), QStringLiteral("Nori"), 2, -1));
    EXPECT_TRUE(room()->isMobileSource());
    EXPECT_EQ(core->settings()->sendSourceIndex(), 2);

    QSignalSpy indexChanged(context.get(), &CollaborationContext::sourceIndexChanged);
    struct Case
    {
        int index;
        bool camera;
        bool phone;
    };
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{0, true, false}}) {
        context->setSourceIndex(c.index);
        EXPECT_EQ(room()->isCameraSource(), c.camera) << c.index;
        EXPECT_EQ(room()->isMobileSource(), c.phone) << c.index;
        EXPECT_EQ(context->sourceIndex(), c.index);
        ASSERT_FALSE(indexChanged.isEmpty());
        EXPECT_EQ(indexChanged.last().first().toInt(), c.index);
    }
}

TEST_F(CollaborationContextTest, StartFailuresOfTheCurrentSessionBecomeOneSignalEach)
{
    const SessionId current = room()->startSession();
    const std::vector<std::pair<StartError, const char*>> table{
        {StartError::PhotonUnknownStartError, "startFailed"},
        {StartError::PhotonStartJoinRoomError, "startFailedToJoin"},
        {StartError::PhotonStartCreateRoomError, "startFailedToCreate"},
        {StartError::PhotonStartRoomError, "startFailedToRoom"},
        {StartError::ServerConnectionError, "startFailedToNoServer"},
        {StartError::MaxRoomUserError, "startFailedToMaxRoomUser"},
        {StartError::MaxServerUserError, "startFailedToMaxServerUser"},
        {StartError::RoomIdAlreadyExistsError, "startFailedToRoomIdExists"},
        {StartError::RoomIdDoesNotExistError, "startFailedToRoomIdNotExists"},
    };
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject* meta = context->metaObject();
    for (const auto& entry : table) {
        const char* name = entry.second;
        const int index = meta->indexOfSignal(QByteArray(name) + "(int)");
        ASSERT_GE(index, 0) << name;
        const QByteArray signal = QByteArray("2") + meta->method(index).methodSignature();
        spies[name] = std::make_unique<QSignalSpy>(context.get(), signal.constData());
    }
    for (const auto& [error, name] : table) {
        for (auto& [_, spy] : spies)
            spy->clear();
        emit room()->startFailed(current - 1, error);
        for (auto& [other, spy] : spies)
            EXPECT_EQ(spy->count(), 0) << "an old session's " << name;
        emit room()->startFailed(current, error);
        for (auto& [other, spy] : spies)
            EXPECT_EQ(spy->count(), other == name ? 1 : 0) << name << " reached " << other.constData();
    }
    EXPECT_TRUE(logged("Session not match:"));

    // A start of an old session still names its room.
    QSignalSpy started(context.get(), &CollaborationContext::started);
    QSignalSpy roomIds(context.get(), &CollaborationContext::roomIdChanged);
    emit room()->started(current - 1, QStringLiteral("OldRoom12345"));
    EXPECT_EQ(started.count(), 0);
    ASSERT_EQ(roomIds.count(), 1);
    EXPECT_EQ(roomIds.first().first().toString(), "OldRoom12345");
    EXPECT_TRUE(logged("Session not match: onStarted"));
}

TEST_F(CollaborationContextTest, FinishReasonsOfOldSessionsPassOnlyWhenTheUserOrTheProgramEndedThem)
{
    const SessionId current = room()->startSession();
    struct Case
    {
        FinishReason reason;
        SessionId session;
        const char* signal;
    };
    const QList<Case> cases{
        {FinishReason::UserOperated, current - 1, "disconnected"},
        {FinishReason::ResetForInvalidState, current - 1, "disconnectedForReset"},
        {FinishReason::DeveloperOperated, current - 1, "disconnectedForDeveloper"},
        {FinishReason::UnknownFinishReason, current - 1, nullptr},
        {FinishReason::AutoFinishForMaxUser, current - 1, nullptr},
        {FinishReason::UnknownFinishReason, current, "disconnectedUnexpectedly"},
        {FinishReason::AutoFinishForMaxUser, current, "disconnectedUnexpectedly"},
        {FinishReason::UserOperated, current, "disconnected"},
    };
    QSignalSpy plain(context.get(), &CollaborationContext::disconnected);
    QSignalSpy reset(context.get(), &CollaborationContext::disconnectedForReset);
    QSignalSpy developer(context.get(), &CollaborationContext::disconnectedForDeveloper);
    QSignalSpy unexpected(context.get(), &CollaborationContext::disconnectedUnexpectedly);
    const std::vector<std::pair<const char*, QSignalSpy*>> spies{
        {"disconnected", &plain}, {"disconnectedForReset", &reset}, {"disconnectedForDeveloper", &developer},
        {"disconnectedUnexpectedly", &unexpected}};
    for (const Case& c : cases) {
        for (auto& [_, spy] : spies)
            spy->clear();
        emit room()->finished(c.session, c.reason);
        for (auto& [name, spy] : spies) {
            const bool expected = c.signal && QByteArray(c.signal) == name;
            EXPECT_EQ(spy->count(), expected ? 1 : 0) << int(c.reason) << " " << c.session << " " << name;
            if (expected) {
                EXPECT_EQ(spy->first().first().toInt(), c.session);
            }
        }
    }
}

TEST_F(CollaborationContextTest, ATimeOutShowsItsBoxWhateverTheSession)
{
    const SessionId current = room()->startSession();
    for (SessionId session : {current, current - 1, SessionId(-1)}) {
        boxes.clear();
        emit room()->updateFailed(session, CollaborationManager::UpdateError::PhotonTimeOutError);
        EXPECT_TRUE(boxes.isEmpty()) << "no box inside the reporting call";
        ASSERT_TRUE(boxOpened()) << session;
        EXPECT_EQ(boxes, QStringList{"Error: [C300] ネットワークが不安定のため切断されました。続けるには再接続してください。"})
            << session;
    }
}

// Errors in a burst show the first one's box, once; the others are only logged. With that box
// closed, the next error has a box of its own again.
TEST_F(CollaborationContextTest, ABurstOfErrorsShowsOneBox)
{
    const SessionId current = room()->startSession();
    emit room()->updateFailed(current, CollaborationManager::UpdateError::PhotonTimeOutError);
    EXPECT_FALSE(context->startCollaboration(QString(), QString(), -1, -1));
    emit room()->updateFailed(current, CollaborationManager::UpdateError::PhotonTimeOutError);
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_TRUE(boxOpened());
    EXPECT_EQ(boxes, QStringList{"Error: [C300] ネットワークが不安定のため切断されました。続けるには再接続してください。"});
    EXPECT_TRUE(logged("[C901]"));

    boxes.clear();
    EXPECT_FALSE(context->startCollaboration(QStringLiteral("abc"), QStringLiteral("Nori"), 0, -1));
    ASSERT_TRUE(boxOpened());
    EXPECT_EQ(boxes, QStringList{"Error: [C903] ルームIDが不正です"});
}

TEST_F(CollaborationContextTest, TheTargetSceneIdIsStoredOnceAndNegativeMeansNone)
{
    QSignalSpy listChanged(context.get(), &CollaborationContext::sendModelListChanged);
    QSignalSpy indexChanged(context.get(), &CollaborationContext::sendModelIndexChanged);
    context->setTargetSceneId(int(scene->id()));
    EXPECT_EQ(listChanged.count(), 1);
    EXPECT_EQ(indexChanged.count(), 1);
    context->setTargetSceneId(-5);
    EXPECT_EQ(listChanged.count(), 2);
    context->setTargetSceneId(-1);
    EXPECT_EQ(listChanged.count(), 2) << "-5 was stored as -1";
    EXPECT_EQ(indexChanged.count(), 2);
}

TEST_F(CollaborationContextTest, SendModelsAreTheTargetScenesOwnModels)
{
    context->setTargetSceneId(int(scene->id()));
    EXPECT_TRUE(context->sendModelList().isEmpty());
    EXPECT_EQ(context->sendModelIndex(), -1);
    EXPECT_EQ(context->sendModelId(), -1);

    QSignalSpy listChanged(context.get(), &CollaborationContext::sendModelListChanged);
    Model* first = addModel();
    Model* second = addModel();
    Model* third = addModel();
    ASSERT_TRUE(first && second && third);
    EXPECT_GE(listChanged.count(), 3) << "every added model refreshes the list";
    ASSERT_EQ(context->sendModelList().size(), 3);
    EXPECT_FALSE(context->sendModelList().first().isEmpty());

    scene->setCurrentModel(second);
    EXPECT_EQ(context->sendModelId(), int(second->id())) << "no choice: the scene's current model";
    struct Case
    {
        int written;
        Model* selected;
    };
    // An index outside the candidates clears the choice, and the current model is taken again.
    for (const Case& c : {Case{2, third}, Case{0, first}, Case{7, second}, Case{2, third}, Case{-1, second}}) {
        context->setSendModelIndex(c.written);
        EXPECT_EQ(context->sendModelId(), int(c.selected->id())) << c.written;
        EXPECT_EQ(context->sendModelIndex(), scene->modelIds().indexOf(c.selected->id())) << c.written;
    }

    // Opening the join window forgets the last choice.
    context->setSendModelIndex(0);
    context->setJoinUiShowing(true);
    EXPECT_EQ(context->sendModelId(), int(second->id()));

    // Another user's model is not this user's to send.
    third->setupCollaborationModel(7, QMatrix4x4());
    EXPECT_EQ(context->sendModelList().size(), 2);

    // Another scene as the target offers its own models; an unknown id falls back to the current scene.
    Scene* other = core->createScene();
    core->setCurrentSceneId(scene->id());
    context->setTargetSceneId(int(other->id()));
    EXPECT_TRUE(context->sendModelList().isEmpty());
    context->setTargetSceneId(9999);
    EXPECT_EQ(context->sendModelList().size(), 2);
}

TEST_F(CollaborationContextTest, TheSourceListHasCamerasThenPhones)
{
    auto* list = qobject_cast<CollaborationSourceList*>(context->sourceList());
    ASSERT_TRUE(list);
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    addCameras(2);
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->get(1), (QVariantMap{{"name", "cam-1 device"}, {"isMobile", false}}));
    EXPECT_EQ(list->data(list->index(0), Qt::DisplayRole).toString(), "cam-0 device");

    QSignalSpy reset(list, &QAbstractItemModel::modelReset);
    addPhone(QStringLiteral("10.0.0.7"));
    addPhone(QStringLiteral("usb-2"), QStringLiteral("Kaede's phone"));
    EXPECT_GE(reset.count(), 2);
    struct Row
    {
        int row;
        QString name;
        bool mobile;
    };
    // A phone without a name goes by its address.
    for (const Row& r : {Row{0, "cam-0 device", false}, Row{2, "Mobile 10.0.0.7", true},
                         Row{3, "Mobile Kaede's phone", true}}) {
        EXPECT_EQ(list->data(list->index(r.row), int(CollaborationSourceList::Role::name)).toString(), r.name);
        EXPECT_EQ(list->data(list->index(r.row), int(CollaborationSourceList::Role::isMobile)).toBool(), r.mobile);
    }
    EXPECT_EQ(list->rowCount(), 4);

    const QVariantMap outside = list->get(5);
    EXPECT_EQ(outside.keys(), (QStringList{"isMobile", "name"}));
    for (const QVariant& value : outside)
        EXPECT_FALSE(value.isValid());
    EXPECT_FALSE(list->data(list->index(0), Qt::UserRole + 7).isValid());
    EXPECT_EQ(list->roleNames().value(Qt::UserRole), "name");
}

TEST_F(CollaborationContextTest, UserRowsFollowTheRoomAndWriteOnlyAChangedLock)
{
    addCameras(1);
    const QString id = enterRoom();
    ASSERT_FALSE(id.isEmpty());
    auto* list = qobject_cast<CollaborationUserList*>(context->userList());
    ASSERT_TRUE(list);
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(list->rowCount(), 0);

    QSignalSpy localChanged(context.get(), &CollaborationContext::localNameChanged);
    // A user who comes or goes inserts or removes that row alone: the other rows, and the
    // view's items for them, stay.
    QSignalSpy resets(list, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
    for (const char* name : {"Aoi", "Ren", "Mio"})
        ASSERT_TRUE(join(QString::fromLatin1(name), id)) << name;
    ASSERT_TRUE(until([&] { return list->rowCount() == 3; }));
    EXPECT_GE(localChanged.count(), 1);
    ASSERT_EQ(inserted.count(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(inserted[row].at(1).toInt(), row);
        EXPECT_EQ(inserted[row].at(2).toInt(), row);
    }
    const int lock = int(CollaborationUserList::Role::transformLock);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex at = list->index(row);
        EXPECT_EQ(list->data(at, int(CollaborationUserList::Role::name)).toString(), room()->userName(row));
        EXPECT_EQ(list->data(at, Qt::DisplayRole).toString(), room()->userName(row));
        EXPECT_EQ(list->data(at, int(CollaborationUserList::Role::no)).toInt(), clients[row]->localPlayerNo());
        EXPECT_FALSE(list->data(at, int(CollaborationUserList::Role::shareModel)).toBool());
        EXPECT_FALSE(list->data(at, int(CollaborationUserList::Role::busy)).toBool());
        EXPECT_FLOAT_EQ(list->data(at, int(CollaborationUserList::Role::progress)).toFloat(), 0.0f);
        EXPECT_FALSE(list->data(at, lock).toBool());
    }
    EXPECT_FALSE(list->data(QModelIndex(), lock).isValid());

    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(list->setData(list->index(1), false, lock)) << "unchanged";
    EXPECT_FALSE(list->setData(QModelIndex(), true, lock));
    EXPECT_FALSE(list->setData(list->index(1), QVariant(), lock));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(list->setData(list->index(1), true, lock));
    EXPECT_TRUE(room()->transformLock(1));
    ASSERT_GE(changed.count(), 1);
    for (const QList<QVariant>& change : changed) {
        EXPECT_EQ(change.at(0).value<QModelIndex>().row(), 1);
        EXPECT_EQ(change.at(2).value<QList<int>>(), QList<int>{lock});
    }

    // A lock the manager changes refreshes that row alone.
    changed.clear();
    room()->setTransformLock(2, true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(changed.first().at(1).value<QModelIndex>().row(), 2);
    EXPECT_EQ(changed.first().at(2).value<QList<int>>(), QList<int>{lock});
    EXPECT_TRUE(list->data(list->index(2), lock).toBool());

    // A download's step changes its user's row alone.
    changed.clear();
    room()->requestModel(clients[1]->localPlayerNo());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed.first().at(1).value<QModelIndex>().row(), 1);

    // A user who leaves leaves the list, and the rows after it move up.
    const int renNo = clients[1]->localPlayerNo();
    const int mioNo = clients[2]->localPlayerNo();
    clients[0]->leaveRoom();
    ASSERT_TRUE(until([&] { return list->rowCount() == 2; }));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 0);
    EXPECT_EQ(list->data(list->index(0), int(CollaborationUserList::Role::no)).toInt(), renNo);
    EXPECT_EQ(list->data(list->index(1), int(CollaborationUserList::Role::no)).toInt(), mioNo);
    EXPECT_TRUE(list->data(list->index(1), lock).toBool()) << "Mio's lock moves with its row";
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(resets.count(), 0);
}

// A row waits under its progress bar while the model is asked for; a transfer that fails gives
// the row its buttons back, so that the user can ask again.
TEST_F(CollaborationContextTest, ARowWaitingForAModelThatFailsOffersItsButtonsAgain)
{
    addCameras(1);
    const QString id = enterRoom();
    ASSERT_FALSE(id.isEmpty());
    auto* list = qobject_cast<CollaborationUserList*>(context->userList());
    ASSERT_TRUE(list);
    ASSERT_TRUE(join(QStringLiteral("Ren"), id));
    ASSERT_TRUE(until([&] { return list->rowCount() == 1; }));
    const int busy = int(CollaborationUserList::Role::busy);

    room()->requestModel(clients[0]->localPlayerNo());
    EXPECT_TRUE(list->data(list->index(0), busy).toBool());
    QSignalSpy failed(room(), &CollaborationManager::downloadFailed);
    // The view reads a row again only when the list tells it the row changed.
    bool shownBusy = true;
    const auto reread = [&] { shownBusy = list->data(list->index(0), busy).toBool(); };
    QObject watching;  // goes before what the reaction refers to
    QObject::connect(list, &QAbstractItemModel::modelReset, &watching, reread);
    QObject::connect(list, &QAbstractItemModel::dataChanged, &watching, reread);
    // The sharer's upload failed: a list without links.
    ASSERT_TRUE(clients[0]->sendModelUrls(-1, {}, {room()->localUserNo()}, QMatrix4x4()));
    ASSERT_TRUE(until([&] { return failed.count() == 1; }));
    EXPECT_FALSE(list->data(list->index(0), busy).toBool());
    EXPECT_FALSE(shownBusy) << "the row still shows its progress bar";
}

} // namespace

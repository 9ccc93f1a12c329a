#include <functional>
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimerEvent>
#include <gtest/gtest.h>

#include "RoomClock.h"
#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/Parameter.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/collaboration/VexaloData.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/rooms/CollaborationManager.h"
#include "online/rooms/NetworkUpdater.h"
#include "online/rooms/PhotonServer.h"
#include "online/rooms/RoomService.h"
#include "support/CaptureLog.h"
#include "support/CopyFolder.h"
#include "support/RoomServer.h"

// Texts in failures as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Vexalo::Orvena::ModelUploader::FileApiManager;
using Vexalo::Orvena::Photon::FrameData;
using Vexalo::Orvena::Photon::PhotonServer;
using Vexalo::Orvena::Photon::roomService;
using Vexalo::Orvena::Viza::CollaborationManager;
using Vexalo::Orvena::Viza::CollaborationReceiveSource;
using Vexalo::Orvena::Viza::NetworkUpdater;
using Vexalo::Orvena::Viza::SessionId;
using FinishReason = CollaborationManager::FinishReason;

template <class Enum>
QString key(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value)));
}

// A manager whose start a test calls itself, without a send source.
struct Manager : CollaborationManager
{
    using CollaborationManager::CollaborationManager;
    using CollaborationManager::startNetwork;

    // The session signals in order, as "name(session,value)".
    QStringList seen;

    void record()
    {
        connect(this, &CollaborationManager::started, this,
                [this](SessionId s, const QString&) { seen << QStringLiteral("started(%1)").arg(s); });
        connect(this, &CollaborationManager::startFailed, this,
                [this](SessionId s, StartError e) { seen << QStringLiteral("startFailed(%1,%2)").arg(s).arg(key(e)); });
        connect(this, &CollaborationManager::finished, this,
                [this](SessionId s, FinishReason r) { seen << QStringLiteral("finished(%1,%2)").arg(s).arg(key(r)); });
        connect(this, &CollaborationManager::updateFailed, this, [this](SessionId s, UpdateError e) {
            seen << QStringLiteral("updateFailed(%1,%2)").arg(s).arg(key(e));
        });
        connect(this, &CollaborationManager::collaboratingChanged, this,
                [this](bool on) { seen << QStringLiteral("collaboratingChanged(%1)").arg(on); });
    }
    bool has(const QString& line) const { return seen.contains(line); }
};

class CollaborationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RoomServer::shared().isRunning());
        useServer(RoomServer::shared());
    }
    static void useServer(const RoomServer& server) { roomService().nameServer = server.address(); }

    // A plain room client of the test in a room of its own, under a name of its own.
    void openRoom(PhotonServer& client, const QString& name, CollaborationManager& manager)
    {
        client.connectToServer(name);
        ASSERT_TRUE(clock.until([&] { return client.state() == PhotonServer::Connected; }, {&manager}, {&client}));
        client.createRandomRoom(false);
        ASSERT_TRUE(clock.until([&] { return client.state() == PhotonServer::Joined; }, {&manager}, {&client}));
    }
    bool ended(const Manager& manager) const
    {
        for (const QString& line : manager.seen) {
            if (line.startsWith(QLatin1String("finished")))
                return true;
        }
        return false;
    }

    Clock clock;
};

TEST_F(CollaborationManagerTest, SessionNumbersRunFromOneAcrossManagersAndSignalsCarryTheCurrent)
{
    RoomServer refusing({QStringLiteral("--refuse"), QStringLiteral("1023")});
    ASSERT_TRUE(refusing.isRunning());
    useServer(refusing);
    Manager first(nullptr, nullptr);
    first.record();
    EXPECT_EQ(first.sessionId(), -1);
    // Before any number is drawn, signals carry -1.
    first.startNetwork(QStringLiteral("Aki"), {}, {});
    ASSERT_TRUE(clock.until([&] { return first.seen.size() >= 3; }, {&first}));
    EXPECT_TRUE(first.has(QStringLiteral("startFailed(-1,ServerConnectionError)")))
        << first.seen.join(u' ').toStdString();

    EXPECT_EQ(first.startSession(), 1);
    EXPECT_EQ(first.startSession(), 2);
    EXPECT_EQ(first.sessionId(), 2);
    Manager second(nullptr, nullptr);
    EXPECT_EQ(second.sessionId(), -1);
    EXPECT_EQ(second.startSession(), 3);
    EXPECT_EQ(first.sessionId(), 2);
}

// One start path a row: the room asked for, the server's refusal, and what the manager reports
// in order. Every start ends in started, startFailed or finished.
struct StartCase
{
    const char* name;
    const char* refuse; // the server's connect refusal, or nullptr
    QString room;       // "new" for none, "missing" for an id nobody made
    QStringList expected;
    const char* warning;
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartPaths : public CollaborationManagerTest, public ::testing::WithParamInterface<StartCase>
{};

TEST_P(StartPaths, EndInTheirReportsInOrder)
{
    const StartCase& c = GetParam();
    std::unique_ptr<RoomServer> own;
    if (c.refuse) {
        own = std::make_unique<RoomServer>(QStringList{QStringLiteral("--refuse"), QString::fromLatin1(c.refuse)});
        ASSERT_TRUE(own->isRunning());
        useServer(*own);
    }
    Manager manager(nullptr, nullptr);
    manager.record();
    const SessionId session = manager.startSession();
    QString room = c.room;
    if (room == QLatin1String("new"))
        room.clear();
    else if (room == QLatin1String("missing"))
        room = PhotonServer::generateRoomName();
    CaptureLog log;
    manager.startNetwork(QStringLiteral("Aki"), room, {});
    const QString started = QStringLiteral("started(%1)").arg(session);
    ASSERT_TRUE(clock.until(
        [&] { return (manager.seen.size() >= c.expected.size() && ended(manager)) || manager.has(started); },
        {&manager}))
        << manager.seen.join(u' ').toStdString();
    QStringList expected = c.expected;
    for (QString& line : expected)
        line.replace(QLatin1String("(S"), QStringLiteral("(%1").arg(session));
    EXPECT_EQ(manager.seen, expected);
    if (c.warning) {
        EXPECT_TRUE(log.has(QtWarningMsg, c.warning));
    }
    if (manager.has(started)) {
        EXPECT_TRUE(PhotonServer::isValidRoomName(manager.roomId())) << manager.roomId().toStdString();
        EXPECT_TRUE(manager.isCollaborating());
    }
}

INSTANTIATE_TEST_SUITE_P(
    CollaborationManager, StartPaths,
    ::testing::Values(StartCase{"NewRoom", nullptr, "new", {"collaboratingChanged(1)", "started(S)"}, nullptr},
                      // The reset disconnects at once, so its finish reaches listeners before the failure.
                      StartCase{"MissingRoom",
                                nullptr,
                                "missing",
                                {"finished(S,ResetForInvalidState)", "collaboratingChanged(0)",
                                 "collaboratingChanged(0)", "startFailed(S,RoomIdDoesNotExistError)"},
                                "Failed to start room!!"},
                      // The id is checked by the room client only once the connection stands.
                      StartCase{"InvalidId",
                                nullptr,
                                "not-an-id",
                                {"finished(S,ResetForInvalidState)", "collaboratingChanged(0)",
                                 "collaboratingChanged(0)", "startFailed(S,PhotonStartJoinRoomError)"},
                                "Invalid RoomName"},
                      StartCase{"ConnectionRefused",
                                "1023",
                                "new",
                                {"finished(S,ResetForInvalidState)", "collaboratingChanged(0)",
                                 "collaboratingChanged(0)", "startFailed(S,ServerConnectionError)"},
                                "Failed to start connection!!"},
                      StartCase{"ServerFull",
                                "32757",
                                "new",
                                {"finished(S,ResetForInvalidState)", "collaboratingChanged(0)",
                                 "collaboratingChanged(0)", "startFailed(S,MaxServerUserError)"},
                                nullptr},
                      StartCase{"OtherConnectError",
                                "32755",
                                "new",
                                {"finished(S,ResetForInvalidState)", "collaboratingChanged(0)",
                                 "collaboratingChanged(0)", "startFailed(S,PhotonUnknownStartError)"},
                                nullptr}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(CollaborationManagerTest, FinishingEndsWithTheReasonAndASecondFinishedCarriesNone)
{
    Manager manager(nullptr, nullptr);
    manager.record();
    const SessionId session = manager.startSession();
    manager.startNetwork(QStringLiteral("Aki"), {}, {});
    ASSERT_TRUE(clock.until([&] { return manager.isCollaborating(); }, {&manager}));
    manager.seen.clear();
    CollaborationReceiveSource follower(nullptr, 3);
    {
        CaptureLog log;
        manager.finish(FinishReason::UserOperated);
        EXPECT_FALSE(log.has(QtWarningMsg, "Unexpected State!!"));
    }
    // The participants' sources are told at once, before the disconnection arrives.
    EXPECT_FALSE(follower.isEnabled());
    // collaboratingChanged(false) comes from the finish and again from the disconnection.
    EXPECT_EQ(manager.seen, QStringList{QStringLiteral("collaboratingChanged(0)")});
    ASSERT_TRUE(clock.until([&] { return ended(manager); }, {&manager}));
    EXPECT_EQ(manager.seen, (QStringList{QStringLiteral("collaboratingChanged(0)"),
                                         QStringLiteral("finished(%1,UserOperated)").arg(session),
                                         QStringLiteral("collaboratingChanged(0)")}));
    EXPECT_TRUE(manager.canStart());
    EXPECT_TRUE(manager.roomId().isEmpty());

    // A disconnection nobody asked for carries no reason.
    manager.seen.clear();
    manager.forceDisconnect();
    EXPECT_EQ(manager.seen.value(0), QStringLiteral("finished(%1,UnknownFinishReason)").arg(session));
}

TEST_F(CollaborationManagerTest, FinishingWhileConnectingWarnsAndFinishesOnceDisconnected)
{
    Manager manager(nullptr, nullptr);
    manager.record();
    const SessionId session = manager.startSession();
    manager.startNetwork(QStringLiteral("Aki"), {}, {});
    CaptureLog log;
    manager.finish(FinishReason::UserOperated);
    EXPECT_TRUE(log.has(QtWarningMsg, "Unexpected State!! Connecting UserOperated"));
    ASSERT_TRUE(clock.until([&] { return ended(manager); }, {&manager}));
    EXPECT_TRUE(manager.has(QStringLiteral("finished(%1,UserOperated)").arg(session)));
    EXPECT_FALSE(manager.has(QStringLiteral("started(%1)").arg(session)));
    // A reset warns in no state.
    CaptureLog quiet;
    manager.reset();
    EXPECT_FALSE(quiet.has(QtWarningMsg, "Unexpected State!!"));
}

TEST_F(CollaborationManagerTest, TheNinthUserFailsToStartAndIsFinishedForTheFullRoom)
{
    std::vector<std::unique_ptr<PhotonServer>> others;
    Manager manager(nullptr, nullptr);
    manager.record();
    auto services = [&] {
        std::vector<PhotonServer*> list;
        for (auto& other : others)
            list.push_back(other.get());
        return list;
    };
    auto untilAll = [&](const std::function<bool()>& done) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < 30000) {
            clock.tick(manager);
            for (PhotonServer* other : services())
                other->update();
            QTest::qWait(5);
        }
        return done();
    };
    others.push_back(std::make_unique<PhotonServer>());
    others[0]->connectToServer(QStringLiteral("host"));
    ASSERT_TRUE(untilAll([&] { return others[0]->state() == PhotonServer::Connected; }));
    others[0]->createRandomRoom(false);
    ASSERT_TRUE(untilAll([&] { return others[0]->state() == PhotonServer::Joined; }));
    const QString room = others[0]->roomName();
    for (int i = 1; i < 8; ++i) {
        others.push_back(std::make_unique<PhotonServer>());
        others.back()->connectToServer(QStringLiteral("guest%1").arg(i));
        ASSERT_TRUE(untilAll([&] { return others.back()->state() == PhotonServer::Connected; }));
        others.back()->joinRoom(room, false);
        ASSERT_TRUE(untilAll([&] { return others.back()->state() == PhotonServer::Joined; })) << i;
    }
    const SessionId session = manager.startSession();
    manager.startNetwork(QStringLiteral("ninth"), room, {});
    ASSERT_TRUE(untilAll([&] { return ended(manager); })) << manager.seen.join(u' ').toStdString();
    const qsizetype failed = manager.seen.indexOf(QStringLiteral("startFailed(%1,MaxRoomUserError)").arg(session));
    const qsizetype finished = manager.seen.indexOf(QStringLiteral("finished(%1,AutoFinishForMaxUser)").arg(session));
    ASSERT_GE(failed, 0) << manager.seen.join(u' ').toStdString();
    EXPECT_GT(finished, failed);
    // The pending reason is used up: the next unasked disconnection carries none.
    manager.seen.clear();
    manager.forceDisconnect();
    EXPECT_EQ(manager.seen.value(0), QStringLiteral("finished(%1,UnknownFinishReason)").arg(session));
}

// The room client reports nothing after a lost connection: the session ends with the time-out,
// so that no list of the room's users, no network tick and no stored part outlives it.
TEST_F(CollaborationManagerTest, ATimeOutWhileRunningReportsAnUpdateFailureAndEndsTheSession)
{
    Manager manager(nullptr, nullptr);
    manager.record();
    const SessionId session = manager.startSession();
    const QString name = QStringLiteral("t") + PhotonServer::generateRoomName();
    manager.startNetwork(name, {}, {});
    ASSERT_TRUE(clock.until([&] { return manager.isCollaborating(); }, {&manager}));
    manager.seen.clear();
    ASSERT_TRUE(RoomServer::shared().drop(name));
    ASSERT_TRUE(clock.until([&] { return manager.seen.size() >= 3; }, {&manager}, {}, 40000));
    clock.until([] { return false; }, {&manager}, {}, 300);
    EXPECT_EQ(manager.seen, (QStringList{QStringLiteral("updateFailed(%1,PhotonTimeOutError)").arg(session),
                                         QStringLiteral("finished(%1,UnknownFinishReason)").arg(session),
                                         QStringLiteral("collaboratingChanged(0)")}));
    EXPECT_FALSE(manager.isCollaborating());
    EXPECT_TRUE(manager.canStart());
}

TEST_F(CollaborationManagerTest, UsersComeFromTheRoomAndOnlyARecordHoldingSomethingOutlivesItsUser)
{
    Manager manager(nullptr, nullptr);
    PhotonServer other;
    openRoom(other, QStringLiteral("Ren"), manager);
    const QString room = other.roomName();
    manager.startSession();
    manager.startNetwork(QStringLiteral("Aki"), room, {});
    ASSERT_TRUE(clock.until([&] { return manager.otherUserCount() == 1; }, {&manager}, {&other}));
    const int renNo = other.localPlayerNo();
    EXPECT_EQ(manager.userNo(0), renNo);
    EXPECT_EQ(manager.indexOfUser(renNo), 0);
    EXPECT_EQ(manager.userName(0), QStringLiteral("Ren"));
    EXPECT_EQ(manager.localUserName(), QStringLiteral("Aki"));
    EXPECT_EQ(manager.roomId(), room);
    EXPECT_EQ(manager.networkStateName(), QStringLiteral("Joined"));
    CollaborationReceiveSource source(nullptr, renNo);
    ASSERT_TRUE(source.isEnabled());

    // A frame and its forwarding; a frame of the manager reaches the other.
    QList<int> framesFrom;
    QObject::connect(&manager, &CollaborationManager::frameDataReceived,
                     [&](int no, const FrameData&) { framesFrom << no; });
    FrameData frame;
    frame.type = 1;
    frame.floatChanges = QBitArray(78, true);
    frame.floatValues = QList<float>(78, 0.5f);
    ASSERT_TRUE(other.sendFrameData(frame));
    int received = 0;
    QObject::connect(&other, &PhotonServer::frameDataReceived, [&] { ++received; });
    int sent = 0;
    QObject::connect(&manager, &CollaborationManager::frameDataSent, [&] { ++sent; });
    EXPECT_TRUE(manager.sendFrameData(frame));
    EXPECT_EQ(sent, 1);
    ASSERT_TRUE(clock.until([&] { return !framesFrom.isEmpty() && received > 0; }, {&manager}, {&other}));
    EXPECT_EQ(framesFrom.value(0), renNo);

    // A second one, whose model is asked for; then both leave. Their receive sources are
    // disabled; the record of the one asked for stays for what comes of it, the other's goes,
    // so that users who come and go leave nothing behind.
    PhotonServer third;
    third.connectToServer(QStringLiteral("Mio"));
    ASSERT_TRUE(clock.until([&] { return third.state() == PhotonServer::Connected; }, {&manager}, {&other, &third}));
    third.joinRoom(room, false);
    ASSERT_TRUE(clock.until([&] { return manager.otherUserCount() == 2 && third.state() == PhotonServer::Joined; },
                            {&manager}, {&other, &third}));
    const int mioNo = third.localPlayerNo();
    manager.requestModel(mioNo);
    other.leaveRoom();
    third.leaveRoom();
    ASSERT_TRUE(clock.until([&] { return manager.otherUserCount() == 0; }, {&manager}, {&other, &third}));
    EXPECT_FALSE(source.isEnabled());
    CaptureLog log;
    manager.dumpManagerInfo();
    EXPECT_FALSE(log.hasExactly(QtDebugMsg, "  User No " + std::to_string(renNo)));
    EXPECT_TRUE(log.hasExactly(QtDebugMsg, "  User No " + std::to_string(mioNo)));
    manager.finish(FinishReason::UserOperated);
    ASSERT_TRUE(clock.until([&] { return manager.canStart(); }, {&manager}, {&other, &third}));
    CaptureLog after;
    manager.dumpManagerInfo();
    EXPECT_FALSE(after.has(QtDebugMsg, "  User No"));
}

// A participant's shared model on this machine: the participant's frames, through the room and
// the manager, move its copy here, and its leaving expires the copy.
TEST_F(CollaborationManagerTest, AParticipantsFramesMoveItsModelHereAndItsLeavingExpiresIt)
{
    using namespace Vexalo::Orvena;
    using namespace Vexalo::Orvena::Viza;
    QStandardPaths::setTestModeEnabled(true);
    Framework::startFramework();
    CoreParts parts;
    parts.collaborationReceiveSource = &createCollaborationReceiveSource;
    CoreParts::install(parts);
    QTemporaryDir home;
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
    QNetworkAccessManager network;
    {
        VizaCore core(&network);
        auto* scene = new Scene(core.sceneManager());
        Model* copy =
            scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json"))).value_or(nullptr);
        ASSERT_NE(copy, nullptr);

        Manager manager(nullptr, nullptr);
        PhotonServer other;
        openRoom(other, QStringLiteral("Ren"), manager);
        manager.startSession();
        manager.startNetwork(QStringLiteral("Aki"), other.roomName(), {});
        ASSERT_TRUE(clock.until([&] { return manager.otherUserCount() == 1; }, {&manager}, {&other}));
        copy->setupCollaborationModel(other.localPlayerNo(), QMatrix4x4());

        // Every parameter at its maximum, every position in one record.
        CommonData state;
        Collaboration::VexaloData data;
        data.parameterValues = QList<qint16>(copy->parameterCount(), 32767);
        data.toCommonData(state);
        FrameData frame;
        frame.time = state.time;
        frame.type = int(state.type);
        frame.revision = state.revision;
        frame.intChanges = QBitArray(state.intValues.size(), true);
        frame.intValues = state.intValues;
        frame.floatChanges = QBitArray(state.floatValues.size(), true);
        frame.floatValues = state.floatValues;
        ASSERT_TRUE(other.sendFrameData(frame));
        const Framework::Parameter* first = copy->parameterAt(0);
        qint64 nowNs = 1;
        ASSERT_TRUE(clock.until(
            [&] {
                scene->update(nowNs += 16'000'000);
                return first->hasBaseValue() && first->baseValue() == first->maximumValue();
            },
            {&manager}, {&other}));

        QSignalSpy expired(copy, &Model::collaborationExpired);
        other.leaveRoom();
        ASSERT_TRUE(clock.until([&] { return !expired.isEmpty(); }, {&manager}, {&other}));
        manager.finish(FinishReason::UserOperated);
        ASSERT_TRUE(clock.until([&] { return manager.canStart(); }, {&manager}, {&other}));
    }
    CoreParts::install({});
    Framework::disposeFramework();
}

TEST_F(CollaborationManagerTest, ItemLinksAreKeptOnlyUnderTheStoragesAddress)
{
    // The storage on a closed port of this machine: links of it are fetched and fail there.
    const QString production = Vexalo::Orvena::ModelUploader::storageService().productionUrl;
    Vexalo::Orvena::ModelUploader::storageService().productionUrl = QStringLiteral("http://127.0.0.1:9");
    QNetworkAccessManager network;
    FileApiManager files;
    Manager manager(&network, &files);
    PhotonServer other;
    openRoom(other, QStringLiteral("Ren"), manager);
    manager.startSession();
    manager.startNetwork(QStringLiteral("Aki"), other.roomName(), {});
    ASSERT_TRUE(clock.until([&] { return manager.otherUserCount() == 1; }, {&manager}, {&other}));
    ASSERT_TRUE(clock.until([&] { return other.otherUserCount() == 1; }, {&manager}, {&other}));
    QStringList failures;
    QObject::connect(&manager, &CollaborationManager::downloadFailed,
                     [&](int, CollaborationManager::ModelError e) { failures << key(e); });
    QUrl ours = files.storageUrl();
    ours.setPath(ours.path() + QStringLiteral("/room/item1_0"));
    // Items come with a model this user asked for: here it was not.
    manager.requestModel(other.localPlayerNo());
    // A link elsewhere is dropped on arrival: the item comes with no link at all.
    ASSERT_TRUE(other.sendItemUrls(5, {QUrl(QStringLiteral("http://127.0.0.1:1/secret"))}, QMatrix4x4()));
    ASSERT_TRUE(clock.until([&] { return !failures.isEmpty(); }, {&manager}, {&other}));
    EXPECT_EQ(failures, QStringList{QStringLiteral("ModelLogicError")});
    // A link of the storage is fetched (here the part transfer itself fails).
    CaptureLog log;
    ASSERT_TRUE(other.sendItemUrls(6, {ours}, QMatrix4x4()));
    ASSERT_TRUE(clock.until([&] { return log.has(QtDebugMsg, "item url received"); }, {&manager}, {&other}));
    clock.until([] { return false; }, {&manager}, {&other}, 200);
    EXPECT_EQ(failures.size(), 1) << "the transfer started: an item's own failure is not reported";
    EXPECT_TRUE(manager.hasReceivedItem(other.localPlayerNo(), 6));
    Vexalo::Orvena::ModelUploader::storageService().productionUrl = production;
}

// Links nobody here asked for, good or bad, start no download and report no failure: any
// participant can send them. The log says so once.
TEST_F(CollaborationManagerTest, LinksNotAskedForAreIgnored)
{
    const QString production = Vexalo::Orvena::ModelUploader::storageService().productionUrl;
    Vexalo::Orvena::ModelUploader::storageService().productionUrl = QStringLiteral("http://127.0.0.1:9");
    QNetworkAccessManager network;
    FileApiManager files;
    Manager manager(&network, &files);
    PhotonServer other;
    openRoom(other, QStringLiteral("Ren"), manager);
    manager.startSession();
    manager.startNetwork(QStringLiteral("Aki"), other.roomName(), {});
    ASSERT_TRUE(clock.until([&] { return manager.otherUserCount() == 1 && other.otherUserCount() == 1; },
                            {&manager}, {&other}));
    const int otherNo = other.localPlayerNo();
    QUrl ours = files.storageUrl();
    ours.setPath(ours.path() + QStringLiteral("/room/model1_0"));
    QSignalSpy failed(&manager, &CollaborationManager::downloadFailed);
    QSignalSpy started(&manager, &CollaborationManager::receiveModelStarted);
    CaptureLog log;
    const QList<int> me{manager.localUserNo()};
    const QList<QList<QUrl>> lists{{ours}, {}, {QUrl(QStringLiteral("http://127.0.0.1:1/secret"))}};
    for (const QList<QUrl>& urls : lists) {
        ASSERT_TRUE(other.sendModelUrls(-1, urls, me, QMatrix4x4()));
        ASSERT_TRUE(other.sendItemUrls(7, urls, QMatrix4x4()));
    }
    ASSERT_TRUE(clock.until([&] { return log.count(QtDebugMsg, "item url received") == 3; }, {&manager}, {&other}));
    clock.until([] { return false; }, {&manager}, {&other}, 200);
    EXPECT_EQ(failed.size(), 0);
    EXPECT_EQ(started.size(), 0);
    EXPECT_FALSE(manager.isUserModelDownloading(otherNo));
    EXPECT_FALSE(manager.hasReceivedItem(otherNo, 7));
    EXPECT_EQ(log.count(QtWarningMsg, "not asked for"), 1);
    Vexalo::Orvena::ModelUploader::storageService().productionUrl = production;
}

TEST_F(CollaborationManagerTest, DestroyingTheManagerDuringASessionEmitsNothing)
{
    auto manager = std::make_unique<Manager>(nullptr, nullptr);
    manager->record();
    manager->startSession();
    manager->startNetwork(QStringLiteral("Aki"), {}, {});
    ASSERT_TRUE(clock.until([&] { return manager->isCollaborating(); }, {manager.get()}));
    int emitted = 0;
    QObject::connect(manager.get(), &CollaborationManager::finished, [&] { ++emitted; });
    QObject::connect(manager.get(), &CollaborationManager::collaboratingChanged, [&] { ++emitted; });
    manager.reset();
    EXPECT_EQ(emitted, 0);
}

TEST_F(CollaborationManagerTest, AReactionThatThrowsFailsAloneAndIsLoggedWithItsName)
{
    Manager manager(nullptr, nullptr);
    manager.record();
    QObject::connect(&manager, &CollaborationManager::started,
                     [](SessionId, const QString&) { throw std::runtime_error("listener failed"); });
    const SessionId session = manager.startSession();
    CaptureLog log;
    manager.startNetwork(QStringLiteral("Aki"), {}, {});
    ASSERT_TRUE(clock.until([&] { return manager.isCollaborating(); }, {&manager}));
    ASSERT_TRUE(clock.until([&] { return log.has(QtWarningMsg, "[roomJoined] listener failed"); }, {&manager}));
    // The session goes on and ends as any other.
    manager.finish(FinishReason::UserOperated);
    ASSERT_TRUE(clock.until([&] { return ended(manager); }, {&manager}));
    EXPECT_TRUE(manager.has(QStringLiteral("finished(%1,UserOperated)").arg(session)));
}

// --- Queries by index ---

TEST_F(CollaborationManagerTest, QueriesOutsideTheListAnswerTheirFallbacks)
{
    Manager manager(nullptr, nullptr);
    EXPECT_THROW(manager.userName(-1), std::runtime_error);
    EXPECT_TRUE(manager.userName(0).isEmpty());
    EXPECT_EQ(manager.userNo(3), -1);
    EXPECT_EQ(manager.indexOfUser(2), -1);
    EXPECT_FALSE(manager.isSharingModel(0));
    EXPECT_EQ(manager.localUserNo(), -1);
    struct Query
    {
        const char* name;
        std::function<bool()> call;
    };
    const Query queries[] = {
        {"isUserBusy", [&] { return manager.isUserBusy(0); }},
        {"isUserModelVisible", [&] { return manager.isUserModelVisible(-1); }},
        {"transformLock", [&] { return manager.transformLock(5); }},
        {"userProgress", [&] { return manager.userProgress(0) != 0.0f; }},
    };
    for (const Query& q : queries) {
        CaptureLog log;
        EXPECT_FALSE(q.call()) << q.name;
        EXPECT_TRUE(log.hasExactly(QtWarningMsg, "No User Info!!! -1")) << q.name;
    }
    QSignalSpy locks(&manager, &CollaborationManager::transformLockChanged);
    manager.setTransformLock(0, true);
    EXPECT_EQ(locks.count(), 0);

    // The send sources reach the manager through its meta-object; outside a room nothing goes.
    bool sent = true;
    EXPECT_TRUE(QMetaObject::invokeMethod(&manager, "sendFrameData", Qt::DirectConnection, Q_RETURN_ARG(bool, sent),
                                          Q_ARG(Vexalo::Orvena::Photon::FrameData, FrameData())));
    EXPECT_FALSE(sent);
    EXPECT_GE(manager.metaObject()->indexOfSignal("cameraDeviceIdChanged(QString)"), 0);
}

TEST_F(CollaborationManagerTest, TheTransformLockChangesOnceAndTheDumpListsEachUser)
{
    Manager manager(nullptr, nullptr);
    PhotonServer other;
    openRoom(other, QStringLiteral("Ren"), manager);
    manager.startSession();
    manager.startNetwork(QStringLiteral("Aki"), other.roomName(), {});
    ASSERT_TRUE(clock.until([&] { return manager.otherUserCount() == 1; }, {&manager}, {&other}));
    QSignalSpy locks(&manager, &CollaborationManager::transformLockChanged);
    manager.setTransformLock(0, true);
    manager.setTransformLock(0, true);
    ASSERT_EQ(locks.count(), 1);
    EXPECT_EQ(locks[0][0].toInt(), 0);
    EXPECT_TRUE(locks[0][1].toBool());
    EXPECT_TRUE(manager.transformLock(0));
    EXPECT_EQ(manager.userProgress(0), 0.0f);

    const std::string no = std::to_string(other.localPlayerNo());
    auto dump = [&] {
        CaptureLog log;
        manager.dumpManagerInfo();
        return log.texts();
    };
    const std::vector<std::string> head{"--- CollaborationManager Info ---", "Sync Info", "Send source QObject(0x0)",
                                        "Connecting true", "Additional User Info"};
    const std::vector<std::string> user{
        "  ---",           "  User No " + no,     "  busy false", "  download progress 0", "  upload progress 0",
        "  visible false", "  transformLock true"};
    const std::vector<std::string> tail{"Uploader Info",
                                        "  ShareModel false",
                                        "  Share Model URL QUrl(\"\")",
                                        "  Share Model Bytes Size 0",
                                        "  Uploading false",
                                        "  Upload Completed false",
                                        "  Target User No List std::vector()",
                                        "--- --- ---"};
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), user.begin(), user.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(dump(), expected);

    manager.finish(FinishReason::UserOperated);
    ASSERT_TRUE(clock.until([&] { return manager.canStart(); }, {&manager}, {&other}));
    expected = head;
    expected[3] = "Connecting false";
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(dump(), expected);
}

} // namespace

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "framework/FrameworkStartup.h"
#include "framework/files/ModelFileFunctions.h"
#include "online/ServicesStub.h"
#include "online/rooms/PhotonEvents.h"
#include "online/rooms/RoomService.h"
#include "roomkit/LoadBalancing.h"
#include "support/CopyFolder.h"
#include "support/RoomServer.h"

namespace {

// The storage requests of one method, as their file names in order.
QStringList stored(ServicesStub& stub, const char* method)
{
    QStringList names;
    for (const QJsonValue& entry : stub.requestsTo(QStringLiteral("/storage"))) {
        const QJsonObject request = entry.toObject();
        if (request.value(QStringLiteral("method")).toString() == QLatin1String(method))
            names << request.value(QStringLiteral("file")).toString();
    }
    return names;
}

// The names a split upload stores an archive of `size` bytes under: its parts and the list.
QStringList partNames(const QString& base, int userNo, qsizetype size)
{
    const int parts = static_cast<int>(std::ceil(static_cast<double>(size) / 5000000.0)) + 1;
    QStringList names;
    for (int i = 0; i < parts; ++i)
        names << QStringLiteral("%1_%2_%3").arg(base).arg(userNo).arg(i);
    return names;
}

// The test packs the model itself, as the sharer does, through the framework.
class SharePeers : public testing::Test
{
protected:
    static void SetUpTestSuite() { Vexalo::Orvena::Framework::startFramework(); }
    static void TearDownTestSuite() { Vexalo::Orvena::Framework::disposeFramework(); }
};

// Two programs' managers, each in a process of its own, one room server and the storage
// stand-in: the first shares a model of its scene with an item on it, the second fetches both.
TEST_F(SharePeers, AModelAndItsItemCrossProcessesAsPackedAndLeaveTheStorageWithTheirSharer)
{
    ASSERT_TRUE(RoomServer::shared().isRunning());
    const QString key = QStringLiteral("k3y-of-14-char");
    // The stand-in refuses any other key: the sharer's comes from its environment.
    ServicesStub stub({QStringLiteral("--storage-key"), key});
    ASSERT_TRUE(stub.isRunning());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIZA_STORAGE_KEY"), key);
    const QStringList storage{QStringLiteral("--storage"), stub.url(), QStringLiteral("--timeout"),
                              QStringLiteral("60000")};

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.filePath("Nori"));
    const QStringList found = QDir(home.filePath("Nori")).entryList({QStringLiteral("*.model3.json")});
    ASSERT_FALSE(found.isEmpty());
    const QString modelFile = home.filePath("Nori/" + found.first());
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString itemFile = home.filePath("star.png");
    ASSERT_TRUE(picture.save(itemFile));

    // Both are live cores without windows, each in a home of its own. The sharer has the model
    // in its scene, beside the model the user works on.
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.filePath("Other"));
    const QString otherFile = home.filePath("Other/" + found.first());
    const auto homeOf = [&](const QString& who) { return peerHome(environment, home.path(), who); };
    const QProcessEnvironment sharerEnvironment = homeOf(QStringLiteral("sharer"));
    PeerProcess sharer(RoomServer::shared().address(), QStringLiteral("Ren"),
                       {QStringLiteral("load ") + modelFile, QStringLiteral("load ") + otherFile,
                        QStringLiteral("share ") + modelFile, QStringLiteral("item ") + itemFile + " 20003"},
                       false, PeerProcess::Manager, storage + QStringList{QStringLiteral("--core")},
                       sharerEnvironment);
    const auto loaded = sharer.waitFor({{"step", QStringLiteral("load ") + modelFile}, {"ok", true}}, 60000);
    ASSERT_TRUE(loaded.has_value());
    const auto started = sharer.waitFor(signal("manager.started"), 60000);
    ASSERT_TRUE(started.has_value());
    const QString room = started->value(QStringLiteral("room")).toString();
    std::optional<QJsonObject> share;
    for (const QJsonObject& line : sharer.lines()) {
        if (line.contains(QStringLiteral("session")) && line.contains(QStringLiteral("modelId")))
            share = line;
    }
    ASSERT_TRUE(share.has_value());
    // The model shared is the one loaded first: its id names the upload.
    std::optional<qint64> firstModel;
    for (const QJsonObject& line : sharer.lines()) {
        if (line.contains(QStringLiteral("model")) && !firstModel)
            firstModel = line.value(QStringLiteral("model")).toInteger();
    }
    ASSERT_TRUE(firstModel.has_value());
    EXPECT_EQ(share->value(QStringLiteral("modelId")).toInteger(), *firstModel);
    const auto item = sharer.waitFor({{"item", 20003}}, 60000);
    ASSERT_TRUE(item.has_value());

    PeerProcess viewer(RoomServer::shared().address(), QStringLiteral("Aki"), {QStringLiteral("start ") + room},
                       false, PeerProcess::Manager, storage + QStringList{QStringLiteral("--core")},
                       homeOf(QStringLiteral("viewer")));
    ASSERT_TRUE(viewer.waitFor(signal("manager.started", {{"room", room}}), 60000));
    // The room's creator is its first player.
    const int sharerNo = 1;
    ASSERT_TRUE(viewer.waitFor(signal("manager.otherUsersChanged",
                                      {{"users", QJsonArray{QJsonObject{{"no", sharerNo}, {"name", "Ren"}}}}}),
                               60000));
    ASSERT_TRUE(sharer.waitFor(signal("manager.otherUsersChanged",
                                      {{"users", QJsonArray{QJsonObject{{"no", 2}, {"name", "Aki"}}}}}),
                               60000));

    // Shown as the user list's button shows it: the model first, then the items placed on it,
    // both in the viewer's scene.
    viewer.send(QStringLiteral("show %1").arg(sharerNo));
    const auto model = viewer.waitFor(signal("manager.vexaloModelReceived", {{"no", sharerNo}}), 60000);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->value(QStringLiteral("matrix")), share->value(QStringLiteral("matrix")));
    const auto received = viewer.waitFor(signal("manager.itemReceived", {{"no", sharerNo}, {"linkId", 20003}}), 60000);
    ASSERT_TRUE(received.has_value());
    // The viewer's request started the item's upload, whose links go out with the item's matrix.
    EXPECT_EQ(received->value(QStringLiteral("matrix")), item->value(QStringLiteral("matrix")));
    viewer.send(QStringLiteral("wait-shown %1 1").arg(sharerNo));
    ASSERT_TRUE(viewer.waitFor({{"step", QStringLiteral("wait-shown %1 1").arg(sharerNo)}, {"ok", true}}, 60000));
    EXPECT_TRUE(viewer.waitFor({{"shown", 1}, {"items", 1}}, 0));
    const QString saved = home.filePath("received.zip");
    viewer.send(QStringLiteral("save-model %1 %2").arg(sharerNo).arg(saved));
    ASSERT_TRUE(viewer.waitFor({{"step", QStringLiteral("save-model %1 %2").arg(sharerNo).arg(saved)}, {"ok", true}},
                               60000));
    EXPECT_FALSE(viewer.waitFor(signal("manager.downloadFailed"), 0));
    EXPECT_FALSE(sharer.waitFor(signal("manager.uploadFailed"), 0));

    // The bytes the sharer packed, which the test's own packing of the same folder stands for:
    // the packing stamps its second in the compressed stream's 10-byte header, the rest is the
    // same bytes.
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray archive = file.readAll();
    const QByteArray packed = Vexalo::Orvena::Framework::collectModelFiles(QFileInfo(modelFile));
    ASSERT_EQ(archive.size(), packed.size());
    EXPECT_TRUE(archive.mid(10) == packed.mid(10));

    const QString modelBase = QStringLiteral("model%1").arg(*firstModel);
    // The parts go up side by side, so in any order.
    const QStringList uploads = stored(stub, "POST");
    const auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };
    EXPECT_EQ(sorted(uploads.filter(QStringLiteral("model"))), partNames(modelBase, sharerNo, archive.size()));
    EXPECT_EQ(sorted(uploads.filter(QStringLiteral("item"))),
              partNames(QStringLiteral("item20003"), sharerNo, received->value(QStringLiteral("size")).toInteger()));

    // The sharer leaves: every part it stored is removed, and the viewer sees it go.
    sharer.send(QStringLiteral("finish"));
    ASSERT_TRUE(sharer.waitFor(signal("manager.finished", {{"reason", "UserOperated"}}), 60000));
    EXPECT_TRUE(viewer.waitFor(signal("otherUserLeft", {{"no", sharerNo}}), 60000));
    QElapsedTimer clock;
    clock.start();
    while (stored(stub, "DELETE").size() < uploads.size() && clock.elapsed() < 60000)
        QThread::msleep(100);
    const QStringList removed = stored(stub, "DELETE");
    EXPECT_EQ(QSet<QString>(removed.begin(), removed.end()), QSet<QString>(uploads.begin(), uploads.end()));
    sharer.closeInput();
    EXPECT_TRUE(sharer.waitForExit(60000));
    viewer.closeInput();
}

// A participant on the bare kit, sending what our own client never would.
struct Hostile : ExitGames::LoadBalancing::Listener
{
    Hostile()
        : client(*this, Vexalo::Orvena::Photon::roomService().applicationId, QStringLiteral("1.5"),
                 ExitGames::LoadBalancing::ClientConstructOptions(0, false, 1, false, 1))
    {}
    void onAvailableRegions(const std::vector<QString>& regions, const std::vector<QString>&) override
    {
        client.selectRegion(regions.front());
    }
    void connectReturn(int code, const QString&, const QString&, const QString&) override { connected = code == 0; }
    void joinRoomReturn(int, const ExitGames::Common::Hashtable&, const ExitGames::Common::Hashtable&, int code,
                        const QString&) override
    {
        joined = code == 0;
    }
    // Runs the kit for a while, or until the condition holds.
    bool pump(const std::function<bool()>& condition, int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < ms) {
            QTest::qWait(10);
            client.service();
        }
        return condition();
    }
    ExitGames::LoadBalancing::Client client;
    bool connected = false;
    bool joined = false;
};

// Download events that nobody asked for, and bad ones, from another participant: nothing is
// fetched, no failure is reported (so no notice waits for a click), and the room goes on: a
// newcomer shows in the list as soon as it is in.
TEST_F(SharePeers, DownloadEventsNotAskedForOrBadFetchNothingAndTheRoomGoesOn)
{
    ASSERT_TRUE(RoomServer::shared().isRunning());
    ServicesStub stub;
    ASSERT_TRUE(stub.isRunning());
    PeerProcess a(RoomServer::shared().address(), QStringLiteral("Aki"), {QStringLiteral("start")}, false,
                  PeerProcess::Manager, {QStringLiteral("--storage"), stub.url(), QStringLiteral("--timeout"),
                                         QStringLiteral("60000")});
    const auto started = a.waitFor(signal("manager.started"), 60000);
    ASSERT_TRUE(started.has_value());
    const QString room = started->value(QStringLiteral("room")).toString();

    Hostile hostile;
    ExitGames::LoadBalancing::ConnectOptions options({}, QString(), RoomServer::shared().address(), 0, false);
    options.setUsername(QStringLiteral("Mal"));
    ASSERT_TRUE(hostile.client.connect(options));
    ASSERT_TRUE(hostile.pump([&] { return hostile.connected; }));
    ASSERT_TRUE(hostile.client.opJoinRoom(room));
    ASSERT_TRUE(hostile.pump([&] { return hostile.joined; }));
    ASSERT_TRUE(a.waitFor(signal("manager.otherUsersChanged",
                                 {{"users", QJsonArray{QJsonObject{{"no", 2}, {"name", "Mal"}}}}}),
                          60000));

    using Vexalo::Orvena::Photon::DownloadKey;
    using Vexalo::Orvena::Photon::DownloadType;
    using ExitGames::Common::nByte;
    using ExitGames::Common::Object;
    const auto key = [](DownloadKey k) { return static_cast<nByte>(k); };
    const QString host = stub.url();
    const QString object = host + QStringLiteral("/storage/") + room + QStringLiteral("/model1_2_0");
    struct Case
    {
        const char* name;
        std::optional<Object> urls;
    };
    const std::vector<Case> cases{
        {"a link of the storage", Object(object)},
        {"another host", Object(QStringLiteral("http://127.0.0.2:1/storage/r/model1_2_0"))},
        {"no links", std::nullopt},
        {"links as bytes", Object(object.toUtf8())},
        {"climbing out", Object(host + QStringLiteral("/storage/../../../etc/passwd"))},
        {"climbing out, encoded", Object(host + QStringLiteral("/storage/%2e%2e/%2E%2E/nothing"))},
        {"outside the objects", Object(host + QStringLiteral("/_stub/set?storage-status=500"))},
        {"beside the objects", Object(host + QStringLiteral("/nothing"))},
    };
    const int target = 1;
    const auto raise = [&](const std::optional<Object>& urls, DownloadType type) {
        ExitGames::Common::Hashtable table;
        if (urls)
            table.put(key(DownloadKey::Urls), *urls);
        table.put(key(DownloadKey::Size), std::int16_t(1));
        table.put(key(DownloadKey::Type), static_cast<nByte>(type));
        table.put(key(DownloadKey::LinkId), std::int16_t(7));
        table.put(key(DownloadKey::Matrix), std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        table.put(key(DownloadKey::Order), std::int16_t(0));
        ExitGames::LoadBalancing::RaiseEventOptions to;
        to.setTargetPlayers(&target, 1);
        return hostile.client.opRaiseEvent(true, ExitGames::Common::tableObject(table),
                                           static_cast<nByte>(Vexalo::Orvena::Photon::EventCode::Download), to);
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(raise(c.urls, DownloadType::Model)) << c.name;
            EXPECT_TRUE(raise(c.urls, DownloadType::Item)) << c.name;
        }
    }
    hostile.pump([] { return false; }, 300);

    // A newcomer comes after them all: by the time it is on A's list, every event above was read.
    PeerProcess newcomer(RoomServer::shared().address(), QStringLiteral("Ben"),
                         {QStringLiteral("connect"), QStringLiteral("join ") + room});
    EXPECT_TRUE(newcomer.waitFor({{"step", QStringLiteral("join ") + room}, {"ok", true}}, 60000));
    QElapsedTimer listed;
    listed.start();
    const auto both = [](const QJsonObject& line) {
        return line.value(QStringLiteral("signal")) == QStringLiteral("manager.otherUsersChanged") &&
               line.value(QStringLiteral("users")).toArray().size() == 2;
    };
    bool seen = false;
    while (!seen && listed.elapsed() < 30000) {
        a.waitFor({{"never", true}}, 50);
        for (const QJsonObject& line : a.lines())
            seen = seen || both(line);
        hostile.client.service();
    }
    EXPECT_TRUE(seen) << "the newcomer never reached A's list";

    // Asked for, a bad list is one failure; still nothing is fetched.
    a.send(QStringLiteral("request-model 2"));
    ASSERT_TRUE(a.waitFor({{"step", QStringLiteral("request-model 2")}, {"ok", true}}, 60000));
    EXPECT_TRUE(raise(Object(host + QStringLiteral("/storage/../../../etc/passwd")), DownloadType::Model));
    EXPECT_TRUE(hostile.pump([&] { return a.waitFor(signal("manager.downloadFailed"), 0).has_value(); }, 60000));
    hostile.pump([] { return false; }, 300);

    int fetched = 0;
    for (const QJsonValue& entry : stub.requests())
        fetched += !entry.toObject().value(QStringLiteral("path")).toString().startsWith(QLatin1String("/_stub/"));
    EXPECT_EQ(fetched, 0);
    int failures = 0;
    int receiving = 0;
    for (const QJsonObject& line : a.lines()) {
        failures += line.value(QStringLiteral("signal")) == QStringLiteral("manager.downloadFailed");
        receiving += line.value(QStringLiteral("signal")) == QStringLiteral("manager.receiveModelStarted");
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(receiving, 1) << "only the model asked for";
    a.closeInput();
    newcomer.closeInput();
}

// However the sharer goes, dropped by the network or ended by SIGTERM, every part it stored
// leaves the storage.
TEST_F(SharePeers, TheSharersPartsLeaveTheStorageWhenItIsDroppedOrEnded)
{
    ASSERT_TRUE(RoomServer::shared().isRunning());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.filePath("Nori"));
    const QStringList found = QDir(home.filePath("Nori")).entryList({QStringLiteral("*.model3.json")});
    ASSERT_FALSE(found.isEmpty());
    const QString modelFile = home.filePath("Nori/" + found.first());
    enum class Way { Dropped, Terminated };
    for (const Way way : {Way::Dropped, Way::Terminated}) {
        SCOPED_TRACE(way == Way::Dropped ? "dropped" : "terminated");
        ServicesStub stub;
        ASSERT_TRUE(stub.isRunning());
        const QString name = (way == Way::Dropped ? QStringLiteral("Drop") : QStringLiteral("Term")) +
                             QString::number(QCoreApplication::applicationPid() % 100000);
        PeerProcess sharer(RoomServer::shared().address(), name, {QStringLiteral("share ") + modelFile}, false,
                           PeerProcess::Manager,
                           {QStringLiteral("--storage"), stub.url(), QStringLiteral("--timeout"), QStringLiteral("60000")});
        const auto started = sharer.waitFor(signal("manager.started"), 60000);
        ASSERT_TRUE(started.has_value());
        const QString room = started->value(QStringLiteral("room")).toString();
        PeerProcess viewer(RoomServer::shared().address(), QStringLiteral("Aki"),
                           {QStringLiteral("connect"), QStringLiteral("join ") + room, QStringLiteral("request-model 1")});
        ASSERT_TRUE(viewer.waitFor(signal("modelUrlReceived", {{"no", 1}}), 60000));
        const QStringList uploads = stored(stub, "POST");
        ASSERT_FALSE(uploads.isEmpty());

        if (way == Way::Dropped) {
            ASSERT_TRUE(RoomServer::shared().drop(name));
            EXPECT_TRUE(sharer.waitFor(signal("manager.finished"), 60000));
        } else {
            ASSERT_EQ(::kill(static_cast<pid_t>(sharer.pid()), SIGTERM), 0);
            EXPECT_TRUE(sharer.waitForExit(60000));
        }
        QElapsedTimer clock;
        clock.start();
        while (stored(stub, "DELETE").size() < uploads.size() && clock.elapsed() < 60000)
            QThread::msleep(100);
        const QStringList removed = stored(stub, "DELETE");
        EXPECT_EQ(QSet<QString>(removed.begin(), removed.end()), QSet<QString>(uploads.begin(), uploads.end()));
        viewer.closeInput();
        sharer.closeInput();
    }
}

// A shared model's frames reach the others at the send source's tick, about 30 a second, while
// the model moves by itself (breath, blinks, physics): from a sharer whose thread is free, and
// from one whose thread stands for long stretches, as a program's GUI thread does while its
// windows are drawn by a software rasteriser (its frames then come late and in bunches, yet
// still more than 30 a second). The rate is taken over the time it took to count the frames;
// the band is wide, for a loaded machine.
TEST_F(SharePeers, ASharedModelsFramesArriveAtTheSendersTick)
{
    ASSERT_TRUE(RoomServer::shared().isRunning());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.filePath("Nori"));
    const QStringList found = QDir(home.filePath("Nori")).entryList({QStringLiteral("*.model3.json")});
    ASSERT_FALSE(found.isEmpty());
    const QString modelFile = home.filePath("Nori/" + found.first());
    struct Case
    {
        const char* what;
        QString busy;
    };
    const Case cases[] = {{"a free thread", QStringLiteral("busy 0")},
                          {"a thread held 45 ms of every 100", QStringLiteral("busy 45 100")},
                          {"a thread held 25 ms of every 40", QStringLiteral("busy 25 40")}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString who = QStringLiteral("sharer%1").arg(++n);
        PeerProcess sharer(RoomServer::shared().address(), QStringLiteral("Ren"),
                           {QStringLiteral("load ") + modelFile, QStringLiteral("share ") + modelFile, c.busy}, false,
                           PeerProcess::Manager,
                           {QStringLiteral("--core"), QStringLiteral("--timeout"), QStringLiteral("60000")},
                           peerHome(QProcessEnvironment::systemEnvironment(), home.path(), who));
        const auto started = sharer.waitFor(signal("manager.started"), 60000);
        ASSERT_TRUE(started.has_value());
        ASSERT_TRUE(sharer.waitFor({{"step", c.busy}, {"ok", true}}, 60000));
        const QString room = started->value(QStringLiteral("room")).toString();
        PeerProcess viewer(RoomServer::shared().address(), QStringLiteral("Aki"),
                           {QStringLiteral("connect"), QStringLiteral("join ") + room});
        const auto frame = signal("frameDataReceived", {{"no", 1}, {"type", 0}});
        ASSERT_TRUE(viewer.waitFor(frame, 60000));
        const auto frames = [&] {
            qsizetype count = 0;
            for (const QJsonObject& line : viewer.lines()) {
                count += line.value(QStringLiteral("signal")) == QStringLiteral("frameDataReceived") &&
                         line.value(QStringLiteral("no")).toInt() == 1;
            }
            return count;
        };
        // Counted until five seconds' worth at the tick have come, or a minute has passed.
        const qsizetype first = frames();
        QElapsedTimer clock;
        clock.start();
        while (frames() - first < 150 && clock.elapsed() < 60000)
            viewer.waitFor({{"never", true}}, 50);
        const qsizetype counted = frames() - first;
        const double perSecond = 1000.0 * static_cast<double>(counted) / static_cast<double>(clock.elapsed());
        std::printf("%s: %.1f frames a second\n", c.what, perSecond);
        EXPECT_GE(perSecond, 26.0);
        EXPECT_LE(perSecond, 40.0);
        viewer.closeInput();
        sharer.closeInput();
    }
}

} // namespace

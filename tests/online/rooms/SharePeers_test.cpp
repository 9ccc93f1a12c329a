#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "framework/FrameworkStartup.h"
#include "framework/files/ModelFileFunctions.h"
#include "online/ServicesStub.h"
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

} // namespace

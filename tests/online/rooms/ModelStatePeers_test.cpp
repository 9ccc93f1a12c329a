#include <cmath>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "online/ServicesStub.h"
#include "support/CopyFolder.h"
#include "support/RoomServer.h"

namespace {

// Both peers are live cores without windows, each with a home of its own, sharing one room of
// the real room server and the storage stand-in for the shared archive.
class ModelStatePeers : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RoomServer::shared().isRunning());
        ASSERT_TRUE(stub.isRunning());
        ASSERT_TRUE(home.isValid());
        environment.insert(QStringLiteral("VIZA_STORAGE_KEY"), key);
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.filePath("Nori"));
        const QStringList found = QDir(home.filePath("Nori")).entryList({QStringLiteral("*.model3.json")});
        ASSERT_FALSE(found.isEmpty());
        modelFile = home.filePath("Nori/" + found.first());
    }

    QProcessEnvironment homeOf(const QString& who)
    {
        QProcessEnvironment own = environment;
        const QString dir = home.filePath(who);
        QDir(home.path()).mkpath(who);
        own.insert(QStringLiteral("HOME"), dir);
        own.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + "/.config");
        own.insert(QStringLiteral("XDG_DATA_HOME"), dir + "/.local/share");
        own.insert(QStringLiteral("XDG_CACHE_HOME"), dir + "/.cache");
        own.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return own;
    }
    QStringList options() const
    {
        return {QStringLiteral("--storage"), stub.url(), QStringLiteral("--timeout"), QStringLiteral("60000"),
                QStringLiteral("--core")};
    }

    // The parameter values a "values ..." step prints: id to value, minimum and maximum.
    std::optional<QJsonObject> values(PeerProcess& peer, const QString& which)
    {
        // A word the step ignores keeps each request's answer apart from earlier ones.
        const QString step = QStringLiteral("values %1 %2").arg(which).arg(++serial);
        peer.send(step);
        const auto line = peer.waitFor({{"values", step}}, 60000);
        if (!line)
            return std::nullopt;
        return line->value(QStringLiteral("parameters")).toObject();
    }

    const QString key = QStringLiteral("k3y-of-14-char");
    ServicesStub stub{{QStringLiteral("--storage-key"), key}};
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString modelFile;
    int serial = 0;
};

// The parameters of `received` that differ from `sent` by more than one step of the 16-bit
// quantisation of their range, and the parameters missing from either side. Physics outputs
// are left out: the copy computes them from the inputs it receives.
QStringList farApart(const QJsonObject& sent, const QJsonObject& received)
{
    QStringList out;
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        const QJsonArray a = it.value().toArray();
        if (!received.contains(it.key())) {
            out << it.key() + QStringLiteral(" missing");
            continue;
        }
        const QJsonArray b = received.value(it.key()).toArray();
        // Each copy runs the physics of the received inputs itself.
        if (a[3].toBool() || b[3].toBool())
            continue;
        const double step = (a[2].toDouble() - a[1].toDouble()) / 65535.0;
        const double apart = std::abs(a[0].toDouble() - b[0].toDouble());
        // The float arithmetic of both ends on top of the step.
        if (apart > step * 1.01 + 1e-5)
            out << QStringLiteral("%1 %2/%3").arg(it.key()).arg(a[0].toDouble()).arg(b[0].toDouble());
    }
    if (received.size() != sent.size())
        out << QStringLiteral("%1 parameters sent, %2 received").arg(sent.size()).arg(received.size());
    return out;
}

// A shares the demo character in a model session and holds its parameters at known values; B
// shows A's model. B's copy ends with every parameter within one step of A's, at two sets of
// values in turn; when A leaves, B's copy reports the collaboration expired.
TEST_F(ModelStatePeers, ACopyOfASharedModelTakesItsParametersAndExpiresWhenItsSharerLeaves)
{
    PeerProcess sharer(RoomServer::shared().address(), QStringLiteral("Ren"),
                       {QStringLiteral("load ") + modelFile, QStringLiteral("share ") + modelFile}, false,
                       PeerProcess::Manager, options(), homeOf(QStringLiteral("sharer")));
    const auto loaded = sharer.waitFor({{"step", QStringLiteral("load ") + modelFile}, {"ok", true}}, 60000);
    ASSERT_TRUE(loaded.has_value());
    std::optional<qint64> modelId;
    for (const QJsonObject& line : sharer.lines()) {
        if (line.contains(QStringLiteral("model")) && !modelId)
            modelId = line.value(QStringLiteral("model")).toInteger();
    }
    ASSERT_TRUE(modelId.has_value());
    const auto started = sharer.waitFor(signal("manager.started"), 60000);
    ASSERT_TRUE(started.has_value());
    const QString room = started->value(QStringLiteral("room")).toString();
    const QString hold = QStringLiteral("hold %1 0.3").arg(*modelId);
    sharer.send(hold);
    ASSERT_TRUE(sharer.waitFor({{"step", hold}, {"ok", true}}, 60000));

    PeerProcess viewer(RoomServer::shared().address(), QStringLiteral("Aki"), {QStringLiteral("start ") + room},
                       false, PeerProcess::Manager, options(), homeOf(QStringLiteral("viewer")));
    ASSERT_TRUE(viewer.waitFor(signal("manager.started", {{"room", room}}), 60000));
    // The room's creator is its first player.
    const int sharerNo = 1;
    ASSERT_TRUE(viewer.waitFor(signal("manager.otherUsersChanged",
                                      {{"users", QJsonArray{QJsonObject{{"no", sharerNo}, {"name", "Ren"}}}}}),
                               60000));
    viewer.send(QStringLiteral("show %1").arg(sharerNo));
    viewer.send(QStringLiteral("wait-shown %1 0").arg(sharerNo));
    ASSERT_TRUE(viewer.waitFor({{"step", QStringLiteral("wait-shown %1 0").arg(sharerNo)}, {"ok", true}}, 90000));

    // Polled until the buffers have filled and the copy has caught up, with a generous limit.
    const auto converges = [&](QStringList& last) {
        QElapsedTimer clock;
        clock.start();
        do {
            const auto sent = values(sharer, QString::number(*modelId));
            const auto received = values(viewer, QStringLiteral("user %1").arg(sharerNo));
            if (!sent || !received) {
                last = {QStringLiteral("no values printed")};
                return false;
            }
            last = farApart(*sent, *received);
            if (last.isEmpty() && !sent->isEmpty())
                return true;
            QThread::msleep(200);
        } while (clock.elapsed() < 90000);
        return false;
    };
    QStringList apart;
    EXPECT_TRUE(converges(apart)) << apart.join(QStringLiteral(", ")).toStdString();
    // Other values: the copy follows a change, not only the first state.
    const QString moved = QStringLiteral("hold %1 0.8").arg(*modelId);
    sharer.send(moved);
    ASSERT_TRUE(sharer.waitFor({{"step", moved}, {"ok", true}}, 60000));
    EXPECT_TRUE(converges(apart)) << apart.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(viewer.waitFor(signal("model.collaborationExpired"), 0));

    // An item A pins to its shared model appears in B's scene.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString itemFile = home.filePath("star.png");
    ASSERT_TRUE(picture.save(itemFile));
    const QString attach = QStringLiteral("attach %1 %2").arg(*modelId).arg(itemFile);
    sharer.send(attach);
    ASSERT_TRUE(sharer.waitFor({{"step", attach}, {"ok", true}}, 60000));
    const QString appears = QStringLiteral("wait-items 1");
    viewer.send(appears);
    EXPECT_TRUE(viewer.waitFor({{"step", appears}, {"ok", true}}, 90000));

    sharer.send(QStringLiteral("finish"));
    ASSERT_TRUE(sharer.waitFor(signal("manager.finished", {{"reason", "UserOperated"}}), 60000));
    EXPECT_TRUE(viewer.waitFor(signal("otherUserLeft", {{"no", sharerNo}}), 60000));
    EXPECT_TRUE(viewer.waitFor(signal("model.collaborationExpired", {{"no", sharerNo}}), 60000));
    sharer.closeInput();
    EXPECT_TRUE(sharer.waitForExit(60000));
    viewer.closeInput();
}

} // namespace

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <QDir>
#include <QFile>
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

    QProcessEnvironment homeOf(const QString& who) const { return peerHome(environment, home.path(), who); }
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

    void TearDown() override
    {
        // Before the home and the storage they use go.
        viewer.reset();
        sharer.reset();
    }

    // A step's printed answer; a word the step ignores keeps it apart from earlier ones.
    std::optional<QJsonObject> ask(PeerProcess& peer, const QString& step, const char* answer, int ms = 60000)
    {
        const QString asked = QStringLiteral("%1 %2").arg(step).arg(++serial);
        peer.send(asked);
        return peer.waitFor({{answer, asked}}, ms);
    }

    // A shares the demo character in a model session with its parameters held at 0.3 of their
    // ranges; B shows A's model.
    void shareAndShow()
    {
        sharer = std::make_unique<PeerProcess>(
            RoomServer::shared().address(), QStringLiteral("Ren"),
            QStringList{QStringLiteral("load ") + modelFile, QStringLiteral("share ") + modelFile}, false,
            PeerProcess::Manager, options(), homeOf(QStringLiteral("sharer")));
        ASSERT_TRUE(sharer->waitFor({{"step", QStringLiteral("load ") + modelFile}, {"ok", true}}, 60000));
        for (const QJsonObject& line : sharer->lines()) {
            if (line.contains(QStringLiteral("model")) && !modelId)
                modelId = line.value(QStringLiteral("model")).toInteger();
        }
        ASSERT_TRUE(modelId.has_value());
        const auto started = sharer->waitFor(signal("manager.started"), 60000);
        ASSERT_TRUE(started.has_value());
        const QString room = started->value(QStringLiteral("room")).toString();
        const QString hold = QStringLiteral("hold %1 0.3").arg(*modelId);
        sharer->send(hold);
        ASSERT_TRUE(sharer->waitFor({{"step", hold}, {"ok", true}}, 60000));

        viewer = std::make_unique<PeerProcess>(RoomServer::shared().address(), QStringLiteral("Aki"),
                                               QStringList{QStringLiteral("start ") + room}, false,
                                               PeerProcess::Manager, options(), homeOf(QStringLiteral("viewer")));
        ASSERT_TRUE(viewer->waitFor(signal("manager.started", {{"room", room}}), 60000));
        ASSERT_TRUE(viewer->waitFor(signal("manager.otherUsersChanged",
                                           {{"users", QJsonArray{QJsonObject{{"no", sharerNo}, {"name", "Ren"}}}}}),
                                    60000));
        viewer->send(QStringLiteral("show %1").arg(sharerNo));
        const QString shown = QStringLiteral("wait-shown %1 0").arg(sharerNo);
        viewer->send(shown);
        ASSERT_TRUE(viewer->waitFor({{"step", shown}, {"ok", true}}, 90000));
    }

    // A picture of its own for each pin, pinned by A to its shared model; its item id on A.
    std::optional<qint64> pin()
    {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const QString itemFile = home.filePath(QStringLiteral("pin%1.png").arg(++pins));
        if (!picture.save(itemFile))
            return std::nullopt;
        const QString attach = QStringLiteral("attach %1 %2").arg(*modelId).arg(itemFile);
        sharer->send(attach);
        if (!sharer->waitFor({{"step", attach}, {"ok", true}}, 60000))
            return std::nullopt;
        for (const QJsonObject& line : sharer->lines()) {
            if (line.contains(QStringLiteral("attached")) && line.value(QStringLiteral("item")).toInteger() > 0)
                last = line.value(QStringLiteral("item")).toInteger();
        }
        return last;
    }

    // Asks B where A's model and its items stand until `holds` is true of the answer.
    std::optional<QJsonObject> whereUntil(const std::function<bool(const QJsonObject&)>& holds, int ms = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        do {
            const auto line = ask(*viewer, QStringLiteral("where user %1").arg(sharerNo), "where");
            if (line && holds(*line))
                return line;
            QThread::msleep(100);
        } while (clock.elapsed() < ms);
        return std::nullopt;
    }

    const int sharerNo = 1; // the room's creator is its first player
    std::unique_ptr<PeerProcess> sharer;
    std::unique_ptr<PeerProcess> viewer;
    std::optional<qint64> modelId;
    int pins = 0;
    qint64 last = 0;
    const QString key = QStringLiteral("k3y-of-14-char");
    ServicesStub stub{{QStringLiteral("--storage-key"), key}};
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString modelFile;
    int serial = 0;
};

// Everything a peer printed, for a failure's message.
QString said(PeerProcess& peer)
{
    QStringList out;
    for (const QJsonObject& line : peer.lines())
        out << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact));
    return out.join(QLatin1Char('\n'));
}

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
    shareAndShow();
    if (HasFatalFailure())
        return;
    PeerProcess& sharer = *this->sharer;
    PeerProcess& viewer = *this->viewer;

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

    sharer.send(QStringLiteral("finish"));
    ASSERT_TRUE(sharer.waitFor(signal("manager.finished", {{"reason", "UserOperated"}}), 60000));
    EXPECT_TRUE(viewer.waitFor(signal("otherUserLeft", {{"no", sharerNo}}), 60000));
    EXPECT_TRUE(viewer.waitFor(signal("model.collaborationExpired", {{"no", sharerNo}}), 60000));
    sharer.closeInput();
    EXPECT_TRUE(sharer.waitForExit(60000));
    viewer.closeInput();
}

// One parameter's values over time as a "record" step prints them: wall-clock milliseconds and
// value.
using Series = QList<QPointF>;

Series series(const QJsonObject& line)
{
    Series out;
    for (const QJsonValue& sample : line.value(QStringLiteral("series")).toArray())
        out.append({sample.toArray()[0].toDouble(), sample.toArray()[1].toDouble()});
    return out;
}

// The value of `s` at time t, between its samples; nullopt outside its span.
std::optional<double> at(const Series& s, double t)
{
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (s[i].x() >= t && s[i - 1].x() <= t) {
            const double span = s[i].x() - s[i - 1].x();
            const double f = span > 0 ? (t - s[i - 1].x()) / span : 0.0;
            return s[i - 1].y() + f * (s[i].y() - s[i - 1].y());
        }
    }
    return std::nullopt;
}

double range(const Series& s)
{
    double low = 0, high = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        low = i ? std::min(low, s[i].y()) : s[i].y();
        high = i ? std::max(high, s[i].y()) : s[i].y();
    }
    return high - low;
}

// The largest amount by which a follower's sample lies outside the leader's values over the
// `delay` ms before it (its time included), and when; followers' samples before `from` are left
// out. A follower late by at most `delay` lies inside.
std::pair<double, double> strayBeyond(const Series& leader, const Series& follower, double delay, double from)
{
    std::pair<double, double> worst{0.0, 0.0};
    for (const QPointF& sample : follower) {
        if (sample.x() < from)
            continue;
        std::optional<double> low, high;
        const auto take = [&](double value) {
            low = low ? std::min(*low, value) : value;
            high = high ? std::max(*high, value) : value;
        };
        for (const QPointF& led : leader) {
            if (led.x() >= sample.x() - delay && led.x() <= sample.x())
                take(led.y());
        }
        for (const double t : {sample.x() - delay, sample.x()}) {
            if (const auto value = at(leader, t))
                take(*value);
        }
        if (!low)
            continue;
        const double stray = std::max({*low - sample.y(), sample.y() - *high, 0.0});
        if (stray > worst.first)
            worst = {stray, sample.x()};
    }
    return worst;
}

// The translation of a matrix a step printed (column-major).
QPointF offset(const QJsonValue& matrix)
{
    const QJsonArray m = matrix.toArray();
    return {m[12].toDouble(), m[13].toDouble()};
}

// A's face goes out in a camera session, from the synthetic turning head that the landmark
// library's dot back-end reads; B's own copy of the demo character takes its face from A. B's
// ParamAngleX follows A's, late by no more than the tracking delay.
TEST_F(ModelStatePeers, AHeadTurnDrivesTheModelThatFollowsTheParticipant)
{
    // The landmark library and its configurations, where the peer is told to look for them.
    const QString landmarks = home.filePath(QStringLiteral("landmarks"));
    ASSERT_TRUE(QDir().mkpath(landmarks + "/mediapipe/models"));
    ASSERT_TRUE(QFile::link(QStringLiteral(VIZA_LANDMARK_LIBRARY), landmarks + "/mediapipe/libmediapipe.so"));
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(landmarks + "/mediapipe/models/" + name);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    ASSERT_TRUE(write(QStringLiteral("face_landmarker_2.task"), "backend = fiducial\n"));
    ASSERT_TRUE(write(QStringLiteral("hand_landmarker_2.task"), "backend = synthetic\nframe = none\n"));
    QProcessEnvironment turnerHome = homeOf(QStringLiteral("turner"));
    turnerHome.insert(QStringLiteral("VIZA_SYNTHETIC_CAMERAS"), QStringLiteral("1"));

    const auto loadedModel = [&](PeerProcess& peer) -> std::optional<qint64> {
        const QString load = QStringLiteral("load ") + modelFile;
        peer.send(load);
        if (!peer.waitFor({{"step", load}, {"ok", true}}, 60000))
            return std::nullopt;
        for (const QJsonObject& line : peer.lines()) {
            if (line.contains(QStringLiteral("model")))
                return line.value(QStringLiteral("model")).toInteger();
        }
        return std::nullopt;
    };
    PeerProcess turner(RoomServer::shared().address(), QStringLiteral("Ren"), {}, false, PeerProcess::Manager,
                       options() + QStringList{QStringLiteral("--landmarks"), landmarks}, turnerHome);
    const auto turnerModel = loadedModel(turner);
    ASSERT_TRUE(turnerModel.has_value());
    const QString track = QStringLiteral("track %1 synthetic:turn").arg(*turnerModel);
    turner.send(track);
    ASSERT_TRUE(turner.waitFor({{"step", track}, {"ok", true}}, 60000));
    turner.send(QStringLiteral("start-camera synthetic:turn"));
    const auto started = turner.waitFor(signal("manager.started"), 60000);
    ASSERT_TRUE(started.has_value()) << said(turner).toStdString();
    const QString room = started->value(QStringLiteral("room")).toString();

    PeerProcess follower(RoomServer::shared().address(), QStringLiteral("Aki"), {QStringLiteral("start ") + room},
                         false, PeerProcess::Manager, options(), homeOf(QStringLiteral("follower")));
    ASSERT_TRUE(follower.waitFor(signal("manager.started", {{"room", room}}), 60000));
    ASSERT_TRUE(follower.waitFor(signal("manager.otherUsersChanged",
                                        {{"users", QJsonArray{QJsonObject{{"no", sharerNo}, {"name", "Ren"}}}}}),
                                 60000));
    const auto followerModel = loadedModel(follower);
    ASSERT_TRUE(followerModel.has_value());
    const QString follow = QStringLiteral("follow %1 %2").arg(*followerModel).arg(sharerNo);
    follower.send(follow);
    ASSERT_TRUE(follower.waitFor({{"step", follow}, {"ok", true}}, 60000));
    // The follower's model moves once A's frames arrive.
    ASSERT_TRUE(follower.waitFor(signal("manager.frameDataReceived", {{"no", sharerNo}, {"type", 1}}), 60000));

    // The follower's model takes the values A's frames carry.
    QElapsedTimer moving;
    moving.start();
    bool turning = false;
    while (!turning && moving.elapsed() < 60000) {
        const auto now = values(follower, QString::number(*followerModel));
        turning = now && std::abs(now->value(QStringLiteral("ParamAngleX")).toArray()[0].toDouble()) > 1.0;
        if (!turning)
            QThread::msleep(100);
    }
    ASSERT_TRUE(turning) << "the follower's head never turns";

    // Both ends over the same seconds, the head turning through two periods.
    const QString recordTurner = QStringLiteral("record %1 ParamAngleX 8000 %2").arg(*turnerModel).arg(++serial);
    turner.send(recordTurner);
    const auto followedLine = ask(follower, QStringLiteral("record %1 ParamAngleX 8000").arg(*followerModel), "record");
    const auto turnedLine = turner.waitFor({{"record", recordTurner}}, 60000);
    ASSERT_TRUE(turnedLine && followedLine);
    const Series turned = series(*turnedLine);
    const Series followed = series(*followedLine);
    ASSERT_GT(turned.size(), 20);
    ASSERT_GT(followed.size(), 20);
    // The head turns by 25 degrees each way: far more than the comparison's leeway.
    EXPECT_GT(range(turned), 20.0);
    EXPECT_GT(range(followed), 20.0);
    // After a second that lets the follower's smoothing settle from where it stood, B's value
    // is one A had within the tracking delay (on a loaded machine frames come late: the window
    // and the leeway are still far below the head's swing).
    const auto [stray, when] = strayBeyond(turned, followed, 600.0, followed.first().x() + 1000.0);
    EXPECT_LT(stray, 2.0) << "B's ParamAngleX is " << stray << " away from A's at " << when - followed.first().x()
                          << " ms";
}

// An item A pins to its shared model appears on B's copy, moves with the copy as A moves its
// model, hides when A unpins it and goes when A deletes it; one A deletes soon after pinning it
// goes from B's scene as well.
TEST_F(ModelStatePeers, AnItemPinnedToASharedModelAppearsOnTheCopyFollowsItAndGoes)
{
    shareAndShow();
    if (HasFatalFailure())
        return;
    const auto item = pin();
    ASSERT_TRUE(item.has_value());
    // Shown, and at rest: the copy has played back where A's model stands.
    std::optional<QJsonObject> before;
    const auto shows = whereUntil([&](const QJsonObject& where) {
        const QJsonArray items = where.value(QStringLiteral("items")).toArray();
        const bool shown = items.size() == 1 && items[0].toObject().value(QStringLiteral("visible")).toBool();
        const bool still = shown && before &&
                           where.value(QStringLiteral("model")) == before->value(QStringLiteral("model")) &&
                           items == before->value(QStringLiteral("items")).toArray();
        before = where;
        return still;
    }, 90000);
    ASSERT_TRUE(shows.has_value()) << "the pinned item never shows on B's copy";
    const QPointF model0 = offset(shows->value(QStringLiteral("model")));
    const QPointF item0 = offset(shows->value(QStringLiteral("items")).toArray()[0].toObject().value(QStringLiteral("matrix")));

    // A moves its model; the copy and the item on it move by as much.
    const QPointF by(0.2, -0.1);
    const QString move = QStringLiteral("move %1 %2 %3").arg(*modelId).arg(by.x()).arg(by.y());
    sharer->send(move);
    ASSERT_TRUE(sharer->waitFor({{"step", move}, {"ok", true}}, 60000));
    QString seen;
    const auto moved = whereUntil([&](const QJsonObject& where) {
        const QJsonArray items = where.value(QStringLiteral("items")).toArray();
        if (items.size() != 1)
            return false;
        const QPointF model = offset(where.value(QStringLiteral("model"))) - model0;
        const QPointF followed = offset(items[0].toObject().value(QStringLiteral("matrix"))) - item0;
        seen = QStringLiteral("model by %1, %2; item by %3, %4").arg(model.x()).arg(model.y()).arg(followed.x()).arg(followed.y());
        const auto near = [](QPointF a, QPointF b, double within) {
            return std::abs(a.x() - b.x()) < within && std::abs(a.y() - b.y()) < within;
        };
        // The copy stands as B places it (scaled to B's view); the item moves by as much as the
        // copy, on the side A moved to. Its own sway on the model's drawable is far below that.
        const bool toward = model.x() * by.x() > 0 && model.y() * by.y() > 0;
        return toward && std::hypot(model.x(), model.y()) > 0.1 && near(followed, model, 0.02);
    });
    EXPECT_TRUE(moved.has_value()) << seen.toStdString();

    // Unpinned it is hidden on B's copy; deleted it leaves B's scene.
    const QString detach = QStringLiteral("detach %1").arg(*item);
    sharer->send(detach);
    ASSERT_TRUE(sharer->waitFor({{"step", detach}, {"ok", true}}, 60000));
    EXPECT_TRUE(whereUntil([](const QJsonObject& where) {
        const QJsonArray items = where.value(QStringLiteral("items")).toArray();
        return items.size() == 1 && !items[0].toObject().value(QStringLiteral("visible")).toBool();
    }));
    const QString remove = QStringLiteral("delete %1").arg(*item);
    sharer->send(remove);
    ASSERT_TRUE(sharer->waitFor({{"step", remove}, {"ok", true}}, 60000));
    EXPECT_TRUE(whereUntil([](const QJsonObject& where) { return where.value(QStringLiteral("items")).toArray().isEmpty(); }));

    // Pinned and deleted as soon as B has its files: the state naming it may not have
    // completed on B by then, and B must still let it go.
    const auto brief = pin();
    ASSERT_TRUE(brief.has_value());
    ASSERT_TRUE(viewer->waitFor(signal("manager.itemReceived", {{"no", sharerNo}, {"linkId", int(*brief)}}), 90000));
    const QString gone = QStringLiteral("delete %1").arg(*brief);
    sharer->send(gone);
    ASSERT_TRUE(sharer->waitFor({{"step", gone}, {"ok", true}}, 60000));
    EXPECT_TRUE(whereUntil([](const QJsonObject& where) { return where.value(QStringLiteral("items")).toArray().isEmpty(); }))
        << "the item A deleted stays on B's stage";
}

} // namespace

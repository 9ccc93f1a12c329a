// A participant's frames played back here: the receive records of the senders, the sources
// that follow a participant, and a shared model's state applied to its copy and its items.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <QRandomGenerator>

#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/model/SampleStamp.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/scene/TimedFrameQueue.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/Parameter.h"
#include "framework/transform/Transform2D.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/collaboration/ReceivedPlacement.h"
#include "online/collaboration/VexaloData.h"
#include "support/CopyFolder.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Collaboration::VexaloData;

// The warnings logged while it lives.
class Warnings
{
public:
    Warnings()
    {
        captured().clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                captured().append(text);
        });
    }
    ~Warnings() { qInstallMessageHandler(previous); }
    qsizetype count(const QString& text) const { return captured().count(text); }

private:
    static QStringList& captured()
    {
        static QStringList list;
        return list;
    }
    QtMessageHandler previous = nullptr;
};

class ReceiveSource : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        Framework::startFramework();
    }
    static void TearDownTestSuite() { Framework::disposeFramework(); }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && pictures.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        CoreParts parts;
        parts.collaborationReceiveSource = &createCollaborationReceiveSource;
        CoreParts::install(parts);
        core = std::make_unique<VizaCore>(&network);
        scene = new Scene(core->sceneManager());
        model = load();
        ASSERT_NE(model, nullptr);
        model->setupCollaborationModel(user, QMatrix4x4());
    }
    void TearDown() override
    {
        core.reset();
        CollaborationReceiveSource::disableAll();
        CoreParts::install({});
    }

    Model* load()
    {
        return scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json"))).value_or(nullptr);
    }

    // The participant's state with every parameter at one step, and an encoded frame of it.
    void fill(VexaloData& data, qint16 step, qsizetype count = -1) const
    {
        data.parameterValues = QList<qint16>(count < 0 ? model->parameterCount() : count, step);
    }
    // Every position at once, as a sender's frames carry them after a full refresh cycle.
    static Photon::FrameData encode(const VexaloData& data)
    {
        const CommonData common = data.toCommonData();
        Photon::FrameData frame;
        frame.time = common.time;
        frame.type = int(common.type);
        frame.revision = common.revision;
        frame.intChanges = QBitArray(common.intValues.size(), true);
        frame.intValues = common.intValues;
        frame.floatChanges = QBitArray(common.floatValues.size(), true);
        frame.floatValues = common.floatValues;
        return frame;
    }
    Photon::FrameData encode(qint16 step, qsizetype count = -1) const
    {
        VexaloData data;
        fill(data, step, count);
        return encode(data);
    }
    void send(const VexaloData& data, bool lock = false)
    {
        CollaborationReceiveSource::dispatchFrameData(user, encode(data), lock);
    }
    void send(qint16 step, qsizetype count = -1)
    {
        CollaborationReceiveSource::dispatchFrameData(user, encode(step, count), false);
    }
    // Plays what the model's buffers hold (one sample: that sample).
    void play()
    {
        nowNs += 16'000'000;
        scene->update(nowNs);
    }
    float base(int i) const { return model->parameterAt(i)->baseValue(); }
    float minimum(int i) const { return model->parameterAt(i)->minimumValue(); }
    float maximum(int i) const { return model->parameterAt(i)->maximumValue(); }

    // A picture the participant placed on the shared model, received under a link id.
    Item* received(int linkId)
    {
        const QString path = QDir(pictures.path()).filePath(QStringLiteral("pic%1.png").arg(made++));
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        picture.save(path);
        Item* item = scene->restoreItem(QUrl::fromLocalFile(path), QMatrix4x4(), 5).value_or(nullptr);
        EXPECT_NE(item, nullptr);
        if (item)
            item->setCollaboration(linkId, model);
        return item;
    }
    static VexaloData::ItemState entry(qint16 id, quint16 flags = VexaloData::Visible)
    {
        VexaloData::ItemState e;
        e.id = id;
        e.flags = flags;
        return e;
    }

    const int user = 7;
    QNetworkAccessManager network;
    QTemporaryDir home;
    QTemporaryDir pictures;
    int made = 0;
    std::unique_ptr<VizaCore> core;
    Scene* scene = nullptr;
    Model* model = nullptr;
    qint64 nowNs = 1;
};

TEST(ReceiveSourceKey, TheKeyCarriesTheUserNumberInDecimal)
{
    for (const auto& [number, key] : std::initializer_list<std::pair<int, const char*>>{
             {12, "Collaboration12"},
             {0, "Collaboration0"},
             {-1, "Collaboration-1"},
             {std::numeric_limits<int>::max(), "Collaboration2147483647"}})
        EXPECT_EQ(CollaborationReceiveSource::sourceKey(number), QString::fromLatin1(key)) << number;
}

// A peer's frame time is outside input: the fuzzer's time of 12948020714614527 ms overflowed
// the conversion to ticks.
TEST(ReceiveSourceTime, APeersTimeBecomesTicksWithoutOverflow)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 farthest = most / 10000 * 10000;
    for (const auto& [milliseconds, ticks] : std::initializer_list<std::pair<qint64, qint64>>{
             {0, 0},
             {1, 10000},
             {-25, -250000},
             {most / 10000, farthest},
             {12948020714614527, farthest},
             {most, farthest},
             {std::numeric_limits<qint64>::min(), -farthest}})
        EXPECT_EQ(ticksFromMilliseconds(milliseconds), ticks) << milliseconds;
}

TEST_F(ReceiveSource, NothingIsAppliedUntilEveryPositionHasArrived)
{
    EXPECT_EQ(model->trackingSourceType(), AbstractTrackingSource::CollaborationNetwork);
    Photon::FrameData whole = encode(32767);
    // The first frame of a new sender covers only the first value.
    Photon::FrameData partial = whole;
    partial.intChanges.fill(false);
    partial.intChanges.setBit(0);
    partial.intValues = {32767};
    CollaborationReceiveSource::dispatchFrameData(user, partial, false);
    play();
    EXPECT_FALSE(model->parameterAt(1)->hasBaseValue() && base(1) == maximum(1));

    CollaborationReceiveSource::dispatchFrameData(user, whole, false);
    play();
    for (int i = 0; i < model->parameterCount(); ++i)
        EXPECT_FLOAT_EQ(base(i), maximum(i)) << i;
}

TEST_F(ReceiveSource, StepsAtTheEndsDecodeToTheRangeEnds)
{
    send(-32768);
    play();
    for (int i = 0; i < model->parameterCount(); ++i)
        EXPECT_FLOAT_EQ(base(i), minimum(i)) << i;
}

TEST_F(ReceiveSource, TheLocalModelsParameterCountDecidesTheLength)
{
    const int count = model->parameterCount();
    ASSERT_GT(count, 2);
    // Longer than the model: the extra values are dropped.
    send(32767, count + 2);
    play();
    EXPECT_FLOAT_EQ(base(count - 1), maximum(count - 1));
    // Shorter: the model's last parameters get 0.
    send(32767, count - 2);
    play();
    EXPECT_FLOAT_EQ(base(count - 3), maximum(count - 3));
    EXPECT_FLOAT_EQ(base(count - 2), 0.0f);
    EXPECT_FLOAT_EQ(base(count - 1), 0.0f);
}

TEST_F(ReceiveSource, UnderTheLockTheModelStaysWhereItStandsHere)
{
    QMatrix4x4 here;
    here.translate(0.4f, -0.2f);
    model->setCollaborationMatrix(here);
    VexaloData data;
    fill(data, 0);
    QMatrix4x4 sent;
    sent.translate(-3.0f, 2.0f);
    sent.rotate(30.0f, 0.0f, 0.0f, 1.0f);
    data.matrix = Collaboration::toRowMajor(sent);
    send(data, true);
    play();
    const QMatrix4x4 placed = model->collaborationMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(placed.constData()[i], here.constData()[i], 1e-5f) << i;
}

// A participant's frame whose model or item placement holds NaN or an infinity would hide the
// model here and poison every placement computed from it after (the lock's correction, the
// items' offsets). Such frames are dropped, told once per participant however many come, and
// the participant's next sound frame is applied.
TEST_F(ReceiveSource, FramesWithAPlacementThatIsNoFiniteMatrixAreDroppedWithOneWarningPerParticipant)
{
    const auto near = [](const QMatrix4x4& a, const QMatrix4x4& b) {
        for (int i = 0; i < 16; ++i) {
            if (!(std::abs(a.constData()[i] - b.constData()[i]) <= 1e-5f))
                return false;
        }
        return true;
    };
    QPointer<Item> item = received(3);
    ASSERT_TRUE(item);
    QMatrix4x4 sent;
    sent.translate(0.3f, 0.1f);
    VexaloData sound;
    fill(sound, 100);
    sound.matrix = Collaboration::toRowMajor(sent);
    sound.items = {entry(3)};
    send(sound);
    play();
    const QMatrix4x4 local = model->localMatrix();
    const QMatrix4x4 shared = model->collaborationMatrix();
    const QMatrix4x4 itemPlaced = item->transformMatrix();
    const float base0 = base(0);

    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        int cell;
        float value;
        bool inItem;
        bool lock;
    };
    const Case cases[] = {
        {"the model's translation NaN", 3, nan, false, false},
        {"the model's scale infinite", 0, inf, false, false},
        {"the model's placement NaN under the lock", 5, -nan, false, true},
        {"the model's placement infinite as the lock goes", 7, -inf, false, false},
        {"an item's placement NaN", 3, nan, true, false},
        {"an item's placement infinite under the lock", 0, inf, true, true},
    };
    Warnings warnings;
    const QString told = QStringLiteral("[CollaborationReceiveSource] frames of participant %1 with a placement that "
                                        "is no finite matrix are dropped")
                             .arg(user);
    for (const Case& c : cases) {
        VexaloData bad;
        fill(bad, 200);
        bad.matrix = sound.matrix;
        bad.items = {entry(3)};
        (c.inItem ? bad.items[0].matrix : bad.matrix)[c.cell] = c.value;
        for (int frame = 0; frame < 3; ++frame)
            send(bad, c.lock);
        play();
        // As placed, up to the rounding of playing the last sound frame again.
        EXPECT_TRUE(near(model->localMatrix(), local)) << c.what;
        EXPECT_TRUE(near(model->collaborationMatrix(), shared)) << c.what;
        EXPECT_TRUE(near(item->transformMatrix(), itemPlaced)) << c.what;
        // Nothing of the frame was taken, its parameters neither.
        EXPECT_EQ(base(0), base0) << c.what;
    }
    EXPECT_EQ(warnings.count(told), 1);

    // The next sound frame is applied, placement and parameters.
    QMatrix4x4 moved = sent;
    moved.translate(0.2f, 0.0f);
    sound.matrix = Collaboration::toRowMajor(moved);
    fill(sound, 300);
    send(sound);
    play();
    EXPECT_FALSE(near(model->localMatrix(), local));
    EXPECT_TRUE(Framework::isFinite(model->localMatrix()));
    EXPECT_NE(base(0), base0);

    // A participant that comes again is told again.
    CollaborationReceiveSource::disableUser(user);
    Model* again = load();
    ASSERT_NE(again, nullptr);
    again->setupCollaborationModel(user, QMatrix4x4());
    VexaloData bad;
    fill(bad, 0);
    bad.matrix[0] = nan;
    send(bad);
    EXPECT_EQ(warnings.count(told), 2);

    // The placement a participant's model link carries is refused the same way.
    QMatrix4x4 linked;
    linked.translate(0.1f, 0.0f);
    again->setupCollaborationModel(user, linked);
    QMatrix4x4 hidden;
    hidden(1, 3) = inf;
    again->setupCollaborationModel(user, hidden);
    EXPECT_EQ(again->collaborationMatrix(), linked);
}

TEST_F(ReceiveSource, AFrameOfNoKindResetsTheRecordAndIsNeverApplied)
{
    send(32767);
    Model* local = load();
    local->setCollaborationUserNo(user);
    Warnings warnings;
    CommonData none;
    none.type = Collaboration::FrameType::None;
    none.intValues = {1};
    none.floatValues = {1.0f};
    Photon::FrameData frame;
    frame.type = int(none.type);
    frame.intChanges = QBitArray(1, true);
    frame.intValues = none.intValues;
    frame.floatChanges = QBitArray(1, true);
    frame.floatValues = none.floatValues;
    CollaborationReceiveSource::dispatchFrameData(user, frame, false);
    // Complete at once: both sources log it, neither is touched.
    EXPECT_EQ(warnings.count("Received data Type is None!!"), 2);
}

TEST_F(ReceiveSource, DisablingFlagsEverySourceOfTheUserMostRecentFirst)
{
    Model* local = load();
    local->setCollaborationUserNo(user);
    QPointer<QObject> localSource = local->faceTrackingSource();
    QStringList order;
    QObject::connect(model, &Model::collaborationExpired, [&] { order << "shared"; });
    QObject::connect(local, &Model::trackingTypeChanged, [&] { order << "local"; });

    // Nobody under that number: nothing happens.
    CollaborationReceiveSource::disableUser(user + 1);
    EXPECT_TRUE(order.isEmpty());

    // The local model drops (deletes) its source when told; the shared model's copy expires.
    CollaborationReceiveSource::disableUser(user);
    EXPECT_EQ(order, (QStringList{"local", "shared"}));
    EXPECT_TRUE(localSource.isNull());
    EXPECT_EQ(local->trackingSourceType(), AbstractTrackingSource::None);

    // A disabled source stays registered and disabling again emits nothing.
    CollaborationReceiveSource::disableAll();
    EXPECT_EQ(order.size(), 2);
    send(32767);
    play();
    EXPECT_FLOAT_EQ(base(0), maximum(0));
}

TEST_F(ReceiveSource, AfterDisableAllASenderStartsFromAnEmptyRecord)
{
    const Photon::FrameData whole = encode(32767);
    CollaborationReceiveSource::dispatchFrameData(user, whole, false);
    CollaborationReceiveSource::disableAll();
    // Only the first value again: the earlier positions were forgotten.
    Photon::FrameData partial = encode(-32768);
    partial.intChanges.fill(false);
    partial.intChanges.setBit(0);
    partial.intValues = {-32768};
    play();
    const float before = base(1);
    CollaborationReceiveSource::dispatchFrameData(user, partial, false);
    play();
    EXPECT_FLOAT_EQ(base(1), before);
    EXPECT_FLOAT_EQ(base(0), maximum(0));
}

TEST_F(ReceiveSource, ItemsAreMatchedByLinkIdShownAndRemovedWhenTheStateDropsThem)
{
    QPointer<Item> first = received(3);
    QPointer<Item> twin = received(3);
    QPointer<Item> later = received(4);
    ASSERT_TRUE(first && twin && later);
    EXPECT_FALSE(first->isVisible());

    VexaloData data;
    fill(data, 0);
    data.items = {entry(3), entry(9)};
    send(data);
    // Only the first item with the link id is the participant's; link id 9 matches nothing.
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(twin->isVisible());

    data.items = {entry(4, VexaloData::Visible | VexaloData::MirrorX)};
    data.revision = 1;
    send(data);
    EXPECT_TRUE(later->isVisible());
    // Item 3 is no longer mentioned: it leaves the scene.
    EXPECT_FALSE(scene->items().contains(first.data()));
    EXPECT_TRUE(scene->items().contains(twin.data()));

    // An item the user deletes stays unmatched, even when one with its link id comes again.
    scene->removeItem(later);
    QPointer<Item> again = received(4);
    send(data);
    EXPECT_FALSE(again->isVisible());
}

// A received item's files may come after the states that named it: one that a state named
// and a later state no longer names was dropped by the participant, matched or not; one no
// state has named yet may still be on its way.
TEST_F(ReceiveSource, AnItemNamedBeforeItArrivedGoesWhenTheStatesNoLongerNameIt)
{
    struct Case
    {
        const char* name;
        QList<QList<qint16>> before; // the link ids of each state applied before the item arrives
        QList<QList<qint16>> after;  // and after
        bool stays;
        bool visible;
    };
    const Case cases[] = {
        {"named, dropped, then arrives", {{4}, {}}, {{}}, false, false},
        {"named, arrives, then dropped", {{4}}, {{}}, false, false},
        {"named, arrives, named again", {{4}}, {{4}}, true, true},
        {"named, dropped, arrives, named again", {{4}, {}}, {{4}}, true, true},
        {"never named", {{3}}, {{3}, {}}, true, false},
        {"arrives before any state", {}, {{3}}, true, false},
    };
    int revision = 0;
    const auto apply = [&](const QList<QList<qint16>>& states) {
        for (const QList<qint16>& ids : states) {
            VexaloData data;
            fill(data, 0);
            for (const qint16 id : ids)
                data.items.append(entry(id));
            // Each change of the item list is a revision of its own, as the sender makes it.
            data.revision = ++revision;
            send(data);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy each time, with a source that has seen nothing yet.
        model = load();
        ASSERT_NE(model, nullptr);
        model->setupCollaborationModel(user, QMatrix4x4());
        apply(c.before);
        QPointer<Item> item = received(4);
        ASSERT_TRUE(item);
        apply(c.after);
        EXPECT_EQ(bool(item) && scene->items().contains(item.data()), c.stays);
        if (item) {
            EXPECT_EQ(item->isVisible(), c.visible);
        }
        if (item)
            scene->removeItem(item);
        scene->removeModel(model);
    }
}

// The room's manager as far as a receive source asks it: which of a participant's items were
// announced here, and which the source told it to forget.
class AnnouncingManager : public CollaborationManagerPort
{
    Q_OBJECT
public:
    using CollaborationManagerPort::CollaborationManagerPort;
    void setNetworkFrameInterval(std::chrono::milliseconds) override {}
    void removeReceivedItem(int userNo, int collaborationLinkId) override
    {
        forgotten.append({userNo, collaborationLinkId});
        announced.remove(collaborationLinkId);
    }
    Q_INVOKABLE bool hasReceivedItem(int userNo, int collaborationLinkId) const
    {
        return userNo == participant && announced.contains(collaborationLinkId);
    }
    int participant = -1;
    QSet<int> announced;
    QList<std::pair<int, int>> forgotten;
};

// A participant names an item in its state before the room announces it, so a complete state
// after the announcement that leaves the item out was taken after the participant dropped it,
// even though no complete state ever named it here.
TEST_F(ReceiveSource, AnAnnouncedItemThatACompleteStateLeavesOutGoes)
{
    AnnouncingManager* manager = nullptr;
    core.reset();
    CoreParts parts;
    parts.collaborationReceiveSource = &createCollaborationReceiveSource;
    parts.collaborationManager = [&manager](QNetworkAccessManager*, ModelUploader::FileApiManager*, VizaCore* owner) {
        manager = new AnnouncingManager(owner);
        return UpperPart<CollaborationManagerPort, CollaborationManager>{manager, nullptr};
    };
    CoreParts::install(parts);
    core = std::make_unique<VizaCore>(&network);
    scene = new Scene(core->sceneManager());
    model = load();
    ASSERT_TRUE(model && manager);
    model->setupCollaborationModel(user, QMatrix4x4());
    manager->participant = user;

    struct Case
    {
        const char* name;
        bool announced;
        QList<qint16> named; // the link ids of the complete state applied after it arrives
        bool stays;
        bool visible;
    };
    const Case cases[] = {
        // First: no state of this source may have named 4 yet.
        {"not announced, left out", false, {3}, true, false},
        {"announced, left out", true, {3}, false, false},
        {"announced, named", true, {4}, true, true},
    };
    int revision = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->forgotten.clear();
        if (c.announced)
            manager->announced.insert(4);
        QPointer<Item> item = received(4);
        ASSERT_TRUE(item);
        VexaloData data;
        fill(data, 0);
        for (const qint16 id : c.named)
            data.items.append(entry(id));
        data.revision = ++revision;
        send(data);
        EXPECT_EQ(bool(item) && scene->items().contains(item.data()), c.stays);
        EXPECT_EQ(manager->forgotten.contains(std::pair{user, 4}), !c.stays);
        if (!item)
            continue;
        EXPECT_EQ(item->isVisible(), c.visible);
        // The next case starts without the item, matched or not.
        VexaloData without;
        fill(without, 0);
        without.revision = ++revision;
        send(without);
        if (item)
            scene->removeItem(item);
        manager->announced.clear();
    }
}

TEST_F(ReceiveSource, ADestroyedSourceReportsItsItemsAndIsServedNoMore)
{
    QPointer<Item> item = received(3);
    VexaloData data;
    fill(data, 0);
    data.items = {entry(3)};
    send(data);
    ASSERT_TRUE(item->isVisible());

    Model* local = load();
    local->setCollaborationUserNo(user);
    QSignalSpy removal(local, &Model::requestRemoveCollaborationItems);
    local->clearFaceTrackingSource();
    ASSERT_EQ(removal.count(), 1);
    EXPECT_EQ(removal.first().at(0).toInt(), user);
    EXPECT_TRUE(removal.first().at(1).value<QList<QPointer<Item>>>().isEmpty());

    // The shared model's source is still served from the sender's record. The model plays its
    // received frames at a point between their stamps, the sender's clock when each was made:
    // a loaded machine puts the earlier frame's 0 far behind, so the value is sent as a sender
    // sends it, frame after frame, until every frame the model holds carries it.
    for (qsizetype frame = 0; frame < TimedFrameQueue::Capacity; ++frame)
        send(32767);
    play();
    EXPECT_FLOAT_EQ(base(0), maximum(0));
}

// Records of every kind, revision, length and mask, seeded so a failure repeats, with the lock
// toggling and the participant leaving now and then: nothing may crash or read past a list.
TEST_F(ReceiveSource, AnyRecordSequenceIsSafe)
{
    QPointer<Item> items[2] = {received(0), received(1)};
    QRandomGenerator random(111);
    auto bits = [&](int n) {
        QBitArray mask(n);
        const bool all = random.bounded(2);
        for (int i = 0; i < n; ++i)
            mask.setBit(i, all || random.bounded(2));
        return mask;
    };
    int unplayable = 0;
    for (int round = 0; round < 3000; ++round) {
        if (random.bounded(40) == 0)
            CollaborationReceiveSource::disableUser(user);
        Photon::FrameData frame;
        frame.time = random.bounded(2) ? qint64(random.generate64()) : 1'700'000'000'000LL + round * 16;
        frame.type = int(random.bounded(4));
        frame.revision = int(random.bounded(3));
        frame.intChanges = bits(int(random.bounded(random.bounded(8) ? 60 : 400)));
        const qsizetype ints = random.bounded(6) ? frame.intChanges.count(true) : random.bounded(80);
        for (qsizetype i = 0; i < ints; ++i)
            frame.intValues.append(qint16(random.bounded(65536) - 32768));
        frame.floatChanges = bits(int(random.bounded(random.bounded(8) ? 20 : 100)));
        const qsizetype floats = random.bounded(6) ? frame.floatChanges.count(true) : random.bounded(100);
        for (qsizetype i = 0; i < floats; ++i) {
            const quint32 raw = random.generate();
            float value;
            std::memcpy(&value, &raw, sizeof value);
            frame.floatValues.append(random.bounded(3) ? float(random.bounded(4.0)) - 2.0f : value);
        }
        CollaborationReceiveSource::dispatchFrameData(random.bounded(5) ? user : int(random.generate()), frame,
                                                      random.bounded(2));
        play();
        for (int i = 0; i < model->parameterCount(); ++i) {
            const float value = model->parameterAt(i)->value();
            if (!std::isfinite(value))
                ++unplayable;
        }
        for (int linkId = 0; linkId < 2; ++linkId) {
            if (!items[linkId])
                items[linkId] = received(linkId);
        }
    }
    EXPECT_EQ(unplayable, 0) << "parameter values that are no number after a round";

    // The participant's next whole frame is played as it would have been without the noise.
    CollaborationReceiveSource::dispatchFrameData(user, encode(32767), false);
    play();
    for (int i = 0; i < model->parameterCount(); ++i)
        EXPECT_FLOAT_EQ(base(i), maximum(i)) << i;
}

} // namespace

#include "ReceiveSource_test.moc"

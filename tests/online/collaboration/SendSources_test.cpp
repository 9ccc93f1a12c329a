// The phone and the shared-model send sources: what reaches the room, and when.
#include <memory>

#include <QDir>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimerEvent>
#include <gtest/gtest.h>

#include "core/CoreParts.h"
#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/FrameworkStartup.h"
#include "framework/model/Drawable.h"
#include "online/collaboration/CollaborationMobileSource.h"
#include "online/collaboration/CollaborationParameterSource.h"
#include "online/collaboration/CommonDataReceiver.h"
#include "online/collaboration/TrackingData.h"
#include "online/collaboration/VexaloData.h"
#include "support/CaptureLog.h"
#include "support/CopyFolder.h"
#include "tracking/mobile/MobileIndex.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/MobileTestSupport.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Collaboration::TrackingData;

// The room side of the sources: the frames it was given and the files it was asked to share.
class RoomStandIn : public CollaborationManagerPort
{
    Q_OBJECT
public:
    Q_INVOKABLE bool sendFrameData(const Vexalo::Orvena::Photon::FrameData& frame)
    {
        frames.append(frame);
        return true;
    }
    void setNetworkFrameInterval(std::chrono::milliseconds) override {}
    void removeReceivedItem(int, int) override {}
    bool isCollaborating() const override { return collaborating; }
    void shareFiles(const QUrl& url, const Framework::SceneObjectId& target, const QMatrix4x4&) override
    {
        shared.append({url, target.id});
    }
    void addUploader(const QUrl& url, const Framework::SceneObjectId& target, const QMatrix4x4&) override
    {
        registered.append({url, target.id});
    }

    QList<Photon::FrameData> frames;
    bool collaborating = false;
    QList<std::pair<QUrl, qint64>> shared;
    QList<std::pair<QUrl, qint64>> registered;
};

float trackingValue(const CommonData& frame, const char* name)
{
    const int index = TrackingData::typeEnum().keyToValue(name);
    return TrackingData::fromCommonData(frame).value(index);
}

// --- Phone ---

class PhoneSource : public testing::Test
{
protected:
    void SetUp() override
    {
        for (MobileConnection* c : {static_cast<MobileConnection*>(&chosen), static_cast<MobileConnection*>(&other)})
            mobile.bindConnection(c);
        source.setAddress(QStringLiteral("10.0.0.2"));
    }
    // Lets a few ticks pass.
    void ticks(int count = 3) { QTest::qWait(count * CollaborationMobileSource::tickMs + 5); }
    static QByteArray blendShapes(float value)
    {
        return Testing::phoneMessage("ARKit/FaceTracking/BlendShapeLocations",
                                     QVariantList{QVariant(QStringLiteral("u"))} +
                                         Testing::floats(Mobile::Index::blendShapes, value));
    }
    static QByteArray angles(float first)
    {
        return Testing::phoneMessage("ARKit/FaceTracking/CalculatedParameters",
                                     QVariantList{QVariant(QStringLiteral("u"))} + Testing::floats(18, first));
    }

    MobileManager mobile;
    RoomStandIn room;
    CollaborationMobileSource source{&room, &mobile};
    Testing::TestConnection chosen{QStringLiteral("10.0.0.2")};
    Testing::TestConnection other{QStringLiteral("10.0.0.3")};
    CommonDataReceiver receiver;
};

TEST_F(PhoneSource, MessagesBetweenTwoTicksGoOutAsOneFrameOfTheMergedValues)
{
    EXPECT_EQ(source.type(), 2);
    chosen.handleMessage(blendShapes(0.75f));
    chosen.handleMessage(angles(0.25f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !room.frames.isEmpty(); }, 1000));
    ticks();
    ASSERT_EQ(room.frames.size(), 1);
    receiver.apply(room.frames.first());
    EXPECT_EQ(receiver.frame().type, Collaboration::FrameType::Tracking);
    EXPECT_EQ(receiver.frame().floatValues.size(), TrackingData::count);
    EXPECT_FLOAT_EQ(trackingValue(receiver.frame(), "ARKitEyeBlinkLeft"), 0.75f);
    EXPECT_FLOAT_EQ(trackingValue(receiver.frame(), "Yaw"), 0.25f);

    // A later message of some names only: the others keep what the phone sent before.
    chosen.handleMessage(angles(0.5f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return room.frames.size() == 2; }, 1000));
    receiver.apply(room.frames.last());
    EXPECT_FLOAT_EQ(trackingValue(receiver.frame(), "Yaw"), 0.5f);
    EXPECT_FLOAT_EQ(trackingValue(receiver.frame(), "ARKitEyeBlinkLeft"), 0.75f);
}

TEST_F(PhoneSource, SilenceAndOtherPhonesSendNothing)
{
    other.handleMessage(angles(0.5f));
    ticks();
    EXPECT_TRUE(room.frames.isEmpty());

    chosen.handleMessage(angles(0.5f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !room.frames.isEmpty(); }, 1000));
    // A silent phone sends not even the refresh of its unchanged values.
    ticks(4);
    EXPECT_EQ(room.frames.size(), 1);
}

TEST_F(PhoneSource, AGoneManagerDropsTheFrame)
{
    auto room2 = std::make_unique<RoomStandIn>();
    CollaborationMobileSource orphan(room2.get(), &mobile);
    orphan.setAddress(QStringLiteral("10.0.0.2"));
    room2.reset();
    CaptureLog log;
    chosen.handleMessage(angles(0.5f));
    // The living source's frame reaches its room; the orphan's goes nowhere, not even to a
    // call that fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !room.frames.isEmpty(); }, 1000));
    ticks();
    EXPECT_EQ(room.frames.size(), 1);
    EXPECT_FALSE(log.has(QtWarningMsg, "the manager takes no frames"));
}

// --- Shared model ---

class ParameterSource : public testing::Test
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
        ASSERT_TRUE(home.isValid() && otherHome.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), otherHome.path());
        url = QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json"));
        CoreParts::install({});
        core = std::make_unique<VizaCore>(&network);
        first = new Scene(core->sceneManager());
        second = new Scene(core->sceneManager());
    }
    void TearDown() override
    {
        source.reset();
        core.reset();
        CoreParts::install({});
    }

    Model* load(Scene* scene, const QUrl& file)
    {
        Model* model = scene->addModel(file).value_or(nullptr);
        EXPECT_NE(model, nullptr);
        return model;
    }
    // The source counts its slots on the test's clock, which the ticks and updates move.
    void start()
    {
        source =
            std::make_unique<CollaborationParameterSource>(&room, core.get(), url, nullptr, [this] { return clockNs; });
    }
    // One 33 ms tick, without waiting for the timer.
    void tick()
    {
        clockNs += slotNs;
        tickNow();
    }
    // A tick at the clock's present time, as a late timer brings it, and the end of its turn.
    void tickNow()
    {
        QTimerEvent event(timerId());
        QCoreApplication::sendEvent(source.get(), &event);
        endTurn();
    }
    // What the source queued for after the turn.
    void endTurn() { QCoreApplication::sendPostedEvents(source.get(), QEvent::MetaCall); }
    int timerId()
    {
        // The source's only timer: found by letting it fire once.
        if (!sourceTimer) {
            struct Catch : QObject
            {
                int id = 0;
                bool eventFilter(QObject*, QEvent* e) override
                {
                    if (e->type() == QEvent::Timer && !id)
                        id = static_cast<QTimerEvent*>(e)->timerId();
                    return true;
                }
            } catcher;
            source->installEventFilter(&catcher);
            EXPECT_TRUE(QTest::qWaitFor([&] { return catcher.id != 0; }, 1000)) << "the source runs no timer";
            source->removeEventFilter(&catcher);
            sourceTimer = catcher.id;
        }
        return sourceTimer;
    }
    // Pinned to the character's star clip.
    static void pin(Model* model, Item* item)
    {
        Framework::Drawable* star = model->drawable("ClipStar");
        ASSERT_NE(star, nullptr);
        const QPointF c = star->boundingRect().center();
        const auto t =
            star->triangleAt(QVector2D(float(c.x()), float(c.y()))).value_or(Framework::Drawable::Triangle{});
        model->attachItem(item, "ClipStar", t.first, t.second, t.third, QVector3D(0.3f, 0.3f, 0.4f),
                          QVector3D(0.3f, 0.3f, 0.4f), QVector2D(float(c.x()), float(c.y())));
    }
    void update(Scene* scene)
    {
        nowNs += 16'000'000;
        scene->update(nowNs);
    }

    QNetworkAccessManager network;
    QTemporaryDir home;
    QTemporaryDir otherHome;
    QUrl url;
    std::unique_ptr<VizaCore> core;
    Scene* first = nullptr;
    Scene* second = nullptr;
    RoomStandIn room;
    std::unique_ptr<CollaborationParameterSource> source;
    int sourceTimer = 0;
    qint64 nowNs = 1;
    static constexpr qint64 slotNs = qint64{CollaborationParameterSource::tickMs} * 1'000'000;
    qint64 clockNs = 1'000'000'000;
};

TEST_F(ParameterSource, TheLastMatchIsSharedOnlyOnceItsSceneHasUpdated)
{
    start();
    EXPECT_EQ(source->type(), 3);
    EXPECT_EQ(source->modelId(), -1);
    load(first, url);
    load(first, QUrl::fromLocalFile(QDir(otherHome.path()).filePath("Nori.model3.json")));
    Model* last = load(second, url);
    EXPECT_EQ(source->modelId(), -1) << "found at the next tick";

    tick();
    EXPECT_EQ(source->modelId(), qint64(last->id()));
    // Nothing is sent before the first update of the model's scene.
    update(first);
    tick();
    EXPECT_TRUE(room.frames.isEmpty());
    // The first state goes at once, in a slot that is free; a tick without a newer one waits
    // for the scene, and only a slot left unused for a whole period sends the state again.
    update(second);
    ASSERT_EQ(room.frames.size(), 1);
    tick();
    EXPECT_EQ(room.frames.size(), 1);
    tick();
    ASSERT_EQ(room.frames.size(), 2);
    EXPECT_EQ(room.frames.first().type, int(Collaboration::FrameType::Model));
    CommonDataReceiver receiver;
    receiver.apply(room.frames.first());
    EXPECT_EQ(Collaboration::VexaloData(receiver.frame()).parameterValues.size(), last->parameterCount());
}

// The manager names the model's upload by the id it reads right after making the source.
TEST_F(ParameterSource, AModelLoadedBeforehandIsBoundWhenTheSourceIsMade)
{
    load(first, url);
    Model* last = load(second, url);
    start();
    EXPECT_EQ(source->modelId(), qint64(last->id()));
    tick();
    EXPECT_TRUE(room.frames.isEmpty()) << "still nothing before its scene's update";
    update(second);
    tick();
    EXPECT_EQ(room.frames.size(), 1);
}

TEST_F(ParameterSource, TheSelectedModelIsSharedTooAndARemovedOneIsFoundAgain)
{
    Model* a = load(first, url);
    Model* b = load(second, url);
    start();
    tick();
    ASSERT_EQ(source->modelId(), qint64(b->id()));
    update(second);
    tick();
    ASSERT_EQ(room.frames.size(), 1);

    // b becomes the user's selected model (the join window offers it first): it is still the
    // one the others' copies follow.
    core->setCurrentSceneId(second->id());
    second->setCurrentModel(b);
    tick();
    EXPECT_EQ(source->modelId(), qint64(b->id()));
    EXPECT_EQ(room.frames.size(), 2) << "sending goes on";

    // b goes: the source moves to a, and waits for a's scene.
    second->removeModel(b);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tick();
    EXPECT_EQ(source->modelId(), qint64(a->id()));
    tick();
    EXPECT_EQ(room.frames.size(), 2);
    update(first);
    tick();
    EXPECT_EQ(room.frames.size(), 3);

    // a goes too: nothing matches, so nothing is sent.
    first->removeModel(a);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tick();
    EXPECT_EQ(source->modelId(), -1);
    EXPECT_EQ(room.frames.size(), 3);

    // Loaded again: sending resumes after its scene's next update, change-only.
    Model* again = load(first, url);
    tick();
    EXPECT_EQ(source->modelId(), qint64(again->id()));
    update(first);
    tick();
    EXPECT_EQ(room.frames.size(), 4);
}

// The GUI thread's turns over three seconds of the test's clock, a millisecond at a time: the
// thread stands for HOLD of every EVERY milliseconds (as while its windows are drawn by a software
// rasteriser), yet its scene updates more often than 30 times a second. In a free millisecond the
// timers that are due fire as Qt runs them (a repeating timer late by more than its period starts
// again from now): the source's tick and the 16 ms frame that updates the scene, in the order they
// fell due; then the turn's queued calls.
TEST_F(ParameterSource, EverySlotCarriesANewStateHoweverLateTheThreadComes)
{
    struct Case
    {
        const char* what;
        int holdMs;
        int everyMs;
    };
    const Case cases[] = {{"a free thread", 0, 100},
                          {"held 45 ms of every 100", 45, 100},
                          {"held 20 ms of every 40", 20, 40},
                          {"held 30 ms of every 50", 30, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source.reset();
        room.frames.clear();
        load(first, url);
        start();
        const qint64 startNs = clockNs;
        const auto at = [startNs](qint64 ns) { return (ns - startNs) / 1'000'000; };
        qint64 tickDue = startNs + slotNs;
        qint64 frameDue = startNs + 16'000'000;
        const auto next = [](qint64& due, qint64 period, qint64 now) {
            due += period;
            if (due <= now)
                due = now + period;
        };
        // Frames that carried no state newer than the frame before.
        int repeats = 0;
        bool updated = false;
        const auto count = [&](qsizetype before, bool inUpdate) {
            for (auto i = before; i < room.frames.size(); ++i) {
                repeats += !inUpdate && !updated;
                updated = false;
            }
        };
        for (int ms = 0; ms < 3000; ++ms) {
            clockNs = startNs + qint64{ms} * 1'000'000;
            if (c.holdMs > 0 && ms % c.everyMs < c.holdMs)
                continue;
            while (tickDue <= clockNs || frameDue <= clockNs) {
                if (tickDue <= frameDue) {
                    next(tickDue, slotNs, clockNs);
                    const auto before = room.frames.size();
                    QTimerEvent event(timerId());
                    QCoreApplication::sendEvent(source.get(), &event);
                    count(before, false);
                } else {
                    next(frameDue, 16'000'000, clockNs);
                    const auto before = room.frames.size();
                    update(first);
                    updated = true;
                    count(before, true);
                }
            }
            const auto before = room.frames.size();
            endTurn();
            count(before, false);
        }
        const auto sent = room.frames.size();
        // 90 slots in three seconds; the first few go by before the first update.
        EXPECT_GE(sent, 85) << "the last frame went at " << at(clockNs) << " ms";
        EXPECT_LE(sent, 91);
        // The scene updates more often than the slots come: no slot repeats an old state.
        EXPECT_EQ(repeats, 0);
        first->removeModel(first->models().value(0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A scene that does not update sends its last state at every tick after the first, so that the
// refresh window goes on walking over all values; never more than one frame a tick.
TEST_F(ParameterSource, AStandingSceneSendsItsLastStateEveryTick)
{
    load(first, url);
    start();
    tick();
    update(first);
    ASSERT_EQ(room.frames.size(), 1);
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(room.frames.size(), 10) << "the first tick waits for the scene";
    // A thread that stood for a second sends one frame for it, then goes on at the tick.
    clockNs += 1'000'000'000;
    tickNow();
    EXPECT_EQ(room.frames.size(), 11);
    tick();
    EXPECT_EQ(room.frames.size(), 12);
}

TEST_F(ParameterSource, AttachedItemsAreRegisteredOutsideASessionAndSharedInOne)
{
    Model* model = load(first, url);
    start();
    tick();
    update(first);
    Item* item =
        first->restoreItem(QUrl::fromLocalFile(QDir(otherHome.path()).filePath("Nori.model3.json")), QMatrix4x4(), 5)
            .value_or(nullptr);
    ASSERT_NE(item, nullptr);
    pin(model, item);
    update(first);
    ASSERT_EQ(room.registered.size(), 1);
    EXPECT_EQ(room.registered.first().second, item->sceneObjectId().id);
    EXPECT_TRUE(room.shared.isEmpty());

    room.collaborating = true;
    Item* second =
        first->restoreItem(QUrl::fromLocalFile(QDir(otherHome.path()).filePath("Nori.model3.json")), QMatrix4x4(), 6)
            .value_or(nullptr);
    ASSERT_NE(second, nullptr);
    pin(model, second);
    update(first);
    ASSERT_EQ(room.shared.size(), 1);
    EXPECT_EQ(room.shared.first().second, second->sceneObjectId().id);
    EXPECT_EQ(room.registered.size(), 1);
}

} // namespace

#include "SendSources_test.moc"

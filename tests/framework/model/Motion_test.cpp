#include "framework/model/Motion.h"

#include <stdexcept>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "MotionTestSupport.h"
#include "framework/model/Parameter.h"

namespace ModelTest {
namespace {

using Fw::Motion;
using std::chrono::milliseconds;

// Keeps the texts of the motion events the model hears.
class ListeningModel : public Fw::Model
{
public:
    void motionEventFired(const QString& text) override { events.append(text); }
    QStringList events;
};

constexpr qint64 kFrame = 20'000'000; // 20 ms

class MotionTest : public ModelFixture
{
protected:
    // The sample model with the motions listed in its .model3.json, in one group each.
    ListeningModel* withMotions(const std::vector<std::pair<std::string, QByteArray>>& motions,
                                const std::vector<Fw::MotionFileEntry>& entries = {})
    {
        Fw::ModelFiles files = filesOf(mocBytes(moc3::sampleModel(6)));
        for (std::size_t i = 0; i < motions.size(); ++i) {
            files.entries.insert(QString::fromStdString(motions[i].first), motions[i].second);
            Fw::MotionFileEntry entry = i < entries.size() ? entries[i] : Fw::MotionFileEntry{};
            entry.file = motions[i].first;
            if (!entry.group)
                entry.group = "Group";
            files.motions.push_back(entry);
        }
        auto model = std::make_unique<ListeningModel>();
        const auto error = model->setModelFiles(files);
        EXPECT_FALSE(error.has_value());
        auto* raw = model.get();
        models.push_back(std::move(model));
        raw->setIdleMotionEnabled(false);
        return raw;
    }

    void frames(Fw::Model* model, int count, qint64 each = kFrame)
    {
        for (int i = 0; i < count; ++i)
            model->update(each, 60.0f);
    }
};

TEST_F(MotionTest, TheFileGivesFpsFadesAndDuration)
{
    FrameworkTest::LogCapture log;
    ListeningModel* model = withMotions({{"a.motion3.json", motionJson({.duration = 2.0f, .fps = 60.0f})},
                                         {"b.motion3.json", motionJson({.fps = std::nullopt})},
                                         {"c.motion3.json", motionJson({.fadeIn = 0.25f, .fadeOut = 0.75f})}},
                                        {{}, {}, {.fadeInTime = 0.5f, .fadeOutTime = -1.0f}});
    ASSERT_EQ(model->motionCount(), 3);
    Motion* a = model->motions()[0];
    Motion* b = model->motions()[1];
    Motion* c = model->motions()[2];
    EXPECT_EQ(a->fps(), 60.0f);
    EXPECT_EQ(a->durationWithLastFrame(), milliseconds(2016));
    EXPECT_EQ(a->durationSeconds(false), 2.0f);
    EXPECT_EQ(b->fps(), 30.0f);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to read fps from motion file!"));
    // The .model3.json's fade-in wins; its negative fade-out leaves the file's.
    EXPECT_EQ(c->defaultFadeInSecond(), 0.5f);
    EXPECT_EQ(c->defaultFadeOutSecond(), 0.75f);
    EXPECT_EQ(c->fadeIn(), milliseconds(500));
    EXPECT_EQ(a->path(), "/models/small/a.motion3.json");
    EXPECT_EQ(a->name(), "a.motion3.json");
    EXPECT_EQ(a->fileName(), "a.motion3.json");
    EXPECT_EQ(a->originIndex(), 0);
    EXPECT_EQ(c->index(), 2);
    EXPECT_EQ(a->group(), "Normal");
    EXPECT_EQ(model->findMotionByName("b.motion3.json"), b);
    EXPECT_EQ(model->findMotionByPath("/models/small/c.motion3.json"), c);
    EXPECT_TRUE(model->hasMotion("a.motion3.json"));
}

TEST_F(MotionTest, TheGroupDecidesLoopingAndFades)
{
    ListeningModel* model = withMotions({{"a.motion3.json", motionJson({.fadeIn = 0.3f, .fadeOut = 0.4f})}});
    Motion* motion = model->motions()[0];
    QSignalSpy group(motion, &Motion::groupChanged);
    struct Case
    {
        QString event;
        QString subName;
        QString text;
        QString eventName;
        std::optional<milliseconds> fadeIn;
    };
    const Case cases[] = {
        {"Loop", "", "Loop", "Loop", milliseconds(300)},
        {"Idle", "", "Idle", "Idle", milliseconds(0)},
        {"Loop", "x", "Loop@x", "Loop", milliseconds(300)},
        {"Normal", "", "Normal", "Normal", milliseconds(300)},
        {"a@b", "c", "a@b@c", "a@b@c", milliseconds(300)},
        {"Loop@", "", "Loop@", "Loop", milliseconds(300)},
    };
    for (const Case& c : cases) {
        motion->setGroup(c.event, c.subName);
        EXPECT_EQ(motion->group(), c.text);
        EXPECT_EQ(motion->eventName(), c.eventName) << c.text.toStdString();
        EXPECT_EQ(motion->fadeIn(), c.fadeIn) << c.text.toStdString();
    }
    EXPECT_EQ(group.count(), static_cast<int>(std::size(cases)));
    motion->setGroupText("Loop@");
    EXPECT_EQ(group.count(), static_cast<int>(std::size(cases)));
    motion->setEventName("Loop");
    EXPECT_EQ(motion->property("eventName").toString(), "Loop");
}

TEST_F(MotionTest, StartingPlaysLoopsAndStops)
{
    ListeningModel* model = withMotions({{"loop.motion3.json", motionJson({.duration = 1.0f, .fps = 30.0f})}});
    Motion* motion = model->motions()[0];
    motion->setGroup("Loop", {});
    QSignalSpy started(motion, &Motion::started);
    QSignalSpy stopped(motion, &Motion::stopped);
    QSignalSpy loops(motion, &Motion::loopCountChanged);
    EXPECT_EQ(motion->loopCount(), -1);
    EXPECT_TRUE(motion->start());
    EXPECT_TRUE(motion->start());
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(loops.count(), 1);
    EXPECT_EQ(loops.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(motion->playing());

    // A pass is the duration plus one frame: 1.0333 s.
    frames(model, 51); // 1.02 s
    EXPECT_EQ(motion->loopCount(), 0);
    frames(model, 2); // 1.06 s
    EXPECT_EQ(motion->loopCount(), 1);
    frames(model, 52); // 2.1 s
    EXPECT_EQ(motion->loopCount(), 2);
    EXPECT_TRUE(motion->playing());

    EXPECT_TRUE(motion->stop());
    EXPECT_FALSE(motion->playing());
    EXPECT_EQ(motion->loopCount(), -1);
    EXPECT_EQ(stopped.count(), 1);
    motion->stop();
    EXPECT_EQ(stopped.count(), 1);
}

// A looping motion fades in when it starts, not again at each new pass.
TEST_F(MotionTest, ALoopFadesInOnlyOnce)
{
    ListeningModel* model = withMotions(
        {{"loop.motion3.json", motionJson({.duration = 1.0f, .curves = {{"ParamAngleX", {0.0f, 30.0f}}}, .fadeIn = 0.5f})}});
    Motion* motion = model->motions()[0];
    Fw::Parameter* angle = model->parameter("ParamAngleX");
    motion->setGroup("Loop", {});
    ASSERT_TRUE(motion->start());
    frames(model, 45);
    EXPECT_GT(angle->value(), 20.0f) << "late in the first pass";
    frames(model, 15); // 1.2 s: early in the second pass
    ASSERT_EQ(motion->loopCount(), 1);
    // The curve follows its keys at once (about 4.4 here); a second fade-in would hold it below 2.
    EXPECT_GT(angle->value(), 3.5f);
    EXPECT_LT(angle->value(), 5.5f);
}

TEST_F(MotionTest, AMotionThatEndsStopsByItselfAndMovesItsParameter)
{
    ListeningModel* model = withMotions({{"once.motion3.json", motionJson({.duration = 0.5f, .fadeIn = 0.0f, .fadeOut = 0.0f})}});
    Motion* motion = model->motions()[0];
    QSignalSpy stopped(motion, &Motion::stopped);
    Fw::Parameter* angle = model->parameter("ParamAngleX");
    ASSERT_TRUE(motion->start());
    frames(model, 10); // 0.2 s of 0.5
    EXPECT_GT(angle->value(), 5.0f);
    EXPECT_LT(angle->value(), 25.0f);
    EXPECT_NEAR(angle->baseValue(), angle->value(), 1e-4f);
    frames(model, 30);
    EXPECT_FALSE(motion->playing());
    EXPECT_EQ(stopped.count(), 1);
}

TEST_F(MotionTest, UserDataEventsReachTheModel)
{
    ListeningModel* model =
        withMotions({{"talk.motion3.json", motionJson({.duration = 1.0f, .events = {{0.2f, "hello"}, {0.6f, "bye"}}})}});
    ASSERT_TRUE(model->motions()[0]->start());
    frames(model, 20);
    EXPECT_EQ(model->events, (QStringList{"hello"}));
    frames(model, 20);
    EXPECT_EQ(model->events, (QStringList{"hello", "bye"}));
}

TEST_F(MotionTest, FadesAreSetInMilliseconds)
{
    ListeningModel* model = withMotions({{"a.motion3.json", motionJson({.fadeIn = 0.5f, .fadeOut = 0.5f})}});
    Motion* motion = model->motions()[0];
    QSignalSpy fadeIn(motion, &Motion::fadeInChanged);
    QSignalSpy fadeOut(motion, &Motion::fadeOutChanged);
    motion->setFadeIn(milliseconds(500));
    EXPECT_EQ(fadeIn.count(), 0);
    motion->setFadeIn(milliseconds(250));
    motion->setFadeOut(milliseconds(1250));
    ASSERT_EQ(fadeIn.count(), 1);
    EXPECT_EQ(fadeIn.at(0).at(0).value<milliseconds>(), milliseconds(250));
    EXPECT_EQ(motion->fadeOut(), milliseconds(1250));
    EXPECT_EQ(fadeOut.count(), 1);
    QSignalSpy overriding(motion, &Motion::overridingPhysicsChanged);
    motion->setOverridingPhysics(false);
    motion->setOverridingPhysics(false);
    EXPECT_EQ(overriding.count(), 2);
}

TEST_F(MotionTest, BytesThatAreNoMotionAreAnErrorWithTheFrameworksReason)
{
    ListeningModel* model = withMotions({});
    QSignalSpy added(model, &Fw::Model::motionAdded);
    QSignalSpy count(model, &Fw::Model::motionCountChanged);
    const auto result = model->addMotion("/m/bad.motion3.json", "bad.motion3.json", "{\"Version\": 3}");
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().startsWith("bad.motion3.json\n"));
    EXPECT_GT(result.error().size(), QString("bad.motion3.json\n").size());
    EXPECT_EQ(model->motionCount(), 0);
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(count.count(), 0);

    const auto good = model->addMotion("/m/good.motion3.json", "good.motion3.json", motionJson({}));
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ((*good)->group(), "Normal");
    EXPECT_EQ(added.count(), 1);
    ASSERT_EQ(count.count(), 1);
    EXPECT_EQ(count.at(0).at(0).toInt(), 1);
}

TEST_F(MotionTest, RemovingByPathSignalsEachMotionItTakes)
{
    ListeningModel* model = withMotions({});
    const QByteArray bytes = motionJson({});
    ASSERT_TRUE(model->addMotion("/m/x.motion3.json", "x", bytes));
    ASSERT_TRUE(model->addMotion("/m/x.motion3.json", "x2", bytes));
    ASSERT_TRUE(model->addMotion("/m/y.motion3.json", "y", bytes));
    QSignalSpy removed(model, &Fw::Model::motionRemoved);
    QSignalSpy count(model, &Fw::Model::motionCountChanged);
    EXPECT_FALSE(model->removeMotion("/m/none.motion3.json"));
    EXPECT_EQ(removed.count(), 0);
    FrameworkTest::LogCapture log;
    EXPECT_TRUE(model->removeMotion("/m/x.motion3.json"));
    EXPECT_EQ(removed.count(), 2);
    ASSERT_EQ(count.count(), 2);
    EXPECT_EQ(count.at(0).at(0).toInt(), 2);
    EXPECT_EQ(count.at(1).at(0).toInt(), 1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Invalid remove motion! 2"));
    EXPECT_EQ(model->motionCount(), 1);
}

// The same file listed twice, and added again under the same path: each motion keeps playing
// its own data, however the table's entry is replaced.
TEST_F(MotionTest, AMotionListedTwicePlaysAndDiesSafely)
{
    const QByteArray bytes = motionJson({.duration = 1.0f});
    ListeningModel* model = withMotions({{"m.motion3.json", bytes}, {"m.motion3.json", bytes}},
                                        {{.group = "Idle"}, {.group = "Tap"}});
    ASSERT_EQ(model->motionCount(), 2);
    Motion* first = model->motions()[0];
    Motion* second = model->motions()[1];
    EXPECT_EQ(first->path(), second->path());
    ASSERT_TRUE(first->start());
    ASSERT_TRUE(second->start());
    frames(model, 5);
    EXPECT_TRUE(first->playing());
    EXPECT_TRUE(second->playing());
    ASSERT_TRUE(model->addMotion(first->path(), "again", bytes));
    frames(model, 5);
    EXPECT_TRUE(first->playing());
    first->setFadeIn(milliseconds(100));
    EXPECT_TRUE(model->removeMotion(first->path()));
    runDeferredDeletes();
    frames(model, 5);
    EXPECT_EQ(model->motionCount(), 0);
}

TEST_F(MotionTest, ZeroLengthAndZeroFadeMotionsNeitherDivideNorSpin)
{
    ListeningModel* model = withMotions(
        {{"zero.motion3.json", motionJson({.duration = 0.0f, .fps = 0.0f, .fadeIn = 0.0f, .fadeOut = 0.0f})},
         {"negative.motion3.json", motionJson({.duration = 0.5f, .fadeIn = -1.0f, .fadeOut = -2.0f})}});
    for (Motion* motion : model->motions()) {
        motion->setGroup("Loop", {});
        motion->start();
    }
    frames(model, 50);
    for (Motion* motion : model->motions())
        EXPECT_GE(motion->loopCount(), -1);
    for (const Fw::Parameter* parameter : model->parameters())
        EXPECT_TRUE(std::isfinite(parameter->value()));
}

TEST_F(MotionTest, StopWithoutAMotionIsAProgrammingError)
{
    ListeningModel* model = withMotions({});
    Motion orphan("/m/x.motion3.json", nullptr, -1, "x", nullptr);
    EXPECT_THROW(orphan.stop(), std::logic_error);
    FrameworkTest::LogCapture log;
    EXPECT_FALSE(orphan.start());
    EXPECT_TRUE(log.contains(QtDebugMsg, "Motion::startWithPriority: invalid motion (load failed?)"));
    EXPECT_FALSE(orphan.update(0.1f));
    EXPECT_EQ(orphan.durationSeconds(true), 0.0f);
    EXPECT_FALSE(orphan.fadeIn().has_value());
    (void)model;
}

} // namespace
} // namespace ModelTest

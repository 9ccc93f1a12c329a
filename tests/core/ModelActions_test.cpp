#include <functional>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "actions/GeneralActions.h"
#include "actions/ModelActions.h"
#include "actions/SourceTrigger.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "framework/model/Expression.h"
#include "framework/model/Motion.h"
#include "framework/model/Parameter.h"
#include "framework/model/Physics.h"
#include "framework/vizasettings/VizaSettings.h"
#include "online/collaboration/CollaborationReceiveSource.h"
#include "online/collaboration/FrameEncoder.h"
#include "plugin/ApiPluginManager.h"
#include "tracking/SourceAttributes.h"
#include "tracking/SourceParameter.h"
#include "tracking/control/TransformControlParameter.h"
#include "tracking/control/VexaloControlParameter.h"
#include "tracking/mobile/MobileReceiveSource.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using namespace std::chrono_literals;

namespace {

// Runs the event loop until the condition holds or a second has passed.
template<typename F>
bool waitFor(F condition)
{
    QDeadlineTimer deadline(1000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

class ModelActionsTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        scene = new Scene(core->sceneManager());
        auto added = scene->addModel(QUrl::fromLocalFile(home.filePath(QStringLiteral("Nori.model3.json"))));
        ASSERT_TRUE(added.has_value());
        model = *added;
        model->setupUi();
        ASSERT_GE(model->expressionCount(), 3);
        ASSERT_GE(model->motionCount(), 3);
    }

    Framework::VizaSettings* live() { return model->vizaSettings(); }
    ExpressionAction* expressionAction(int i) { return model->expressionActionAt(i); }
    QTimer* delayTimer() { return model->findChild<QTimer*>(QStringLiteral("expressionDelayTimer")); }

    QTemporaryDir home;
    Scene* scene = nullptr;
    Model* model = nullptr;
};
} // namespace

// --- Properties ------------------------------------------------------------------------------

TEST_F(ModelActionsTest, GettersGiveDefaultsWithoutCreatingEntries)
{
    const QString key = QStringLiteral("nothing/here.exp3.json");
    EXPECT_EQ(model->expressionHotkey(key).toCombined(), int(Qt::Key_unknown));
    EXPECT_EQ(model->motionHotkey(key).toCombined(), int(Qt::Key_unknown));
    EXPECT_TRUE(model->expressionName(key).isEmpty());
    EXPECT_FALSE(model->expressionFadeIn(key).has_value());
    EXPECT_FALSE(model->motionFadeOut(key).has_value());
    EXPECT_TRUE(model->expressionHotkeyBackground(key));
    EXPECT_TRUE(model->expressionHotkeyToggle(key));
    EXPECT_TRUE(model->motionHotkeyBackground(key));
    EXPECT_TRUE(model->motionHotkeyToggle(key));
    EXPECT_FALSE(model->expressionIsExclusiveGroup(key));
    EXPECT_FALSE(model->motionOverridingPhysics(key));
    EXPECT_TRUE(model->motionEvent(key).isEmpty());
    EXPECT_FALSE(live()->hasExpressionProperty(key));
    EXPECT_FALSE(live()->hasMotionProperty(key));

    // An entry whose hotkey text is empty also means no hotkey.
    live()->addExpressionProperty(key);
    EXPECT_EQ(model->expressionHotkey(key).toCombined(), int(Qt::Key_unknown));
}

TEST_F(ModelActionsTest, StoresCreateTheEntryAndRoundTripEveryField)
{
    const QString m = QStringLiteral("motions/Nod.motion3.json");
    const QString e = QStringLiteral("expressions/Smile.exp3.json");
    const QKeyCombination ctrlA(Qt::ControlModifier, Qt::Key_A);
    if (live()->hasMotionProperty(m))
        live()->removeMotionProperty(m);
    model->storeMotionProperty(m, Model::MotionField::Hotkey, ctrlA);
    ASSERT_TRUE(live()->hasMotionProperty(m));
    EXPECT_TRUE(model->motionHotkeyBackground(m));
    EXPECT_TRUE(model->motionHotkeyToggle(m));
    EXPECT_EQ(model->motionHotkey(m), ctrlA);

    model->storeMotionProperty(m, Model::MotionField::Name, QStringLiteral("nod"));
    model->storeMotionProperty(m, Model::MotionField::FadeIn, 250ms);
    model->storeMotionProperty(m, Model::MotionField::FadeOut, 300ms);
    model->storeMotionProperty(m, Model::MotionField::Background, false);
    model->storeMotionProperty(m, Model::MotionField::Toggle, false);
    model->storeMotionProperty(m, Model::MotionField::OverridingPhysics, true);
    EXPECT_EQ(model->motionName(m), QStringLiteral("nod"));
    EXPECT_EQ(model->motionFadeIn(m), 250ms);
    EXPECT_EQ(model->motionFadeOut(m), 300ms);
    EXPECT_FALSE(model->motionHotkeyBackground(m));
    EXPECT_FALSE(model->motionHotkeyToggle(m));
    EXPECT_TRUE(model->motionOverridingPhysics(m));

    model->storeExpressionProperty(e, Model::ExpressionField::Name, QStringLiteral("smile"));
    model->storeExpressionProperty(e, Model::ExpressionField::Hotkey, ctrlA);
    model->storeExpressionProperty(e, Model::ExpressionField::FadeOut, 400ms);
    model->storeExpressionProperty(e, Model::ExpressionField::ExclusiveGroup, true);
    EXPECT_EQ(model->expressionName(e), QStringLiteral("smile"));
    EXPECT_EQ(model->expressionHotkey(e), ctrlA);
    EXPECT_EQ(model->expressionFadeOut(e), 400ms);
    EXPECT_TRUE(model->expressionIsExclusiveGroup(e));

    // The framework objects follow the entries that drive playback.
    Framework::Expression* smile = model->findExpressionByName(e);
    ASSERT_NE(smile, nullptr);
    EXPECT_EQ(smile->fadeOut(), 400ms);
    EXPECT_TRUE(smile->exclusiveGroup());
    Framework::Motion* nod = model->findMotionByName(m);
    ASSERT_NE(nod, nullptr);
    EXPECT_EQ(nod->fadeIn(), 250ms);
    EXPECT_TRUE(nod->overridingPhysics());

    // And the whole set survives the document's own text.
    Framework::VizaSettings copy;
    copy.loadJson(live()->toJson());
    EXPECT_EQ(copy.motionName(m), QStringLiteral("nod"));
    EXPECT_EQ(copy.motionHotkey(m), ctrlA);
    EXPECT_EQ(copy.expressionFadeOut(e), 400ms);
    EXPECT_TRUE(copy.expressionIsExclusiveGroup(e));

    EXPECT_THROW(model->storeMotionProperty(m, Model::MotionField::FadeIn, QStringLiteral("x")), std::logic_error);
}

TEST_F(ModelActionsTest, StoringTheSameValueTwiceSignalsOnce)
{
    const QString e = QStringLiteral("expressions/Angry.exp3.json");
    model->storeExpressionProperty(e, Model::ExpressionField::FadeIn, 120ms);
    live()->setEdited(false);
    QSignalSpy changed(live(), &Framework::VizaSettings::expressionFadeInChanged);
    model->storeExpressionProperty(e, Model::ExpressionField::FadeIn, 130ms);
    model->storeExpressionProperty(e, Model::ExpressionField::FadeIn, 130ms);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(live()->isEdited());
}

TEST_F(ModelActionsTest, EventNamesDriveTheMotionAndFixedKeysTouchNothing)
{
    const QString m = QStringLiteral("motions/ShakeHead.motion3.json");
    model->storeMotionProperty(m, Model::MotionField::Event, QStringLiteral("Loop"));
    EXPECT_EQ(model->findMotionByName(m)->eventName(), QStringLiteral("Loop"));

    QList<Framework::Motion*> before = model->motions();
    QStringList events;
    for (auto* motion : before)
        events << motion->eventName();
    model->storeMotionProperty(QStringLiteral("Stop"), Model::MotionField::FadeIn, 10ms);
    model->storeMotionProperty(QStringLiteral("Clear"), Model::MotionField::Event, QStringLiteral("Loop"));
    QStringList after;
    for (auto* motion : model->motions())
        after << motion->eventName();
    EXPECT_EQ(after, events);
}

// --- User-interface objects ------------------------------------------------------------------

TEST_F(ModelActionsTest, SetupCreatesOneObjectPerParameterAttributeMotionAndExpression)
{
    const QList<ControlParameter*> controls = model->controlParameters();
    ASSERT_EQ(controls.size(), model->parameters().size() + 3);
    EXPECT_EQ(controls[0]->controlId(), model->parameters()[0]->id());
    EXPECT_EQ(model->controlParameter(QStringLiteral("<Y>"), 1)->controlId(), QStringLiteral("<Y>"));
    EXPECT_EQ(model->controlParameter(QStringLiteral("<Y>"), 0), nullptr);
    EXPECT_NE(model->controlParameter(QStringLiteral("<Y>"), 2), nullptr);
    EXPECT_EQ(model->controlParameter(QStringLiteral("<Y>"), 3), nullptr);
    EXPECT_FALSE(model->hasControl(QStringLiteral("<X>")));
    EXPECT_TRUE(model->hasControl(model->parameters()[0]->id()));

    EXPECT_EQ(model->sourceParameters().size(), Framework::SourceAttributes::attributes().size());
    const QString first = Framework::SourceAttributes::attributes().first().id;
    ASSERT_NE(model->sourceParameter(first), nullptr);
    EXPECT_EQ(model->sourceParameter(QStringLiteral("NoSuchValue")), nullptr);
    model->addSourceParameter(QStringLiteral("NoSuchValue"));
    EXPECT_NE(model->sourceParameter(QStringLiteral("NoSuchValue")), nullptr);

    EXPECT_EQ(model->motionActions().size(), model->motionCount());
    EXPECT_EQ(model->expressionActions().size(), model->expressionCount());
    for (int i = 0; i < model->expressionCount(); ++i)
        EXPECT_EQ(model->expressionActionAt(i)->expression(), model->expressions()[i]);
    for (int i : {-1, model->expressionCount()})
        EXPECT_EQ(model->expressionActionAt(i), nullptr) << i;
    EXPECT_EQ(model->motionActionAt(model->motionCount()), nullptr);
    EXPECT_NE(model->findChild<ClearMotionAction*>(), nullptr);
    EXPECT_NE(model->findChild<StopMotionAction*>(), nullptr);
    EXPECT_NE(model->findChild<ClearExpressionAction*>(), nullptr);
    EXPECT_EQ(model->actionObjects().size(), model->motionCount() + model->expressionCount() + 3);

    // A motion without an event name plays as "Normal"; physics outputs have controls.
    EXPECT_EQ(model->motions()[1]->eventName(), QStringLiteral("Normal"));
    ASSERT_NE(model->physics(), nullptr);
    EXPECT_EQ(model->physicsControlParameterCount(), model->physics()->outputParameterIds().size());

    QSignalSpy counted(model, &Model::motionCountChanged);
    model->setupUi();
    EXPECT_EQ(counted.count(), 0);
    EXPECT_EQ(model->controlParameters().size(), controls.size());
}

TEST_F(ModelActionsTest, RebuildingReplacesEveryObject)
{
    QPointer<ExpressionAction> old = expressionAction(0);
    QPointer<ControlParameter> oldControl = model->controlParameters().first();
    model->rebuildUi();
    EXPECT_NE(expressionAction(0), old.data());
    EXPECT_EQ(model->controlParameters().size(), model->parameters().size() + 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(oldControl.isNull());
}

TEST_F(ModelActionsTest, ActionsReadAndWriteTheirHotkeysThroughTheLiveSettings)
{
    ExpressionAction* action = expressionAction(0);
    const QString key = action->key();
    action->trigger()->setKeyCombination(QKeyCombination(Qt::AltModifier, Qt::Key_1));
    EXPECT_EQ(model->expressionHotkey(key), QKeyCombination(Qt::AltModifier, Qt::Key_1));
    action->setHotkeyToggle(false);
    EXPECT_FALSE(model->expressionHotkeyToggle(key));
    live()->setExpressionHotkeyBackground(key, false);
    EXPECT_FALSE(action->trigger()->backgroundEnabled());
}

// --- Playing ---------------------------------------------------------------------------------

TEST_F(ModelActionsTest, IndicesAreChecked)
{
    EXPECT_THROW(model->startMotion(-1), std::logic_error);
    EXPECT_THROW(model->stopMotion(-1), std::logic_error);
    EXPECT_THROW(model->startExpression(-1), std::logic_error);
    EXPECT_FALSE(model->resetExpression(-1));
    EXPECT_FALSE(model->startMotion(model->motionCount()));
    EXPECT_FALSE(model->stopMotion(model->motionCount()));
    EXPECT_FALSE(model->startExpression(model->expressionCount()));
    EXPECT_FALSE(model->resetExpression(model->expressionCount()));
}

TEST_F(ModelActionsTest, StartingAndStoppingByIndex)
{
    EXPECT_TRUE(model->startExpression(1));
    EXPECT_TRUE(model->expressions()[1]->playing());
    EXPECT_TRUE(model->startExpression(1)); // already playing: warns, still true
    EXPECT_TRUE(model->resetExpression(1));
    EXPECT_FALSE(model->expressions()[1]->playing());

    Framework::Motion* a = model->motions()[1];
    Framework::Motion* b = model->motions()[2];
    ASSERT_TRUE(model->startMotion(1));
    ASSERT_TRUE(a->playing());
    ASSERT_FALSE(b->playing());
    // A stop at any index stops every running motion, also at one that is not playing.
    EXPECT_TRUE(model->stopMotion(2));
    static_cast<Framework::Model*>(model)->update(16'000'000, 30.0f);
    EXPECT_TRUE(a->isFinished());
    EXPECT_FALSE(a->playing());
}

TEST_F(ModelActionsTest, ExclusiveExpressionsWaitForTheFadeOutWhenSetSo)
{
    core->settings()->setExclusiveExpressionViaDefault(true);
    ExpressionAction* a = expressionAction(0);
    ExpressionAction* b = expressionAction(1);
    ExpressionAction* c = expressionAction(2);
    for (ExpressionAction* x : {a, b, c})
        x->setExclusiveGroup(true);
    a->setFadeOut(500ms);
    a->setActive(true);
    ASSERT_TRUE(a->isActive());

    b->setActive(true);
    EXPECT_FALSE(a->isActive());
    EXPECT_FALSE(b->isActive());
    ASSERT_TRUE(delayTimer()->isActive());
    EXPECT_EQ(delayTimer()->interval(), 500);

    c->setActive(true); // replaces b as the one that waits
    EXPECT_FALSE(c->isActive());
    delayTimer()->setInterval(1);
    delayTimer()->start();
    EXPECT_TRUE(waitFor([c] { return c->isActive(); }));
    EXPECT_FALSE(b->isActive());

    // Activating the active one again starts no timer.
    c->setActive(true);
    EXPECT_FALSE(delayTimer()->isActive());
    EXPECT_TRUE(c->isActive());
}

TEST_F(ModelActionsTest, ExclusiveExpressionsReplaceEachOtherAtOnceOtherwise)
{
    core->settings()->setExclusiveExpressionViaDefault(false);
    ExpressionAction* a = expressionAction(0);
    ExpressionAction* b = expressionAction(1);
    ExpressionAction* c = expressionAction(2);
    a->setExclusiveGroup(true);
    b->setExclusiveGroup(true);
    a->setActive(true);
    b->setActive(true);
    EXPECT_FALSE(a->isActive());
    EXPECT_TRUE(b->isActive());
    EXPECT_FALSE(delayTimer()->isActive());

    // Outside the group nothing waits and nothing is replaced.
    c->setActive(true);
    EXPECT_TRUE(b->isActive());
    EXPECT_TRUE(c->isActive());
    // Joining the group makes the other member give way.
    c->setExclusiveGroup(true);
    EXPECT_FALSE(b->isActive());
    EXPECT_TRUE(c->isActive());
}

TEST_F(ModelActionsTest, ClearingForgetsAWaitingExpression)
{
    core->settings()->setExclusiveExpressionViaDefault(true);
    ExpressionAction* a = expressionAction(0);
    ExpressionAction* b = expressionAction(1);
    a->setExclusiveGroup(true);
    b->setExclusiveGroup(true);
    a->setFadeOut(200ms);
    a->setActive(true);
    b->setActive(true);
    ASSERT_TRUE(delayTimer()->isActive());
    model->findChild<ClearExpressionAction*>()->clear();
    EXPECT_FALSE(delayTimer()->isActive());
    EXPECT_FALSE(a->isActive());
    EXPECT_FALSE(b->isActive());
}

TEST_F(ModelActionsTest, PhoneKeysFireTheActionsThatBearThem)
{
    const QKeyCombination key(Qt::ControlModifier, Qt::Key_F2);
    ExpressionAction* toggled = expressionAction(0);
    ExpressionAction* held = expressionAction(1);
    toggled->trigger()->setKeyCombination(key);
    held->trigger()->setKeyCombination(key);
    held->setHotkeyToggle(false);

    model->activateHotkeyTrigger(key);
    EXPECT_FALSE(toggled->isActive());
    EXPECT_TRUE(held->isActive());
    model->triggerAction(key);
    EXPECT_TRUE(toggled->isActive());
    model->deactivateHotkeyTrigger(key);
    EXPECT_FALSE(held->isActive());
    model->triggerAction(key);
    EXPECT_FALSE(toggled->isActive());

    QSignalSpy fired(toggled, &Action::triggered);
    model->triggerAction(QKeyCombination(Qt::Key_F3));
    model->triggerAction(QKeyCombination::fromCombined(Qt::Key_unknown));
    EXPECT_EQ(fired.count(), 0);
}

TEST_F(ModelActionsTest, MotionActionsStartAndStopTheirMotion)
{
    MotionAction* action = model->motionActionAt(1);
    action->trigger()->setKeyCombination(QKeyCombination(Qt::Key_M));
    action->setHotkeyToggle(false);
    model->activateHotkeyTrigger(QKeyCombination(Qt::Key_M));
    EXPECT_TRUE(model->motions()[1]->playing());
    model->deactivateHotkeyTrigger(QKeyCombination(Qt::Key_M));
    EXPECT_FALSE(model->motions()[1]->playing());
}

// --- Actions as the user fires them ---------------------------------------------------------

namespace {
// Key presses as the program's windows deliver them, which the core's hotkeys manager hears.
struct Keys
{
    QObject target;
    void send(QEvent::Type type, int key)
    {
        QKeyEvent e(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &e);
    }
    void press(int key) { send(QEvent::KeyPress, key); }
    void release(int key) { send(QEvent::KeyRelease, key); }
    void tap(int key)
    {
        press(key);
        release(key);
    }
};
} // namespace

TEST_F(ModelActionsTest, AMotionKeyStartsItsMotionOrPlaysItWhileHeld)
{
    // Window keys only: the model's hotkeys are marked for the background, which the poll fires.
    core->settings()->setBackgroundHotkey(false);
    Keys keys;
    MotionAction* action = model->motionActionAt(1);
    Framework::Motion* motion = model->motions()[1];
    action->trigger()->setKeyCombination(QKeyCombination(Qt::Key_F6));
    QSignalSpy started(action, &MotionAction::started);
    QSignalSpy stopped(action, &MotionAction::stopped);

    // Toggle on: a press starts it, the release leaves it playing, a second press starts it again.
    keys.press(Qt::Key_F6);
    EXPECT_TRUE(motion->playing());
    keys.release(Qt::Key_F6);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(action->loopCount(), 0);
    keys.tap(Qt::Key_F6);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(stopped.count(), 0);

    // Toggle off: it plays exactly while the key is held.
    action->setHotkeyToggle(false);
    model->stopMotions();
    ASSERT_FALSE(action->isPlaying());
    keys.press(Qt::Key_F6);
    EXPECT_TRUE(action->isPlaying());
    keys.release(Qt::Key_F6);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->loopCount(), -1);
}

TEST_F(ModelActionsTest, AnExpressionKeyTogglesOrHoldsItsExpression)
{
    core->settings()->setBackgroundHotkey(false);
    Keys keys;
    ExpressionAction* action = expressionAction(0);
    action->trigger()->setKeyCombination(QKeyCombination(Qt::Key_F7));
    QSignalSpy active(action, &ExpressionAction::activeChanged);
    keys.tap(Qt::Key_F7);
    EXPECT_TRUE(action->isActive());
    keys.tap(Qt::Key_F7);
    EXPECT_FALSE(action->isActive());
    ASSERT_EQ(active.count(), 2);

    action->setHotkeyToggle(false);
    keys.press(Qt::Key_F7);
    EXPECT_TRUE(action->isActive());
    keys.release(Qt::Key_F7);
    EXPECT_FALSE(action->isActive());
    // A switch to the state it has already changes nothing.
    EXPECT_FALSE(action->setActive(false));
    EXPECT_TRUE(action->setActive(true));
    EXPECT_FALSE(action->setActive(true));
}

TEST_F(ModelActionsTest, AnExclusiveExpressionStartsAfterThePreviousOneHasFadedOut)
{
    using namespace std::chrono;
    core->settings()->setExclusiveExpressionViaDefault(true);
    ExpressionAction* a = expressionAction(0);
    ExpressionAction* b = expressionAction(1);
    a->setExclusiveGroup(true);
    b->setExclusiveGroup(true);
    a->setFadeOut(50ms);
    ASSERT_EQ(a->fadeOut(), 50ms);
    ASSERT_TRUE(a->setActive(true));
    const auto before = steady_clock::now();
    EXPECT_TRUE(b->setActive(true));
    EXPECT_FALSE(a->isActive());
    EXPECT_FALSE(b->isActive());
    EXPECT_TRUE(QTest::qWaitFor([b] { return b->isActive(); }, 5000));
    EXPECT_GE(steady_clock::now() - before, 45ms);

    // A fade-out beyond a minute still lets the next one start within the minute.
    b->setFadeOut(milliseconds(3'600'000));
    a->setActive(true);
    EXPECT_FALSE(b->isActive());
    ASSERT_TRUE(delayTimer()->isActive());
    EXPECT_EQ(delayTimer()->interval(), 60000);
    model->findChild<ClearExpressionAction*>()->clear();
    EXPECT_FALSE(delayTimer()->isActive());
}

TEST_F(ModelActionsTest, ClearAndStopLeaveIdleMotionsPlaying)
{
    Framework::Motion* idle = model->motions()[0];
    Framework::Motion* nod = model->motions()[1];
    Framework::Motion* shake = model->motions()[2];
    model->motionActionAt(0)->setMode(1);
    ASSERT_EQ(idle->eventName(), QStringLiteral("Idle"));
    Framework::Parameter* angle = model->parameters()[0];
    const float moved = angle->defaultValue() + 0.5f * (angle->maximumValue() - angle->defaultValue());
    ASSERT_NE(moved, angle->defaultValue());
    auto* clear = model->findChild<ClearMotionAction*>();
    auto* stop = model->findChild<StopMotionAction*>();
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(stop, nullptr);

    // The idle motion first in the list, playing alone: clear goes on past it and resets.
    idle->startWithPriority(1);
    angle->setValue(moved);
    emit clear->triggered();
    EXPECT_TRUE(idle->playing());
    EXPECT_EQ(angle->value(), angle->defaultValue());

    // Stop ends the other playing motions and resets nothing.
    nod->start();
    shake->start();
    angle->setValue(moved);
    emit stop->triggered();
    EXPECT_TRUE(idle->playing());
    EXPECT_FALSE(nod->playing());
    EXPECT_FALSE(shake->playing());
    EXPECT_EQ(angle->value(), moved);

    // Clear does the same and resets the parameters.
    nod->start();
    emit clear->triggered();
    EXPECT_TRUE(idle->playing());
    EXPECT_FALSE(nod->playing());
    EXPECT_EQ(angle->value(), angle->defaultValue());
}

TEST_F(ModelActionsTest, ClearAndStopFireOnTheTriggerAloneOncePerPress)
{
    core->settings()->setBackgroundHotkey(false);
    auto* clearExpressions = model->findChild<ClearExpressionAction*>();
    auto* clearMotions = model->findChild<ClearMotionAction*>();
    for (const QString& key : {QStringLiteral("Clear"), QStringLiteral("Stop")}) {
        if (live()->hasMotionProperty(key))
            live()->removeMotionProperty(key);
        EXPECT_FALSE(live()->hasMotionProperty(key));
    }
    // A property keyed in lower case is not the command's.
    live()->addMotionProperty(QStringLiteral("clear"));
    live()->setMotionHotkey(QStringLiteral("clear"), QKeyCombination(Qt::Key_F1));
    EXPECT_EQ(clearMotions->trigger()->keyCombination(), QKeyCombination(Qt::Key_unknown));

    clearExpressions->trigger()->setKeyCombination(QKeyCombination(Qt::Key_F2));
    clearMotions->trigger()->setKeyCombination(QKeyCombination(Qt::Key_F4));
    model->findChild<StopMotionAction*>()->trigger()->setKeyCombination(QKeyCombination(Qt::Key_F8));
    EXPECT_TRUE(live()->hasExpressionProperty(QStringLiteral("Clear")));
    EXPECT_TRUE(live()->hasMotionProperty(QStringLiteral("Clear")));
    EXPECT_TRUE(live()->hasMotionProperty(QStringLiteral("Stop")));
    EXPECT_EQ(model->motionHotkey(QStringLiteral("Stop")), QKeyCombination(Qt::Key_F8));

    // The phone's press (activated alone) does not clear; its click (triggered) does.
    ExpressionAction* smile = expressionAction(0);
    smile->setActive(true);
    model->activateHotkeyTrigger(QKeyCombination(Qt::Key_F2));
    EXPECT_TRUE(smile->isActive());
    model->triggerAction(QKeyCombination(Qt::Key_F2));
    EXPECT_FALSE(smile->isActive());

    // A key press runs the command once: a motion started after the command has run on the
    // press stays, which a second run on activated() would stop.
    Keys keys;
    Framework::Motion* nod = model->motions()[1];
    QObject::connect(clearMotions, &Action::triggered, model, [nod] { nod->start(); });
    keys.tap(Qt::Key_F4);
    EXPECT_TRUE(nod->playing());
}

TEST_F(ModelActionsTest, ActionsReadTheirValuesAndStoreThroughTheModel)
{
    MotionAction* motion = model->motionActionAt(2);
    ExpressionAction* expression = expressionAction(1);
    EXPECT_EQ(motion->modelJsonIndex(), 2);
    EXPECT_EQ(motion->fileName(), QStringLiteral("ShakeHead.motion3.json"));
    EXPECT_EQ(motion->fadeIn(), std::chrono::milliseconds(300));
    EXPECT_GT(motion->duration().count(), 0);
    EXPECT_EQ(motion->loopCount(), -1);
    EXPECT_EQ(expression->modelJsonIndex(), 1);
    EXPECT_EQ(expression->fileName(), QStringLiteral("Surprised.exp3.json"));
    EXPECT_FALSE(expression->storedFadeIn().has_value());

    // A fade set through the action arrives once the model has put it on the framework object.
    std::optional<std::chrono::milliseconds> seen;
    QObject::connect(motion, &MotionAction::fadeInChanged, model,
            [&seen, m = model->motions()[2]](std::chrono::milliseconds) { seen = m->fadeIn(); });
    motion->setFadeIn(std::chrono::milliseconds(120));
    EXPECT_EQ(seen, std::chrono::milliseconds(120));
    QSignalSpy fadeOut(expression, &ExpressionAction::fadeOutChanged);
    expression->setFadeOut(std::chrono::milliseconds(70));
    ASSERT_EQ(fadeOut.count(), 1);
    EXPECT_EQ(expression->fadeOut(), std::chrono::milliseconds(70));
    EXPECT_EQ(expression->storedFadeOut(), std::chrono::milliseconds(70));

    QSignalSpy names(motion, &MotionAction::nameChanged);
    motion->setName(QStringLiteral("shake"));
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(motion->name(), QStringLiteral("shake"));

    // Modes: the three words, anything else reads 3 and cannot be written.
    QSignalSpy events(motion, &MotionAction::eventNameChanged);
    const struct
    {
        int mode;
        const char* event;
    } modes[] = {{2, "Loop"}, {1, "Idle"}, {0, "Normal"}};
    for (const auto& m : modes) {
        motion->setMode(m.mode);
        EXPECT_EQ(motion->eventName(), QString::fromLatin1(m.event));
        EXPECT_EQ(motion->mode(), m.mode);
    }
    EXPECT_EQ(events.count(), 3);
    motion->setEventName(QStringLiteral("Dance"));
    EXPECT_EQ(motion->mode(), 3);
    motion->setMode(5);
    EXPECT_EQ(motion->eventName(), QStringLiteral("Dance"));
}

TEST_F(ModelActionsTest, SettingUpTheActionsLeavesTheDocumentUnedited)
{
    live()->setEdited(false);
    const QByteArray before = live()->toJson();
    model->rebuildUi();
    EXPECT_FALSE(live()->isEdited());
    EXPECT_EQ(live()->toJson(), before);
}

TEST_F(ModelActionsTest, TheActionOfARemovedMotionReadsNeutralValues)
{
    QPointer<MotionAction> action = model->motionActionAt(3);
    const QString path = action->path();
    action->trigger()->setKeyCombination(QKeyCombination(Qt::Key_F9));
    ASSERT_TRUE(model->removeMotion(path));
    if (action) {
        EXPECT_EQ(action->index(), -1);
        EXPECT_FALSE(action->isPlaying());
        EXPECT_FALSE(action->start());
        EXPECT_FALSE(action->stop());
        EXPECT_EQ(action->loopCount(), -1);
        emit action->triggered();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(action.isNull());
}

TEST_F(ModelActionsTest, ASourceTriggerFollowsTheModelsTrackingValues)
{
    SourceTrigger trigger(static_cast<ActionHost*>(model));
    trigger.setConditions({{QStringLiteral("EyeOpenLeft"), 0.0f, 0.2f}});
    emit model->sourceValuesChanged({{QStringLiteral("EyeOpenLeft"), 0.1f}});
    EXPECT_TRUE(trigger.isActive());
    emit model->sourceValuesChanged({{QStringLiteral("MouthOpen"), 0.1f}});
    EXPECT_FALSE(trigger.isActive());
}

// --- Face tracking source --------------------------------------------------------------------

namespace {
// Room participants are managers above the core.
class FaceSourceTest : public ModelActionsTest
{
protected:
    FaceSourceTest() { withUpperParts(); }
};

QList<int> types(const QSignalSpy& spy)
{
    QList<int> list;
    for (const QList<QVariant>& args : spy)
        list << args.at(0).toInt();
    return list;
}
} // namespace

TEST_F(FaceSourceTest, AFailedCameraLeavesTheSlotEmptyWhateverWasThere)
{
    model->setMobileUserId(QStringLiteral("phone-1"));
    ASSERT_EQ(model->trackingSourceType(), AbstractTrackingSource::MobileNetwork);
    QPointer<AbstractTrackingSource> phone = model->faceTrackingSource();
    QSignalSpy typeChanged(model, &Model::trackingTypeChanged);
    QSignalSpy errors(model, &Model::sourceErrorOccured);
    // The camera opens on its device's thread; the failure comes back from there.
    model->setCameraDeviceId(QStringLiteral("no-such-camera"));
    EXPECT_TRUE(phone.isNull());
    ASSERT_TRUE(waitFor([&] { return model->trackingSourceType() == AbstractTrackingSource::None; }));
    EXPECT_EQ(model->faceTrackingSource(), nullptr);
    ASSERT_FALSE(typeChanged.isEmpty());
    EXPECT_EQ(types(typeChanged).last(), int(AbstractTrackingSource::None));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.first().at(1).toString(), QStringLiteral("no-such-camera"));

    // The same with a video file.
    model->setVideoFile(QStringLiteral("/nowhere/video.mp4"));
    EXPECT_EQ(model->trackingSourceType(), AbstractTrackingSource::None);
}

TEST_F(FaceSourceTest, PhoneSelectionWaitingAndConnecting)
{
    QSignalSpy ids(model, &Model::mobileUserIdChanged);
    QSignalSpy typeChanged(model, &Model::trackingTypeChanged);
    model->setMobileUserId(QString()); // no phone source yet: nothing to change
    EXPECT_EQ(ids.count(), 0);
    EXPECT_EQ(model->faceTrackingSource(), nullptr);

    model->setMobileWaiting();
    QPointer<AbstractTrackingSource> first = model->faceTrackingSource();
    model->setMobileWaiting();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(model->isMobileWaiting());
    ASSERT_EQ(ids.count(), 2);
    EXPECT_EQ(ids[1][0].toString(), QString());
    EXPECT_EQ(types(typeChanged), QList<int>{int(AbstractTrackingSource::MobileNetwork)});

    Framework::SourceParameters values;
    values.insert(Framework::SourceAttributes::attributes().first().id, 0.5f);
    MobileReceiveSource::receiveParameters(QStringLiteral("10.0.0.7"), QString(), values);
    EXPECT_FALSE(model->isMobileWaiting());
    EXPECT_EQ(model->mobileUserId(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(ids.last()[0].toString(), QStringLiteral("10.0.0.7"));

    // Keys pressed on that phone fire the model's actions.
    ExpressionAction* action = expressionAction(0);
    action->trigger()->setKeyCombination(QKeyCombination(Qt::Key_F5));
    MobileReceiveSource::receiveKeyClicked(QStringLiteral("10.0.0.7"), QKeyCombination(Qt::Key_F5));
    EXPECT_TRUE(action->isActive());
    MobileReceiveSource::receiveKeyClicked(QStringLiteral("10.0.0.9"), QKeyCombination(Qt::Key_F5));
    EXPECT_TRUE(action->isActive());

    // Replacing a connected phone by an empty id follows the bare key, not waiting.
    model->setMobileUserId(QString());
    EXPECT_EQ(model->trackingSourceType(), AbstractTrackingSource::MobileNetwork);
    EXPECT_FALSE(model->isMobileWaiting());
}

TEST_F(FaceSourceTest, AMicrophoneThatDoesNotStartKeepsThePreviousSource)
{
    QSignalSpy deviceChanged(model, &Model::audioTrackingDeviceIdChanged);
    model->setAudioTrackingDeviceId(QString());
    EXPECT_EQ(deviceChanged.count(), 0);

    model->setUsingAi(true);
    QPointer<AbstractTrackingSource> ai = model->faceTrackingSource();
    QSignalSpy errors(model, &Model::sourceErrorOccured);
    model->setAudioTrackingDeviceId(QStringLiteral("no-such-microphone"));
    EXPECT_EQ(model->faceTrackingSource(), ai.data());
    EXPECT_TRUE(model->isUsingAi());
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].value<Model::SourceErrorType>(), Model::Audio);
    EXPECT_EQ(errors[0][1].toString(), QStringLiteral("音声トラッキングを開始できませんでした"));
}

TEST_F(FaceSourceTest, VoiceSwitchesOnlyActOnTheirOwnKind)
{
    QSignalSpy typeChanged(model, &Model::trackingTypeChanged);
    model->setUsingAi(true);
    QPointer<AbstractTrackingSource> ai = model->faceTrackingSource();
    model->setUsingAi(true);
    EXPECT_EQ(model->faceTrackingSource(), ai.data());
    EXPECT_EQ(typeChanged.count(), 1);
    model->setUsingAudio(false);
    EXPECT_TRUE(model->isUsingAi());
    model->setUsingAi(false);
    EXPECT_EQ(model->trackingSourceType(), AbstractTrackingSource::None);
    EXPECT_TRUE(ai.isNull());
    model->setUsingAi(false);
    EXPECT_EQ(types(typeChanged), (QList<int>{int(AbstractTrackingSource::Ai), int(AbstractTrackingSource::None)}));
}

TEST_F(FaceSourceTest, AParticipantsDisconnectEmptiesAnUnlockedModel)
{
    QSignalSpy numbers(model, &Model::collaborationUserNoChanged);
    model->setCollaborationUserNo(4);
    EXPECT_EQ(model->collaborationUserNo(), 4);
    EXPECT_EQ(numbers.count(), 1);
    model->setCollaborationUserNo(4);
    EXPECT_EQ(numbers.count(), 1);

    CollaborationReceiveSource::find(4)->setEnabled(false);
    EXPECT_EQ(model->trackingSourceType(), AbstractTrackingSource::None);
    EXPECT_EQ(CollaborationReceiveSource::find(4), nullptr);
}

TEST_F(FaceSourceTest, ACollaborationModelIsLockedForGood)
{
    QSignalSpy removeItems(model, &Model::requestRemoveCollaborationItems);
    QMatrix4x4 placement;
    placement.translate(1, 2, 3);
    model->setupCollaborationModel(9, placement);
    EXPECT_TRUE(model->isCollaborationLocked());
    EXPECT_EQ(model->collaborationUserNo(), 9);
    EXPECT_EQ(model->collaborationMode(), 1);
    EXPECT_EQ(model->participantUserNo(), 9);
    EXPECT_EQ(model->collaborationMatrix()(2, 3), 0.0f);
    EXPECT_FALSE(model->isIdleMotionEnabled());
    // The participant's model has no motion or expression actions of its own.
    EXPECT_EQ(model->expressionActionAt(0), nullptr);
    EXPECT_TRUE(model->motionActions().isEmpty());
    EXPECT_NE(model->findChild<ClearExpressionAction*>(), nullptr);
    EXPECT_EQ(model->controlParameters().size(), model->parameters().size() + 3);

    QSignalSpy expired(model, &Model::collaborationExpired);
    QSignalSpy typeChanged(model, &Model::trackingTypeChanged);
    for (auto select : std::initializer_list<std::function<void()>>{
             [this] { model->setCameraDeviceId(QStringLiteral("cam")); },
             [this] { model->setMobileWaiting(); },
             [this] { model->setMobileUserId(QStringLiteral("p")); },
             [this] { model->setCollaborationUserNo(3); },
             [this] { model->setUsingAi(true); },
             [this] { model->clearFaceTrackingSource(); },
         })
        select();
    EXPECT_EQ(model->collaborationUserNo(), 9);
    EXPECT_EQ(typeChanged.count(), 0);

    CollaborationReceiveSource::find(9)->setEnabled(false);
    EXPECT_EQ(expired.count(), 1);
    EXPECT_EQ(model->collaborationUserNo(), 9);

    // The participant's values reach the model under its own key.
    Framework::SourceParameters values;
    values.insert(Framework::SourceAttributes::attributes().first().id, 0.25f);
    CollaborationReceiveSource::dispatchFrameData(
        9, Collaboration::FrameEncoder().encode(Collaboration::makeTrackingFrame(values)), false);
    EXPECT_EQ(removeItems.count(), 0);
}

TEST_F(FaceSourceTest, ReplacingAParticipantAsksToRemoveItsItems)
{
    model->setCollaborationUserNo(2);
    QSignalSpy removeItems(model, &Model::requestRemoveCollaborationItems);
    model->setUsingAi(true);
    ASSERT_EQ(removeItems.count(), 1);
    EXPECT_EQ(removeItems[0][0].toInt(), 2);
}

TEST_F(ModelActionsTest, ViewsOfTheValuesAreToldAtMostEvery33Ms)
{
    QSignalSpy source(model->sourceParameters().first(), &SourceParameter::valueChanged);
    QSignalSpy control(model->controlParameters().first(), &ControlParameter::valueChanged);
    const qint64 ticks = 1'700'000'000'000LL * 10000;
    qint64 ns = 1'000'000'000;
    for (int i = 0; i < 10; ++i, ns += 10'000'000)
        model->update(ns, ticks + i * 100'000);
    // 100 ms of frames every 10 ms: told on the first and then after each 33 ms.
    EXPECT_EQ(source.count(), control.count());
    EXPECT_GE(source.count(), 3);
    EXPECT_LE(source.count(), 4);
}

TEST_F(ModelActionsTest, ViewsAreToldTheCurrentValueOfTheirSourceAndAbsentOnesZero)
{
    SourceParameter* yaw = model->sourceParameter(QStringLiteral("Yaw"));
    ASSERT_NE(yaw, nullptr);
    model->addSourceParameter(QStringLiteral("NoSuchValue"));
    QSignalSpy told(yaw, &SourceParameter::valueChanged);
    QSignalSpy absent(model->sourceParameter(QStringLiteral("NoSuchValue")), &SourceParameter::valueChanged);
    qint64 ticks = 1'700'000'000'000LL * 10000;
    qint64 ns = 1'000'000'000;
    for (int i = 0; i < 40; ++i, ns += 16'000'000, ticks += 160'000) {
        model->pushSourceValues(QStringLiteral("Face1"), {{QStringLiteral("Yaw"), 12.0f}}, {ticks, 1.0f, std::nullopt});
        model->update(ns, ticks);
    }
    ASSERT_FALSE(told.isEmpty());
    EXPECT_FLOAT_EQ(told.last().at(0).toFloat(), model->sourceValues().value(QStringLiteral("Yaw")));
    EXPECT_NEAR(told.last().at(0).toFloat(), 12.0f, 0.5f);
    ASSERT_FALSE(absent.isEmpty());
    EXPECT_EQ(absent.last().at(0).toFloat(), 0.0f);
}

#include "actions/HotkeyTrigger.h"

#include <cmath>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "actions/GeneralActions.h"
#include "actions/Hotkey.h"
#include "actions/HotkeyAction.h"
#include "actions/HotkeysManager.h"
#include "actions/SceneAction.h"
#include "actions/SourceTrigger.h"
#include "core/settings/Settings.h"
#include "framework/util/HotkeyText.h"

using namespace Vexalo::Orvena::Viza;

namespace {

struct Triggers : testing::Test
{
    FakeDesktop desktop;
    HotkeysManager manager;
    QObject target;
    QStringList events;

    void key(QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(type, k, mods);
        QCoreApplication::sendEvent(&target, &e);
    }
    void tap(int k)
    {
        key(QEvent::KeyPress, k);
        key(QEvent::KeyRelease, k);
    }
    void click(Qt::MouseButton b, Qt::KeyboardModifiers mods)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), b, b, mods);
        QCoreApplication::sendEvent(&target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), b, Qt::NoButton,
                            mods);
        QCoreApplication::sendEvent(&target, &release);
    }
    void record(HotkeyTrigger* t, const QString& who = {})
    {
        QObject::connect(t, &Trigger::activated, t, [this, who] { events << who + "activated"; });
        QObject::connect(t, &Trigger::deactivated, t, [this, who] { events << who + "deactivated"; });
        QObject::connect(t, &HotkeyTrigger::keyCombinationChanged, t,
                         [this, who](QKeyCombination c) { events << who + "key " + QString::number(c.toCombined(), 16); });
        QObject::connect(t, &HotkeyTrigger::keyCombinationStringChanged, t,
                         [this, who](const QString& s) { events << who + "text " + s; });
        QObject::connect(t, &HotkeyTrigger::duplicateChanged, t,
                         [this, who](bool d) { events << who + (d ? "duplicate" : "single"); });
    }
};

} // namespace

TEST_F(Triggers, AKeyChangeEmitsItsThreeSignalsOnceAndTheTriggerFollowsTheKey)
{
    HotkeyTrigger trigger(&manager, nullptr, true);
    EXPECT_EQ(trigger.keyCombination(), QKeyCombination(Qt::Key_unknown));
    EXPECT_FALSE(trigger.backgroundEnabled());
    EXPECT_EQ(trigger.keyCombinationString(), QString());
    record(&trigger);

    trigger.setKeyCombinationString("Ctrl+Shift+F1");
    EXPECT_EQ(events, QStringList({"key " + QString::number(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F1).toCombined(), 16),
                                   "text Ctrl+Shift+F1", "single"}));
    events.clear();
    trigger.setKeyCombination(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_F1));
    EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();

    trigger.setKeyCombination(QKeyCombination(Qt::Key_K));
    events.clear();
    key(QEvent::KeyPress, Qt::Key_K);
    EXPECT_TRUE(trigger.isActive());
    // Changing the key while it is held releases the old hotkey before the change is told.
    trigger.setKeyCombination(QKeyCombination(Qt::Key_J));
    ASSERT_EQ(events.size(), 5) << events.join(", ").toStdString();
    EXPECT_EQ(events.first(), "activated");
    EXPECT_EQ(events.at(1), "deactivated");
    EXPECT_EQ(events.at(3), "text J");
    key(QEvent::KeyRelease, Qt::Key_K);
    events.clear();
    tap(Qt::Key_K);
    EXPECT_TRUE(events.isEmpty());
    tap(Qt::Key_J);
    EXPECT_EQ(events, QStringList({"activated", "deactivated"}));
}

TEST_F(Triggers, KeyTextsReadBackInTheirPortableForm)
{
    HotkeyTrigger trigger(&manager, nullptr, true);
    const struct
    {
        const char* text;
        QString readBack;
    } cases[] = {
        {"shift+rightmousebutton", "Shift+RightMouseButton"},
        {"Ctrl++", "Ctrl++"},
        {"F5", "F5"},
        {"not a key at all", ""},
        {"", ""},
        // Longer than 64 characters: no key, whatever it holds.
        {"Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+LeftMouseButton", ""},
        {"Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+Ctrl+LeftMouseButton", "Ctrl+LeftMouseButton"},
    };
    for (const auto& c : cases) {
        trigger.setKeyCombinationString(c.text);
        EXPECT_EQ(trigger.keyCombinationString(), c.readBack) << c.text;
    }
}

TEST_F(Triggers, AMouseButtonFiresOnlyOnATriggerThatAcceptsButtons)
{
    HotkeyTrigger model(&manager, nullptr, true);
    HotkeyTrigger command(&manager, nullptr, false);
    record(&model, "model ");
    record(&command, "command ");
    model.setKeyCombinationString("Ctrl+LeftMouseButton");
    command.setKeyCombinationString("Ctrl+LeftMouseButton");
    // The command keeps and shows the text but registers nothing: no duplicate either.
    EXPECT_EQ(command.keyCombinationString(), "Ctrl+LeftMouseButton");
    EXPECT_FALSE(model.duplicate());
    EXPECT_FALSE(command.duplicate());
    events.clear();
    key(QEvent::KeyPress, Qt::Key_Control);
    click(Qt::LeftButton, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(events, QStringList({"model activated", "model deactivated"}));
}

TEST_F(Triggers, DuplicatesAreMarkedAndClearedOnBothTriggers)
{
    HotkeyTrigger a(&manager, nullptr, true);
    HotkeyTrigger b(&manager, nullptr, false);
    HotkeyTrigger never(&manager, nullptr, false);
    a.setKeyCombinationString("F5");
    QSignalSpy aMarks(&a, &HotkeyTrigger::duplicateChanged);
    b.setKeyCombinationString("F5");
    EXPECT_TRUE(a.duplicate());
    EXPECT_TRUE(b.duplicate());
    ASSERT_EQ(aMarks.size(), 1);
    EXPECT_TRUE(aMarks.at(0).at(0).toBool());
    b.setKeyCombinationString("F6");
    EXPECT_FALSE(a.duplicate());
    EXPECT_FALSE(b.duplicate());
    ASSERT_EQ(aMarks.size(), 2);
    EXPECT_FALSE(aMarks.at(1).at(0).toBool());

    // Cleared keys hold Key_unknown and mark each other; a trigger never given a key does not.
    a.setKeyCombinationString("");
    b.setKeyCombinationString("");
    EXPECT_TRUE(a.duplicate());
    EXPECT_TRUE(b.duplicate());
    EXPECT_FALSE(never.duplicate());
    EXPECT_EQ(manager.countHotkeys(Qt::Key_unknown), 2);
}

TEST_F(Triggers, TheRegisteredHotkeyFollowsTheBackgroundFlag)
{
    HotkeyTrigger trigger(&manager, nullptr, true);
    trigger.setKeyCombinationString("F7");
    const auto hotkey = [&] { return trigger.findChild<Hotkey*>(); };
    ASSERT_NE(hotkey(), nullptr);
    EXPECT_FALSE(hotkey()->backgroundEnabled());
    QSignalSpy changes(&trigger, &HotkeyTrigger::backgroundEnabledChanged);
    trigger.setBackgroundEnabled(true);
    trigger.setBackgroundEnabled(true);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(hotkey()->backgroundEnabled());
    trigger.setKeyCombinationString("F8");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(trigger.findChildren<Hotkey*>().size(), 1);
    EXPECT_EQ(hotkey()->keyCombination(), int(Qt::Key_F8));
    EXPECT_TRUE(hotkey()->backgroundEnabled());
}

TEST_F(Triggers, AHotkeyActionIsTriggeredThenActivatedOnAPressAndItsHotkeyGoesWithIt)
{
    auto* action = new SceneAction(&manager, "a.scene.json", "/scenes/a.scene.json", nullptr);
    EXPECT_EQ(action->fileName(), "a.scene.json");
    EXPECT_EQ(action->path(), "/scenes/a.scene.json");
    EXPECT_EQ(action->displayName(), QString());
    QSignalSpy names(action, &SceneAction::displayNameChanged);
    action->setDisplayName("Stage");
    action->setDisplayName("Stage");
    EXPECT_EQ(names.size(), 1);

    QStringList fired;
    QObject::connect(action, &Action::triggered, [&] { fired << "triggered"; });
    QObject::connect(action, &HotkeyAction::activated, [&] { fired << "activated"; });
    QObject::connect(action, &HotkeyAction::deactivated, [&] { fired << "deactivated"; });
    action->trigger()->setKeyCombinationString("F9");
    tap(Qt::Key_F9);
    EXPECT_EQ(fired, QStringList({"triggered", "activated", "deactivated"}));

    // A scene is never applied from a mouse button.
    action->trigger()->setKeyCombinationString("MiddleMouseButton");
    EXPECT_EQ(manager.countHotkeys(Vexalo::Orvena::Framework::MiddleMouseButtonKey), 0);
    action->trigger()->setKeyCombinationString("F9");
    EXPECT_EQ(manager.countHotkeys(Qt::Key_F9), 1);
    delete action;
    EXPECT_EQ(manager.countHotkeys(Qt::Key_F9), 0);
}

TEST_F(Triggers, TheScreenshotShortcutFiresOnTheKeyTheSettingNamesAndFollowsItsChanges)
{
    Settings settings(nullptr);
    settings.setScreenshotKey("F3");
    GeneralActions actions(&settings, &manager);
    int fired = 0;
    QObject::connect(actions.screenshot(), &Action::triggered, [&] { ++fired; });
    tap(Qt::Key_F3);
    EXPECT_EQ(fired, 1);
    settings.setScreenshotKey("Ctrl+P");
    tap(Qt::Key_F3);
    EXPECT_EQ(fired, 1);
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    key(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_P, Qt::ControlModifier);
    key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(fired, 2);
    // No key: nothing fires.
    settings.setScreenshotKey("");
    tap(Qt::Key_F3);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(manager.countHotkeys(Qt::Key_F3), 0);
}

TEST(SourceTriggers, ActiveWhileEveryValueIsPresentAndInsideItsRange)
{
    SourceTrigger trigger;
    QStringList events;
    QObject::connect(&trigger, &Trigger::activated, [&] { events << "activated"; });
    QObject::connect(&trigger, &Trigger::deactivated, [&] { events << "deactivated"; });
    // Without conditions the first values make it active.
    trigger.onSourceValuesChanged({});
    EXPECT_TRUE(trigger.isActive());

    trigger.setConditions({{"EyeOpenLeft", 0.0f, 0.2f}, {"MouthOpen", 0.5f, 1.0f}});
    const struct
    {
        Vexalo::Orvena::Framework::SourceParameters values;
        bool active;
    } cases[] = {
        {{{"EyeOpenLeft", 0.2f}, {"MouthOpen", 0.5f}}, true},
        {{{"EyeOpenLeft", 0.1f}}, false},
        {{{"EyeOpenLeft", 0.0f}, {"MouthOpen", 1.0f}}, true},
        {{{"EyeOpenLeft", 0.21f}, {"MouthOpen", 0.7f}}, false},
        {{{"EyeOpenLeft", std::nanf("")}, {"MouthOpen", 0.7f}}, false},
        {{{"EyeOpenLeft", 0.1f}, {"MouthOpen", std::nanf("")}}, false},
    };
    for (const auto& c : cases) {
        trigger.onSourceValuesChanged(c.values);
        EXPECT_EQ(trigger.isActive(), c.active) << c.values.keys().join(",").toStdString();
    }
    EXPECT_EQ(events, (QStringList{"activated", "deactivated", "activated", "deactivated"}));
}

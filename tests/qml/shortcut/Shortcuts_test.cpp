// The shortcut items over hotkey actions, the options screen's 26 general shortcuts with their
// signals, its background and exclusive-expression switches, and the two speech hotkeys, over a
// live core that reads a settings.ini of the test's own.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "actions/GeneralActions.h"
#include "actions/HotkeyAction.h"
#include "actions/HotkeysManager.h"
#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "qml/option/GeneralShortcut.h"
#include "qml/option/OptionContext.h"
#include "qml/shortcut/ShortcutItem.h"
#include "qml/stt/SttContext.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::GeneralShortcut;
using Viza::Qml::OptionContext;
using Viza::Qml::ShortcutItem;
using Viza::Qml::SttContext;

namespace {

// --- Shortcut items --------------------------------------------------------------------------

struct Items : testing::Test
{
    HotkeysManager manager;
};

TEST_F(Items, AnItemWithoutActionReadsNothingIgnoresWritesAndNeverSignals)
{
    ShortcutItem item(nullptr, nullptr);
    QSignalSpy keys(&item, &ShortcutItem::keyCombinationChanged);
    QSignalSpy backgrounds(&item, &ShortcutItem::backgroundEnabledChanged);
    item.setKey(QStringLiteral("F5"));
    item.setBackgroundEnabled(true);
    EXPECT_EQ(item.key(), QString());
    EXPECT_FALSE(item.backgroundEnabled());
    EXPECT_FALSE(item.duplicate());
    EXPECT_EQ(keys.count() + backgrounds.count(), 0);
}

TEST_F(Items, ReadsAndWritesGoToTheTriggerWhoseChangesReachEveryItem)
{
    HotkeyAction action(&manager, nullptr, true);
    ShortcutItem first(&action, nullptr);
    ShortcutItem second(&action, nullptr);
    QSignalSpy firstKeys(&first, &ShortcutItem::keyCombinationChanged);
    QSignalSpy secondKeys(&second, &ShortcutItem::keyCombinationChanged);

    // Read back in the trigger's own text, not as written.
    first.setKey(QStringLiteral("ctrl+shift+a"));
    EXPECT_EQ(first.key(), QStringLiteral("Ctrl+Shift+A"));
    EXPECT_EQ(second.key(), QStringLiteral("Ctrl+Shift+A"));
    EXPECT_EQ(firstKeys.count(), 1);
    EXPECT_EQ(secondKeys.count(), 1);
    first.setKey(QStringLiteral("Ctrl+Shift+A"));
    EXPECT_EQ(firstKeys.count(), 1) << "the same key again changes nothing";

    // Another path: the trigger itself.
    action.trigger()->setKeyCombinationString(QStringLiteral("Ctrl++"));
    EXPECT_EQ(second.key(), QStringLiteral("Ctrl++"));
    EXPECT_EQ(secondKeys.count(), 2);
    first.setKey(QString());
    EXPECT_EQ(first.key(), QString());
    EXPECT_EQ(firstKeys.count(), 3);

    QSignalSpy backgrounds(&second, &ShortcutItem::backgroundEnabledChanged);
    first.setBackgroundEnabled(true);
    EXPECT_TRUE(second.backgroundEnabled());
    EXPECT_TRUE(action.trigger()->backgroundEnabled());
    EXPECT_EQ(backgrounds.count(), 1);
}

TEST_F(Items, TwoActionsOnOneKeyAreDuplicatesEachThroughItsOwnItem)
{
    HotkeyAction a(&manager, nullptr, true);
    HotkeyAction b(&manager, nullptr, true);
    ShortcutItem itemA(&a, nullptr);
    ShortcutItem itemB(&b, nullptr);
    QSignalSpy marksA(&itemA, &ShortcutItem::duplicateChanged);
    QSignalSpy marksB(&itemB, &ShortcutItem::duplicateChanged);
    itemA.setKey(QStringLiteral("F5"));
    itemB.setKey(QStringLiteral("F5"));
    EXPECT_TRUE(itemA.duplicate());
    EXPECT_TRUE(itemB.duplicate());
    EXPECT_GE(marksA.count(), 2);
    EXPECT_GE(marksB.count(), 1);
    // Cleared keys count as one combination too, which is why screens warn only for a key.
    itemA.setKey(QString());
    itemB.setKey(QString());
    EXPECT_TRUE(itemA.duplicate());
    EXPECT_EQ(itemA.key(), QString());
}

TEST_F(Items, AnItemOutlivesItsAction)
{
    auto* action = new HotkeyAction(&manager, nullptr, false);
    ShortcutItem item(action, nullptr);
    item.setKey(QStringLiteral("F4"));
    item.setBackgroundEnabled(true);
    delete action;
    EXPECT_EQ(item.key(), QString());
    EXPECT_FALSE(item.backgroundEnabled());
    EXPECT_FALSE(item.duplicate());
    item.setKey(QStringLiteral("F6"));
    EXPECT_EQ(manager.countHotkeys(Qt::Key_F6), 0);
}

// --- The options screen's shortcuts over a live core -----------------------------------------

using ItemGetter = ShortcutItem* (GeneralShortcut::*)() const;
using Executed = void (GeneralShortcut::*)();
using Command = HotkeyAction* (GeneralActions::*)() const;

// The 26 in their order; the four calibrations have no signal.
const struct
{
    const char* name;
    ItemGetter item;
    Command action;
    Executed executed;
} shortcuts[] = {
    {"screenshot", &GeneralShortcut::screenshot, &GeneralActions::screenshot, &GeneralShortcut::screenshotExecuted},
    {"record", &GeneralShortcut::record, &GeneralActions::record, &GeneralShortcut::recordExecuted},
    {"resetModel", &GeneralShortcut::resetModel, &GeneralActions::resetModel, &GeneralShortcut::resetModelExecuted},
    {"resetScene", &GeneralShortcut::resetScene, &GeneralActions::resetScene, &GeneralShortcut::resetSceneExecuted},
    {"selectNextModel", &GeneralShortcut::selectNextModel, &GeneralActions::selectNextModel,
     &GeneralShortcut::selectNextModelExecuted},
    {"selectNextSceneObject", &GeneralShortcut::selectNextSceneObject, &GeneralActions::selectNextSceneObject,
     &GeneralShortcut::selectNextSceneObjectExecuted},
    {"maximizeWindow", &GeneralShortcut::maximizeWindow, &GeneralActions::maximizeWindow,
     &GeneralShortcut::maximizeWindowExecuted},
    {"resetFace", &GeneralShortcut::resetFace, &GeneralActions::resetFace, nullptr},
    {"resetLeftHand", &GeneralShortcut::resetLeftHand, &GeneralActions::resetLeftHand, nullptr},
    {"resetRightHand", &GeneralShortcut::resetRightHand, &GeneralActions::resetRightHand, nullptr},
    {"resetBothHand", &GeneralShortcut::resetBothHand, &GeneralActions::resetBothHand, nullptr},
    {"openModelWindow", &GeneralShortcut::openModelWindow, &GeneralActions::openModelWindow,
     &GeneralShortcut::openModelWindowExecuted},
    {"openCameraWindow", &GeneralShortcut::openCameraWindow, &GeneralActions::openCameraWindow,
     &GeneralShortcut::openCameraWindowExecuted},
    {"openBackgroundWindow", &GeneralShortcut::openBackgroundWindow, &GeneralActions::openBackgroundWindow,
     &GeneralShortcut::openBackgroundWindowExecuted},
    {"openEffectWindow", &GeneralShortcut::openEffectWindow, &GeneralActions::openEffectWindow,
     &GeneralShortcut::openEffectWindowExecuted},
    {"openCollabWindow", &GeneralShortcut::openCollabWindow, &GeneralActions::openCollabWindow,
     &GeneralShortcut::openCollabWindowExecuted},
    {"openItemWindow", &GeneralShortcut::openItemWindow, &GeneralActions::openItemWindow,
     &GeneralShortcut::openItemWindowExecuted},
    {"openSceneObjWindow", &GeneralShortcut::openSceneObjWindow, &GeneralActions::openSceneObjWindow,
     &GeneralShortcut::openSceneObjWindowExecuted},
    {"openMotionExpWindow", &GeneralShortcut::openMotionExpWindow, &GeneralActions::openMotionExpWindow,
     &GeneralShortcut::openMotionExpWindowExecuted},
    {"openParameterWindow", &GeneralShortcut::openParameterWindow, &GeneralActions::openParameterWindow,
     &GeneralShortcut::openParameterWindowExecuted},
    {"openAccountWindow", &GeneralShortcut::openAccountWindow, &GeneralActions::openAccountWindow,
     &GeneralShortcut::openAccountWindowExecuted},
    {"openOptionWindow", &GeneralShortcut::openOptionWindow, &GeneralActions::openOptionWindow,
     &GeneralShortcut::openOptionWindowExecuted},
    {"openPluginWindow", &GeneralShortcut::openPluginWindow, &GeneralActions::openPluginWindow,
     &GeneralShortcut::openPluginWindowExecuted},
    {"openScriptWindow", &GeneralShortcut::openScriptWindow, &GeneralActions::openScriptWindow,
     &GeneralShortcut::openScriptWindowExecuted},
    {"openMorvexWindow", &GeneralShortcut::openMorvexWindow, &GeneralActions::openMorvexWindow,
     &GeneralShortcut::openMorvexWindowExecuted},
    {"openSceneWindow", &GeneralShortcut::openSceneWindow, &GeneralActions::openSceneWindow,
     &GeneralShortcut::openSceneWindowExecuted},
};

// A live core over a settings.ini written before it starts.
class OptionsTest : public CoreTest
{
protected:
    void SetUp() override
    {
        const QString path = settingsIniPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini());
        file.close();
        CoreTest::SetUp();
        options = std::make_unique<OptionContext>(core.get());
    }
    void TearDown() override
    {
        options.reset();
        CoreTest::TearDown();
    }
    virtual QByteArray ini() const { return "[General]\nport=1234\n"; }

    void key(QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(type, k, mods);
        QCoreApplication::sendEvent(&target, &e);
    }

    QObject target;
    std::unique_ptr<OptionContext> options;
};

TEST_F(OptionsTest, EachShortcutItemShowsItsCommandAndEachCommandItsOwnSignal)
{
    GeneralShortcut* shortcut = options->generalShortcut();
    ASSERT_NE(shortcut, nullptr);
    QStringList heard;
    for (const auto& s : shortcuts) {
        if (s.executed)
            QObject::connect(shortcut, s.executed, &target, [&heard, name = s.name] { heard << name; });
    }
    int keyed = 0;
    for (const auto& s : shortcuts) {
        ShortcutItem* item = (shortcut->*s.item)();
        ASSERT_NE(item, nullptr) << s.name;
        EXPECT_EQ(item->parent(), shortcut) << s.name;
        HotkeyAction* action = (core->generalActions()->*s.action)();
        EXPECT_EQ(item->key(), action->trigger()->keyCombinationString()) << s.name;
        if (!item->key().isEmpty())
            ++keyed;
        heard.clear();
        emit action->triggered();
        EXPECT_EQ(heard, s.executed ? QStringList{QString::fromLatin1(s.name)} : QStringList()) << s.name;
    }
    EXPECT_EQ(keyed, 6);
    EXPECT_EQ(shortcut->screenshot()->key(), QStringLiteral("F3"));
    EXPECT_EQ(shortcut->maximizeWindow()->key(), QStringLiteral("F11"));
    EXPECT_EQ(shortcut->resetScene()->key(), QStringLiteral("Shift+Esc"));

    // Keys typed in the program's windows: F3 and F11.
    heard.clear();
    for (int k : {int(Qt::Key_F3), int(Qt::Key_F11)}) {
        key(QEvent::KeyPress, k);
        key(QEvent::KeyRelease, k);
    }
    EXPECT_EQ(heard, (QStringList{"screenshot", "maximizeWindow"}));
}

TEST_F(OptionsTest, AKeySetThroughAnItemIsStoredOnce)
{
    Settings* settings = core->settings();
    QSignalSpy stored(settings, &Settings::screenshotKeyChanged);
    options->generalShortcut()->screenshot()->setKey(QStringLiteral("ctrl+f12"));
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(settings->screenshotKey(), QStringLiteral("Ctrl+F12"));
    EXPECT_EQ(options->generalShortcut()->screenshot()->key(), QStringLiteral("Ctrl+F12"));
}

TEST_F(OptionsTest, TheBackgroundAndExclusiveSwitchesAreTheSettings)
{
    Settings* settings = core->settings();
    EXPECT_EQ(options->backgroundHotkeyPermission(), core->hotkeysManager()->nativeEventPermission());
    QSignalSpy background(options.get(), &OptionContext::backgroundHotkeyEnabledChanged);
    QSignalSpy exclusive(options.get(), &OptionContext::exclusiveExpressionViaDefaultChanged);
    // On unless settings.ini says otherwise.
    EXPECT_TRUE(options->backgroundHotkeyEnabled());
    options->setBackgroundHotkeyEnabled(false);
    EXPECT_FALSE(settings->backgroundHotkey());
    EXPECT_FALSE(core->hotkeysManager()->isEnabled());
    settings->setBackgroundHotkey(true);
    EXPECT_TRUE(options->backgroundHotkeyEnabled());
    EXPECT_TRUE(core->hotkeysManager()->isEnabled());
    EXPECT_EQ(background.count(), 2);

    options->setExclusiveExpressionViaDefault(true);
    EXPECT_TRUE(settings->exclusiveExpressionViaDefault());
    options->setExclusiveExpressionViaDefault(true);
    EXPECT_EQ(exclusive.count(), 1);
}

class SpeechKeysTest : public OptionsTest
{
protected:
    QByteArray ini() const override { return "[General]\nsttPushToTalkKey=F10\n"; }
};

TEST_F(SpeechKeysTest, TheSpeechHotkeysFollowTheirSettingsAndWorkInTheBackground)
{
    SttContext stt(core.get());
    Settings* settings = core->settings();
    ASSERT_NE(stt.pushToTalkKey(), nullptr);
    ASSERT_NE(stt.toggleToTalkKey(), nullptr);
    EXPECT_EQ(stt.pushToTalkKey()->key(), QStringLiteral("F10"));
    EXPECT_EQ(settings->sttPushToTalkKey(), QStringLiteral("F10"));
    EXPECT_TRUE(stt.pushToTalkKey()->backgroundEnabled());
    EXPECT_TRUE(stt.toggleToTalkKey()->backgroundEnabled());
    EXPECT_FALSE(stt.toggleToTalkAction()->trigger()->acceptsMouseButtons());

    stt.toggleToTalkKey()->setKey(QStringLiteral("Alt+T"));
    EXPECT_EQ(settings->sttToggleToTalkKey(), QStringLiteral("Alt+T"));
    settings->setSttPushToTalkKey(QStringLiteral("F9"));
    EXPECT_EQ(stt.pushToTalkKey()->key(), QStringLiteral("F9"));

    // Window keys only: these hotkeys are marked for the background, which the poll fires.
    settings->setBackgroundHotkey(false);
    QStringList heard;
    QObject::connect(stt.pushToTalkAction(), &HotkeyAction::activated, &target, [&] { heard << "pressed"; });
    QObject::connect(stt.pushToTalkAction(), &HotkeyAction::deactivated, &target, [&] { heard << "released"; });
    key(QEvent::KeyPress, Qt::Key_F9);
    key(QEvent::KeyRelease, Qt::Key_F9);
    EXPECT_EQ(heard, (QStringList{"pressed", "released"}));
}

} // namespace

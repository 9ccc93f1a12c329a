#include "actions/GeneralActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "actions/HotkeyAction.h"
#include "actions/HotkeysManager.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "keyevent/KeyEventManager.h"
#include "keyevent/windows/NativeKeyEventHandler.h"

using namespace Vexalo::Orvena::Viza;

namespace {

using Getter = HotkeyAction* (GeneralActions::*)() const;

// The 26 commands in their order, with their names for messages.
const std::pair<const char*, Getter> commands[] = {
    {"screenshot", &GeneralActions::screenshot},
    {"record", &GeneralActions::record},
    {"resetModel", &GeneralActions::resetModel},
    {"resetScene", &GeneralActions::resetScene},
    {"selectNextModel", &GeneralActions::selectNextModel},
    {"selectNextSceneObject", &GeneralActions::selectNextSceneObject},
    {"maximizeWindow", &GeneralActions::maximizeWindow},
    {"resetFace", &GeneralActions::resetFace},
    {"resetLeftHand", &GeneralActions::resetLeftHand},
    {"resetRightHand", &GeneralActions::resetRightHand},
    {"resetBothHand", &GeneralActions::resetBothHand},
    {"openModelWindow", &GeneralActions::openModelWindow},
    {"openCameraWindow", &GeneralActions::openCameraWindow},
    {"openBackgroundWindow", &GeneralActions::openBackgroundWindow},
    {"openEffectWindow", &GeneralActions::openEffectWindow},
    {"openCollabWindow", &GeneralActions::openCollabWindow},
    {"openItemWindow", &GeneralActions::openItemWindow},
    {"openSceneObjWindow", &GeneralActions::openSceneObjWindow},
    {"openMotionExpWindow", &GeneralActions::openMotionExpWindow},
    {"openParameterWindow", &GeneralActions::openParameterWindow},
    {"openAccountWindow", &GeneralActions::openAccountWindow},
    {"openOptionWindow", &GeneralActions::openOptionWindow},
    {"openPluginWindow", &GeneralActions::openPluginWindow},
    {"openScriptWindow", &GeneralActions::openScriptWindow},
    {"openMorvexWindow", &GeneralActions::openMorvexWindow},
    {"openSceneWindow", &GeneralActions::openSceneWindow},
};

// General actions over the settings a settings.ini of the test's own gives.
struct General : testing::Test
{
    FakeDesktop desktop;
    HotkeysManager manager;
    QObject target;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<GeneralActions> actions;
    QStringList fired;

    void start(const QByteArray& ini)
    {
        const QString path = settingsIniPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
        file.close();
        settings = std::make_unique<Settings>(nullptr);
        settings->load();
        actions = std::make_unique<GeneralActions>(settings.get(), &manager);
        for (const auto& [name, get] : commands) {
            QObject::connect((actions.get()->*get)(), &Action::triggered, &target,
                             [this, name = QString::fromLatin1(name)] { fired << name; });
        }
    }
    HotkeyAction* action(const char* name) const
    {
        for (const auto& [n, get] : commands) {
            if (qstrcmp(n, name) == 0)
                return (actions.get()->*get)();
        }
        return nullptr;
    }
    void key(QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(type, k, mods);
        QCoreApplication::sendEvent(&target, &e);
    }
    // A press and release as a person types it: the modifiers go down first.
    void type(QKeyCombination c)
    {
        const Qt::KeyboardModifiers mods = c.keyboardModifiers();
        if (mods & Qt::ShiftModifier)
            key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        if (mods & Qt::ControlModifier)
            key(QEvent::KeyPress, Qt::Key_Control, mods & (Qt::ShiftModifier | Qt::ControlModifier));
        key(QEvent::KeyPress, c.key(), mods);
        key(QEvent::KeyRelease, c.key(), mods);
        if (mods & Qt::ControlModifier)
            key(QEvent::KeyRelease, Qt::Key_Control, mods & Qt::ShiftModifier);
        if (mods & Qt::ShiftModifier)
            key(QEvent::KeyRelease, Qt::Key_Shift);
    }
};

} // namespace

TEST_F(General, AFreshSettingsFileGivesSixCommandsTheirKeysAndTheOthersNone)
{
    start("[General]\nport=1234\n");
    const struct
    {
        const char* command;
        QKeyCombination key;
    } defaults[] = {
        {"screenshot", QKeyCombination(Qt::Key_F3)},
        {"resetModel", QKeyCombination(Qt::Key_Escape)},
        {"resetScene", QKeyCombination(Qt::ShiftModifier, Qt::Key_Escape)},
        {"selectNextModel", QKeyCombination(Qt::Key_Tab)},
        {"selectNextSceneObject", QKeyCombination(Qt::ShiftModifier, Qt::Key_Tab)},
        {"maximizeWindow", QKeyCombination(Qt::Key_F11)},
    };
    for (const auto& d : defaults) {
        fired.clear();
        type(d.key);
        EXPECT_EQ(fired, QStringList{QString::fromLatin1(d.command)}) << d.command;
    }
    int keyed = 0;
    for (const auto& [name, get] : commands) {
        HotkeyTrigger* trigger = (actions.get()->*get)()->trigger();
        EXPECT_FALSE(trigger->acceptsMouseButtons()) << name;
        EXPECT_FALSE(trigger->backgroundEnabled()) << name;
        if (trigger->keyCombination() != QKeyCombination(Qt::Key_unknown))
            ++keyed;
    }
    EXPECT_EQ(keyed, 6);
    // Construction wrote nothing back.
    EXPECT_EQ(settings->screenshotKey(), QStringLiteral("F3"));
    EXPECT_EQ(settings->recordKey(), QString());
}

// Each of the 26 commands takes its key from its own entry of the "Shortcut" group, and from
// no other.
TEST_F(General, EachCommandTakesTheKeyOfItsOwnSettingsEntry)
{
    const char* const entries[] = {
        "screenshotKey",          "recordKey",
        "resetModelKey",          "resetSceneKey",
        "selectNextModelKey",     "selectNextSceneObjectKey",
        "maximizeWindowKey",      "resetFaceKey",
        "resetLeftHandKey",       "resetRightHandKey",
        "resetBothHandKey",       "openModelWindowKey",
        "openCameraWindowKey",    "openBackgroundWindowKey",
        "openEffectWindowKey",    "openCollabWindowKey",
        "openItemWindowKey",      "openSceneObjWindowKey",
        "openMotionExpWindowKey", "openParameterWindowKey",
        "openAccountWindowKey",   "openOptionWindowKey",
        "openPluginWindowKey",    "openScriptWindowKey",
        "openMorvexWindowKey",    "openSceneWindowKey",
    };
    static_assert(std::size(entries) == std::size(commands));
    QByteArray ini = "[Shortcut]\n";
    for (std::size_t i = 0; i < std::size(entries); ++i)
        ini += QByteArray(entries[i]) + "=Ctrl+Alt+" + char('A' + i) + "\n";
    start(ini);
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        const auto& [name, get] = commands[i];
        EXPECT_EQ((actions.get()->*get)()->trigger()->keyCombination(),
                  QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key(Qt::Key_A + int(i))))
            << name << " from " << entries[i];
    }
}

TEST_F(General, KeysFollowTheSettingsAtOnceAndWritesGoBackOnce)
{
    start({});
    settings->setRecordKey(QStringLiteral("F9"));
    type(QKeyCombination(Qt::Key_F9));
    EXPECT_EQ(fired, QStringList{"record"});

    // A key set on the trigger (as a shortcut item does) is stored in its portable text.
    QSignalSpy stored(settings.get(), &Settings::openSceneWindowKeyChanged);
    action("openSceneWindow")->trigger()->setKeyCombinationString(QStringLiteral("ctrl+shift+k"));
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.at(0).at(0).toString(), QStringLiteral("Ctrl+Shift+K"));
    EXPECT_EQ(settings->openSceneWindowKey(), QStringLiteral("Ctrl+Shift+K"));

    // Text that names no key gives no key; the trigger had one, so the empty text is stored.
    settings->setOpenSceneWindowKey(QStringLiteral("Ctrl+NoSuchKey"));
    EXPECT_EQ(action("openSceneWindow")->trigger()->keyCombination(), QKeyCombination(Qt::Key_unknown));
    EXPECT_EQ(settings->openSceneWindowKey(), QString());
    // Without a key before, such a text stays in the settings as it is.
    settings->setOpenItemWindowKey(QStringLiteral("NoSuchKey+Nothing"));
    EXPECT_EQ(settings->openItemWindowKey(), QStringLiteral("NoSuchKey+Nothing"));
}

TEST_F(General, TwoCommandsOnOneKeyAreBothMarkedAndBothFire)
{
    start({});
    settings->setOpenModelWindowKey(QStringLiteral("F5"));
    settings->setOpenCameraWindowKey(QStringLiteral("F5"));
    EXPECT_TRUE(action("openModelWindow")->trigger()->duplicate());
    EXPECT_TRUE(action("openCameraWindow")->trigger()->duplicate());
    type(QKeyCombination(Qt::Key_F5));
    fired.sort();
    EXPECT_EQ(fired, (QStringList{"openCameraWindow", "openModelWindow"}));
}

TEST_F(General, AMouseButtonIsShownButNeverFires)
{
    start({});
    settings->setOpenEffectWindowKey(QStringLiteral("Ctrl+LeftMouseButton"));
    EXPECT_EQ(action("openEffectWindow")->trigger()->keyCombinationString(), QStringLiteral("Ctrl+LeftMouseButton"));
    EXPECT_FALSE(action("openEffectWindow")->trigger()->duplicate());
    key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(&target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(&target, &release);
    key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_TRUE(fired.isEmpty()) << fired.join(", ").toStdString();
}

TEST_F(General, NothingFiresFromGlobalPolling)
{
    start({});
    settings->setOpenScriptWindowKey(QStringLiteral("K"));
    manager.setEnabled(true);
    ASSERT_TRUE(manager.nativeEventEnabled());
    using namespace platform::keystate::fakecode;
    desktop.keys->hold({{K}});
    manager.keyEventManager()->nativeHandler()->poll({Qt::Key_K});
    desktop.keys->hold({});
    manager.keyEventManager()->nativeHandler()->poll({Qt::Key_K});
    EXPECT_TRUE(fired.isEmpty());
    // From the program's own window it still fires while polling runs.
    type(QKeyCombination(Qt::Key_K));
    EXPECT_EQ(fired, QStringList{"openScriptWindow"});
}

#include "actions/HotkeysManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "actions/Hotkey.h"
#include "keyevent/DefaultKeyEventHandler.h"
#include "keyevent/KeyEventManager.h"
#include "keyevent/windows/NativeKeyEventHandler.h"

using namespace Vexalo::Orvena::Viza;
using Vexalo::Orvena::KeyEvent::DefaultKeyEventHandler;
using namespace platform::keystate::fakecode;
using State = platform::keystate::FakeKeyState::State;

namespace {

constexpr int Ctrl = Qt::ControlModifier;
constexpr int Shift = Qt::ShiftModifier;

// Counts the key events that reach it.
struct Target : QObject
{
    int keys = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            ++keys;
        return QObject::event(e);
    }
};

struct Manager : testing::Test
{
    FakeDesktop desktop;
    QObject owner;
    HotkeysManager manager;
    Target target;

    // Whether the manager took the key, so that it never reached the program's window.
    bool key(QEvent::Type type, int k)
    {
        const int before = target.keys;
        QKeyEvent e(type, k, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &e);
        return target.keys == before;
    }
    bool press(int k) { return key(QEvent::KeyPress, k); }
    bool release(int k) { return key(QEvent::KeyRelease, k); }
    void mouse(QEvent::Type type, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPointF global = {})
    {
        QMouseEvent e(type, QPointF(1, 1), QPointF(1, 1), global, b, b, mods);
        QCoreApplication::sendEvent(&target, &e);
    }
    void pollWith(State s)
    {
        desktop.keys->hold(std::move(s));
        manager.keyEventManager()->nativeHandler()->poll({Qt::Key_K, Qt::Key_Z});
    }
};

struct Fired
{
    int pressed = 0, released = 0;
    explicit Fired(Hotkey* h)
    {
        QObject::connect(h, &Hotkey::pressed, h, [this] { ++pressed; });
        QObject::connect(h, &Hotkey::released, h, [this] { ++released; });
    }
};

} // namespace

TEST_F(Manager, MatchingIsExactOnTheHeldModifiers)
{
    Hotkey* k = manager.registerHotkey(Qt::Key_K, &owner);
    Hotkey* ctrlK = manager.registerHotkey(Ctrl | Qt::Key_K, &owner);
    Fired fk(k), fck(ctrlK);

    press(Qt::Key_Control);
    press(Qt::Key_K);
    EXPECT_EQ(fk.pressed, 0);
    EXPECT_EQ(fck.pressed, 1);
    release(Qt::Key_K);
    release(Qt::Key_Control);

    press(Qt::Key_K);
    EXPECT_EQ(fk.pressed, 1);
    EXPECT_EQ(fck.pressed, 1);
    release(Qt::Key_K);

    press(Qt::Key_Control);
    press(Qt::Key_Shift);
    press(Qt::Key_K);
    EXPECT_EQ(fk.pressed + fck.pressed, 2);
}

TEST_F(Manager, ReleasingTheModifierFirstReleasesNothingUntilTheKeyGoesUp)
{
    Fired f(manager.registerHotkey(Ctrl | Qt::Key_K, &owner));
    press(Qt::Key_Control);
    press(Qt::Key_K);
    release(Qt::Key_Control);
    EXPECT_EQ(f.released, 0);
    release(Qt::Key_K);
    EXPECT_EQ(f.released, 1);
}

TEST_F(Manager, DuplicatesAreMarkedAndBothFireNewestFirst)
{
    Hotkey* first = manager.registerHotkey(Ctrl | Qt::Key_K, &owner);
    Hotkey* plainK = manager.registerHotkey(Qt::Key_K, &owner);
    QSignalSpy firstMark(first, &Hotkey::duplicateChanged);
    Hotkey* second = manager.registerHotkey(Ctrl | Qt::Key_K, &owner);
    EXPECT_TRUE(first->duplicate());
    EXPECT_TRUE(second->duplicate());
    EXPECT_FALSE(plainK->duplicate());
    EXPECT_EQ(manager.countHotkeys(Ctrl | Qt::Key_K), 2);

    QList<Hotkey*> order;
    for (Hotkey* h : {first, second})
        QObject::connect(h, &Hotkey::pressed, h, [&order, h] { order << h; });
    press(Qt::Key_Control);
    press(Qt::Key_K);
    EXPECT_EQ(order, (QList<Hotkey*>{second, first}));

    manager.unregisterHotkey(second);
    EXPECT_FALSE(first->duplicate());
    ASSERT_EQ(firstMark.count(), 2);
    EXPECT_FALSE(firstMark.at(1).at(0).toBool());
    // A destroyed hotkey leaves the registry too.
    Hotkey* third = manager.registerHotkey(Ctrl | Qt::Key_K, &owner);
    EXPECT_TRUE(first->duplicate());
    delete third;
    EXPECT_FALSE(first->duplicate());
    EXPECT_EQ(manager.registerHotkey(0, &owner), nullptr);
}

TEST_F(Manager, AnUnregisteredPressedHotkeyIsReleased)
{
    Hotkey* k = manager.registerHotkey(Qt::Key_K, &owner);
    Fired f(k);
    press(Qt::Key_K);
    press(Qt::Key_K); // a press without release fires once
    manager.unregisterHotkey(k);
    EXPECT_EQ(f.pressed, 1);
    EXPECT_EQ(f.released, 1);
    manager.unregisterHotkey(nullptr);
}

struct BackgroundCase
{
    bool polling;
    bool background;
    bool firesFromWindow;
    bool firesFromPolling;
};

class BackgroundRules : public Manager, public testing::WithParamInterface<BackgroundCase>
{};

TEST_P(BackgroundRules, WhichSourceFires)
{
    const BackgroundCase c = GetParam();
    Hotkey* k = manager.registerHotkey(Qt::Key_K, &owner);
    k->setBackgroundEnabled(c.background);
    Fired f(k);
    manager.setEnabled(c.polling);
    EXPECT_EQ(manager.nativeEventEnabled(), c.polling);

    press(Qt::Key_K);
    EXPECT_EQ(f.pressed, c.firesFromWindow ? 1 : 0);
    release(Qt::Key_K);
    EXPECT_EQ(f.released, c.firesFromWindow ? 1 : 0);

    // A stopped poll reads nothing; a running one fires background hotkeys only.
    pollWith({{K}});
    pollWith({});
    EXPECT_EQ(f.pressed, (c.firesFromWindow ? 1 : 0) + (c.firesFromPolling ? 1 : 0));
}

// No window of the program has the keyboard here (QGuiApplication::focusWindow() is null): a
// running poll fires background hotkeys, and the window's own keys fire every hotkey.
INSTANTIATE_TEST_SUITE_P(Table, BackgroundRules,
                         testing::Values(BackgroundCase{true, true, true, true},
                                         BackgroundCase{true, false, true, false},
                                         BackgroundCase{false, true, true, false},
                                         BackgroundCase{false, false, true, false}));

// A key that a control of the program's window used (a popup closed with Escape, a letter
// typed into a field) fires no hotkey; the modifiers it held still count for the next key.
TEST_F(Manager, AKeyTheWindowUsedFiresNoHotkey)
{
    DefaultKeyEventHandler::setDeliveriesReported(true);
    const auto restore = qScopeGuard([] { DefaultKeyEventHandler::setDeliveriesReported(false); });
    Hotkey* escape = manager.registerHotkey(Qt::Key_Escape, &owner);
    Hotkey* ctrlK = manager.registerHotkey(Ctrl | Qt::Key_K, &owner);
    escape->setBackgroundEnabled(false);
    Fired fe(escape), fk(ctrlK);
    // The window's answer to each press: whether one of its controls took it.
    const auto typed = [this](int k, bool used) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &press);
        press.setAccepted(used);
        DefaultKeyEventHandler::reportDelivery(&target, &press);
    };
    const auto released = [this](int k) {
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &release);
    };

    typed(Qt::Key_Escape, true);
    released(Qt::Key_Escape);
    EXPECT_EQ(fe.pressed + fe.released, 0);
    typed(Qt::Key_Escape, false);
    released(Qt::Key_Escape);
    EXPECT_EQ(fe.pressed, 1);
    EXPECT_EQ(fe.released, 1);

    typed(Qt::Key_Control, true);
    typed(Qt::Key_K, false);
    EXPECT_EQ(fk.pressed, 1);
    released(Qt::Key_K);
    released(Qt::Key_Control);
    EXPECT_EQ(fk.released, 1);
}

// While a window of the program has the keyboard, the desktop's key state fires nothing: the
// window's own keys speak for every hotkey (what it used fires none); once another program has
// the keyboard, the poll fires the background hotkeys again.
TEST_F(Manager, ThePollFiresNothingWhileAWindowOfTheProgramHasTheKeyboard)
{
    Hotkey* k = manager.registerHotkey(Qt::Key_K, &owner);
    Fired f(k);
    manager.setEnabled(true);
    auto window = std::make_unique<QWindow>();
    window->resize(100, 80);
    window->show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(QGuiApplication::focusWindow(), window.get());

    pollWith({{K}});
    pollWith({});
    EXPECT_EQ(f.pressed, 0);
    press(Qt::Key_K);
    release(Qt::Key_K);
    EXPECT_EQ(f.pressed, 1);

    window.reset();
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 5000));
    pollWith({{K}});
    EXPECT_EQ(f.pressed, 2);
    pollWith({});
    EXPECT_EQ(f.released, 2);
}

// Only hotkeys that work in the background make the desktop's keys be polled.
TEST_F(Manager, ThePollRunsWhileABackgroundHotkeyIsSet)
{
    manager.setEnabled(true);
    const Vexalo::Orvena::KeyEvent::KeyEventManager* keys = manager.keyEventManager();
    EXPECT_FALSE(keys->isPolling()) << "no hotkey";
    Hotkey* windowOnly = manager.registerHotkey(Qt::Key_J, &owner);
    windowOnly->setBackgroundEnabled(false);
    EXPECT_FALSE(keys->isPolling()) << "only a hotkey for the program's own window";
    Hotkey* background = manager.registerHotkey(Qt::Key_K, &owner);
    EXPECT_TRUE(keys->isPolling());
    background->setBackgroundEnabled(false);
    EXPECT_FALSE(keys->isPolling());
    windowOnly->setBackgroundEnabled(true);
    EXPECT_TRUE(keys->isPolling());
    manager.unregisterHotkey(windowOnly);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(keys->isPolling());
}

TEST_F(Manager, PollingWithoutADesktopDoesNotSilenceBackgroundHotkeys)
{
    desktop.keys->setAvailable(false);
    HotkeysManager offscreen;
    Fired f(offscreen.registerHotkey(Qt::Key_Z, &owner));
    offscreen.setEnabled(true);
    EXPECT_FALSE(offscreen.nativeEventEnabled());
    EXPECT_FALSE(offscreen.nativeEventPermission());
    press(Qt::Key_Z);
    EXPECT_EQ(f.pressed, 1);
}

TEST_F(Manager, KeySelectorReportsCombinationsAndConsumesTheKeys)
{
    Fired f(manager.registerHotkey(Ctrl | Qt::Key_K, &owner));
    QSignalSpy keys(&manager, &HotkeysManager::keySelected);
    QSignalSpy buttons(&manager, &HotkeysManager::mouseButtonSelected);
    manager.setSelectionMode(HotkeysManager::KeySelector);

    EXPECT_TRUE(press(Qt::Key_Control));
    EXPECT_TRUE(press(Qt::Key_K));
    EXPECT_TRUE(release(Qt::Key_K));
    EXPECT_TRUE(release(Qt::Key_Control));
    ASSERT_EQ(keys.count(), 2);
    EXPECT_EQ(keys.at(0).at(0).value<QKeyCombination>().toCombined(), Ctrl | Qt::Key_Control);
    EXPECT_EQ(keys.at(1).at(0).value<QKeyCombination>().toCombined(), Ctrl | Qt::Key_K);
    EXPECT_EQ(f.pressed, 0);

    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::ShiftModifier, QPointF(300.4, 200.6));
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons.at(0).at(0).value<QKeyCombination>().toCombined(), Shift | 0x01F00002);
    EXPECT_EQ(buttons.at(0).at(1).toPoint(), QPoint(300, 201));
}

TEST_F(Manager, TextFieldIsSilentButTracksModifiers)
{
    Fired f(manager.registerHotkey(Ctrl | Qt::Key_K, &owner));
    QSignalSpy keys(&manager, &HotkeysManager::keySelected);
    manager.setSelectionMode(HotkeysManager::TextField);
    EXPECT_FALSE(press(Qt::Key_Control));
    press(Qt::Key_K);
    release(Qt::Key_K);
    EXPECT_EQ(f.pressed, 0);
    EXPECT_EQ(keys.count(), 0);
    manager.setSelectionMode(HotkeysManager::Normal);
    press(Qt::Key_K); // Control is still held
    EXPECT_EQ(f.pressed, 1);
}

TEST_F(Manager, AModeChangeReleasesHeldHotkeysAndTheSameModeDoesNothing)
{
    Fired f(manager.registerHotkey(Qt::Key_K, &owner));
    press(Qt::Key_K);
    manager.setSelectionMode(HotkeysManager::Normal);
    EXPECT_EQ(f.released, 0);
    manager.setSelectionMode(HotkeysManager::TextField);
    EXPECT_EQ(f.released, 1);
}

TEST_F(Manager, EnablingInKeySelectorIsDeferredToTheModeChange)
{
    manager.setSelectionMode(HotkeysManager::KeySelector);
    manager.setEnabled(true);
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_FALSE(manager.nativeEventEnabled());
    manager.setSelectionMode(HotkeysManager::TextField);
    EXPECT_TRUE(manager.nativeEventEnabled());
    manager.setSelectionMode(HotkeysManager::KeySelector);
    EXPECT_FALSE(manager.nativeEventEnabled());

    QSignalSpy enabled(&manager, &HotkeysManager::nativeEventEnabledChanged);
    manager.setSelectionMode(HotkeysManager::Normal);
    manager.setEnabled(false);
    EXPECT_FALSE(manager.nativeEventEnabled());
    ASSERT_GE(enabled.count(), 1);
    EXPECT_FALSE(enabled.last().at(0).toBool());
}

TEST_F(Manager, AMousePressClearsAStaleControlBit)
{
    Fired f(manager.registerHotkey(Qt::Key_K, &owner));
    press(Qt::Key_Control); // its release never came
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoModifier);
    press(Qt::Key_K);
    EXPECT_EQ(f.pressed, 1);
}

TEST_F(Manager, KeyUnknownNeverFires)
{
    Hotkey* a = manager.registerHotkey(Qt::Key_unknown, &owner);
    Hotkey* b = manager.registerHotkey(Qt::Key_unknown, &owner);
    EXPECT_TRUE(a->duplicate() && b->duplicate());
    Fired fa(a);
    press(Qt::Key_unknown);
    release(Qt::Key_unknown);
    EXPECT_EQ(fa.pressed + fa.released, 0);
}

TEST_F(Manager, HandlersThatChangeTheRegistryDuringAWalkAreSafe)
{
    Hotkey* last = manager.registerHotkey(Qt::Key_K, &owner);
    Hotkey* middle = manager.registerHotkey(Qt::Key_K, &owner);
    Hotkey* first = manager.registerHotkey(Qt::Key_K, &owner);
    Fired fl(last);
    Hotkey* replacement = nullptr;
    // The first one to fire deletes the next one, unregisters the last and registers anew.
    QObject::connect(first, &Hotkey::pressed, &owner, [&] {
        delete middle;
        manager.unregisterHotkey(last);
        replacement = manager.registerHotkey(Qt::Key_K, &owner);
    });
    press(Qt::Key_K);
    ASSERT_NE(replacement, nullptr);
    EXPECT_FALSE(replacement->isPressed());
    EXPECT_EQ(fl.pressed, 0);
    EXPECT_EQ(fl.released, 0);

    // A handler that deletes its own hotkey while the release walk runs.
    QObject::connect(first, &Hotkey::released, &owner, [&] { delete replacement; });
    release(Qt::Key_K);
    // A mode change whose release handler deletes every other hotkey.
    Hotkey* a = manager.registerHotkey(Qt::Key_Z, &owner);
    Hotkey* b = manager.registerHotkey(Qt::Key_Z, &owner);
    press(Qt::Key_Z);
    QObject::connect(b, &Hotkey::released, &owner, [&] { delete a; });
    QObject::connect(a, &Hotkey::released, &owner, [&] { delete b; });
    manager.setSelectionMode(HotkeysManager::TextField);
    EXPECT_EQ(manager.countHotkeys(Qt::Key_Z), 1);
}

TEST_F(Manager, PollingWatchesTheRegisteredKeyCodes)
{
    manager.registerHotkey(Ctrl | Qt::Key_Z, &owner);
    manager.setEnabled(true);
    Fired f(manager.registerHotkey(Qt::Key_K, &owner));
    // The key-event manager's own timer polls the fake desktop with the watched keys.
    desktop.keys->hold({{K}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pressed == 1; }, 5000));
    desktop.keys->hold({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.released == 1; }, 5000));
    EXPECT_EQ(f.pressed, 1);
}

// Key events from a virtual X server: keys and buttons pressed through XTEST (xdotool), layouts
// switched with setxkbmap, the keyboard focus taken by a window of another program. The poll and
// the conversions read the server's own key state and keymap; the window handler sees the events
// that the xcb platform makes of them.
#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "actions/Hotkey.h"
#include "actions/HotkeysManager.h"
#include "keyevent/DefaultKeyEventHandler.h"
#include "keyevent/KeyEventManager.h"
#include "keyevent/windows/NativeKeyEventHandler.h"
#include "keystate/KeyStateSource.h"

using namespace Vexalo::Orvena;
using KeyEvent::Windows::NativeKeyEventHandler;

namespace {

constexpr int RightMouseButton = 0x01F00002;

void run(const char* command)
{
    ASSERT_EQ(std::system(command), 0) << command;
}

// Every report of a handler in order: +key for a press, -key for a release.
struct Reports
{
    QList<int> list;
    QList<QEvent::Type> events;
    explicit Reports(KeyEvent::KeyEventHandler& h)
    {
        QObject::connect(&h, &KeyEvent::KeyEventHandler::keyPressed, &h, [this](Qt::Key k, QEvent* e) {
            list << int(k);
            events << (e ? e->type() : QEvent::None);
        });
        QObject::connect(&h, &KeyEvent::KeyEventHandler::keyReleased, &h, [this](Qt::Key k, QEvent* e) {
            list << -int(k);
            events << (e ? e->type() : QEvent::None);
        });
    }
    QList<int> take()
    {
        events.clear();
        return std::exchange(list, {});
    }
};

struct X11 : testing::Test
{
    std::unique_ptr<platform::keystate::KeyStateSource> keymap;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (the xcb platform)";
        run("setxkbmap us");
        keymap = platform::keystate::openX11Source();
        ASSERT_TRUE(keymap->available());
        ASSERT_TRUE(NativeKeyEventHandler::available());
    }
    void TearDown() override
    {
        if (keymap)
            std::system("xdotool keyup shift keyup ctrl keyup z keyup k keyup 1 keyup KP_End keyup KP_Enter "
                        "mouseup 3 >/dev/null 2>&1; setxkbmap us");
    }

    // The physical key that gives the character unshifted in the current layout.
    int keyOf(char32_t character) const
    {
        return int(keymap->keyCodeFor(platform::keystate::characterToKeysym(character), true));
    }
};

// A window of this program, shown and holding the keyboard focus.
struct FocusedWindow
{
    QRasterWindow window;
    explicit FocusedWindow(QPoint at = {100, 100})
    {
        window.resize(240, 160);
        window.setPosition(at);
        window.show();
    }
    bool activate()
    {
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        window.requestActivate();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Another program's window that takes the focus from this one.
struct OtherProgram
{
    QProcess process;
    bool start()
    {
        process.start(QStringLiteral(VIZA_FOCUS_WINDOW), {});
        if (!process.waitForStarted(5000))
            return false;
        while (process.waitForReadyRead(5000))
            if (process.readAll().contains("focused"))
                return true;
        return false;
    }
    ~OtherProgram()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

} // namespace

TEST_F(X11, ConversionsFollowTheCurrentLayout)
{
    const int usZ = keyOf(U'z');
    const int usY = keyOf(U'y');
    const int one = keyOf(U'1');
    ASSERT_NE(usZ * usY * one, 0);
    EXPECT_EQ(NativeKeyEventHandler::qtKeyToVirtualKey(Qt::Key_Z), usZ);
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(one), int(Qt::Key_1));
    EXPECT_EQ(NativeKeyEventHandler::scanCodeToQtKey(one), int(Qt::Key_1));
    EXPECT_EQ(NativeKeyEventHandler::qtKeyToVirtualKey(Qt::Key_Exclam), 0); // only Shift gives it

    // Keys of the fixed table go through the keymap too; both Enter keys read back as Return.
    const int enter = NativeKeyEventHandler::qtKeyToVirtualKey(Qt::Key_Enter);
    const int ret = NativeKeyEventHandler::qtKeyToVirtualKey(Qt::Key_Return);
    ASSERT_NE(enter, 0);
    ASSERT_NE(ret, enter);
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(enter), int(Qt::Key_Return));
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(ret), int(Qt::Key_Return));
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(NativeKeyEventHandler::qtKeyToVirtualKey(Qt::Key_F5)),
              int(Qt::Key_F5));
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(NativeKeyEventHandler::qtKeyToVirtualKey(Qt::Key_Meta)),
              int(Qt::Key_Meta));

    run("setxkbmap de");
    EXPECT_EQ(NativeKeyEventHandler::qtKeyToVirtualKey(Qt::Key_Z), usY);
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(usZ), int(Qt::Key_Y));
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(one), int(Qt::Key_1));

    run("setxkbmap fr");
    EXPECT_EQ(NativeKeyEventHandler::qtKeyToVirtualKey(Qt::Key_1), 0);
    EXPECT_EQ(NativeKeyEventHandler::virtualKeyToQtKey(one), int(Qt::Key_Ampersand));
    EXPECT_EQ(NativeKeyEventHandler::scanCodeToQtKey(one), int(Qt::Key_Ampersand));
}

TEST_F(X11, PollingReadsKeysButtonsAndModifiersWithoutAnyWindow)
{
    NativeKeyEventHandler handler;
    handler.setEnabled(true);
    // The desktop's key source is the process's: left listening, it would keep the key events
    // of the tests after this one for the next handler, which would take them as its own.
    const auto stopListening = qScopeGuard([&handler] { handler.setEnabled(false); });
    Reports reports(handler);
    const QSet<int> watched{Qt::Key_Z, Qt::Key_1, Qt::Key_Return, RightMouseButton};
    handler.poll(watched);
    EXPECT_TRUE(reports.take().isEmpty());

    run("xdotool keydown shift keydown z mousedown 3");
    EXPECT_TRUE(NativeKeyEventHandler::isKeyDown(Qt::Key_Z));
    EXPECT_TRUE(NativeKeyEventHandler::isKeyDown(RightMouseButton));
    EXPECT_EQ(NativeKeyEventHandler::currentModifiers(), int(Qt::ShiftModifier));
    handler.poll(watched);
    QList<int> down = reports.take();
    ASSERT_EQ(down.size(), 3);
    EXPECT_EQ(down[0], int(Qt::Key_Shift));
    EXPECT_EQ(QSet<int>(down.begin() + 1, down.end()), (QSet<int>{Qt::Key_Z, RightMouseButton}));
    handler.poll(watched);
    EXPECT_TRUE(reports.take().isEmpty());

    run("xdotool keyup shift");
    handler.poll(watched);
    EXPECT_EQ(reports.take(), QList<int>{-int(Qt::Key_Shift)});
    run("xdotool keyup z mouseup 3");
    handler.poll(watched);
    EXPECT_EQ(QSet<int>(reports.list.begin(), reports.list.end()), (QSet<int>{-int(Qt::Key_Z), -RightMouseButton}));
    reports.take();

    // The keypad's 1 holds Key_1, the keypad's Enter Key_Return.
    run("xdotool keydown KP_End keydown KP_Enter");
    handler.poll(watched);
    down = reports.take();
    EXPECT_EQ(QSet<int>(down.begin(), down.end()), (QSet<int>{Qt::Key_1, Qt::Key_Return}));
    run("xdotool keyup KP_End keyup KP_Enter");
    handler.poll(watched);
    EXPECT_EQ(reports.take().size(), 2);

    // On the German layout the Z is where the Y was.
    run("setxkbmap de");
    run("xdotool keydown z");
    handler.poll(watched);
    EXPECT_EQ(reports.take(), QList<int>{Qt::Key_Z});
    run("xdotool keyup z");
    handler.poll(watched);
    EXPECT_EQ(reports.take(), QList<int>{-int(Qt::Key_Z)});

    // On the French one the main-row 1 needs Shift: only the keypad holds Key_1.
    run("setxkbmap fr");
    run("xdotool keydown ampersand");
    handler.poll(watched);
    EXPECT_TRUE(reports.take().isEmpty());
    run("xdotool keyup ampersand keydown KP_End");
    handler.poll(watched);
    EXPECT_EQ(reports.take(), QList<int>{Qt::Key_1});
    run("xdotool keyup KP_End");
    handler.poll(watched);
    EXPECT_EQ(reports.take(), QList<int>{-int(Qt::Key_1)});
}

TEST_F(X11, WithShiftTheWindowReportsTheKeyOfTheUnshiftedLevel)
{
    KeyEvent::DefaultKeyEventHandler handler;
    handler.setEnabled(true);
    Reports reports(handler);
    FocusedWindow focused;
    ASSERT_TRUE(focused.activate());

    for (const char* layout : {"us", "de"}) {
        SCOPED_TRACE(layout);
        run((std::string("setxkbmap ") + layout).c_str());
        // The 1 key with Shift gives '!' on both layouts; reported as Key_1, as polling watches it.
        run("xdotool keydown shift keydown 1 keyup 1 keyup shift");
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.list.size() == 4; }, 5000));
        EXPECT_EQ(reports.take(), (QList<int>{Qt::Key_Shift, Qt::Key_1, -int(Qt::Key_1), -int(Qt::Key_Shift)}));
    }
    run("xdotool keydown k keyup k");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.list.size() == 2; }, 5000));
    EXPECT_EQ(reports.take(), (QList<int>{Qt::Key_K, -int(Qt::Key_K)}));
}

TEST_F(X11, FocusMovingBetweenOwnWindowsReleasesNothingButAnotherProgramTakingItReleasesEverything)
{
    KeyEvent::DefaultKeyEventHandler handler;
    handler.setEnabled(true);
    Reports reports(handler);
    FocusedWindow first;
    FocusedWindow second({400, 100});
    ASSERT_TRUE(first.activate());

    run("xdotool keydown k");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.list == QList<int>{Qt::Key_K}; }, 5000));
    reports.take();
    ASSERT_TRUE(second.activate());
    QTest::qWait(100);
    EXPECT_TRUE(reports.list.isEmpty());
    // The release reaches the other window of this program and is reported there.
    run("xdotool keyup k");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.list == QList<int>{-int(Qt::Key_K)}; }, 5000));
    reports.take();

    run("xdotool keydown k keydown ctrl");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.list.size() == 2; }, 5000));
    reports.take();
    OtherProgram other;
    ASSERT_TRUE(other.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.list.size() == 2; }, 5000));
    EXPECT_EQ(QSet<int>(reports.list.begin(), reports.list.end()),
              (QSet<int>{-int(Qt::Key_K), -int(Qt::Key_Control)}));
    EXPECT_EQ(reports.events, (QList<QEvent::Type>{QEvent::FocusOut, QEvent::FocusOut}));
    EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
    reports.take();
    // The keys go up while the other program has the focus: nothing more to report.
    run("xdotool keyup ctrl keyup k");
    QTest::qWait(100);
    EXPECT_TRUE(reports.list.isEmpty());
}

TEST_F(X11, BackgroundHotkeysFireFromPollingWhileAnotherProgramHasTheFocus)
{
    QObject owner;
    Viza::HotkeysManager manager;
    Viza::Hotkey* background = manager.registerHotkey((Qt::ControlModifier | Qt::Key_K).toCombined(), &owner);
    Viza::Hotkey* windowOnly = manager.registerHotkey(Qt::Key_Z, &owner);
    windowOnly->setBackgroundEnabled(false);
    QSignalSpy backgroundPressed(background, &Viza::Hotkey::pressed);
    QSignalSpy backgroundReleased(background, &Viza::Hotkey::released);
    QSignalSpy windowOnlyPressed(windowOnly, &Viza::Hotkey::pressed);
    manager.setEnabled(true);
    ASSERT_TRUE(manager.nativeEventEnabled());
    EXPECT_TRUE(manager.nativeEventPermission());
    // The server announces key events on the connection: the poll follows them, with no clock.
    EXPECT_TRUE(manager.keyEventManager()->pollsOnAnnouncements());
    EXPECT_EQ(manager.keyEventManager()->pollIntervalMs(), 0);

    OtherProgram other;
    ASSERT_TRUE(other.start());
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);

    run("xdotool keydown ctrl keydown k");
    ASSERT_TRUE(QTest::qWaitFor([&] { return backgroundPressed.count() == 1; }, 5000));
    run("xdotool keyup k keyup ctrl");
    ASSERT_TRUE(QTest::qWaitFor([&] { return backgroundReleased.count() == 1; }, 5000));
    run("xdotool keydown z");
    QTest::qWait(100);
    run("xdotool keyup z");
    QTest::qWait(50);
    EXPECT_EQ(windowOnlyPressed.count(), 0);
    EXPECT_EQ(backgroundPressed.count(), 1);

    // Taps without any delay, as macro pads send them, fall between two polls: each counts once.
    for (int tap = 0; tap < 4; ++tap)
        run("xdotool key --delay 0 ctrl+k");
    ASSERT_TRUE(QTest::qWaitFor([&] { return backgroundReleased.count() == 5; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(backgroundPressed.count(), 5);

    // With the background option off nothing is polled any more.
    manager.setEnabled(false);
    run("xdotool keydown ctrl keydown k");
    QTest::qWait(100);
    run("xdotool key --delay 0 ctrl+k");
    QTest::qWait(100);
    run("xdotool keyup k keyup ctrl");
    EXPECT_EQ(backgroundPressed.count(), 5);
}

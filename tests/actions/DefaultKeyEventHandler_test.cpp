#include "keyevent/DefaultKeyEventHandler.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "keyevent/KeyEventManager.h"
#include "keyevent/windows/NativeKeyEventHandler.h"

using namespace Vexalo::Orvena::KeyEvent;

namespace {

// Counts the key events that reach it.
struct Receiver : QObject
{
    int keys = 0;
    int mice = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            ++keys;
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)
            ++mice;
        return QObject::event(e);
    }
};

bool send(QObject* to, QEvent::Type type, int key, bool autoRepeat = false,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 scanCode = 0)
{
    QKeyEvent e(type, key, modifiers, scanCode, 0, 0, QString(), autoRepeat);
    return QCoreApplication::sendEvent(to, &e);
}

void click(QObject* to, QEvent::Type type, Qt::MouseButton button)
{
    QMouseEvent e(type, QPointF(1, 1), QPointF(1, 1), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &e);
}

// A receiver that uses the keys or leaves them, as a control of a window does.
struct Control : QObject
{
    bool uses = false;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::event(e);
        e->setAccepted(uses);
        return true;
    }
};

// The application object's promise to report each delivery, for one test.
struct ReportedDeliveries
{
    ReportedDeliveries() { DefaultKeyEventHandler::setDeliveriesReported(true); }
    ~ReportedDeliveries() { DefaultKeyEventHandler::setDeliveriesReported(false); }
};

// Delivers as the application object does: the event, then the report of its delivery.
void deliver(QObject* to, QEvent* e)
{
    QCoreApplication::sendEvent(to, e);
    DefaultKeyEventHandler::reportDelivery(to, e);
}

struct DefaultHandler : testing::Test
{
    // The spies below record the event pointer of each report.
    int registered = qRegisterMetaType<QEvent*>();
    FakeDesktop desktop;
    DefaultKeyEventHandler handler;
    Receiver receiver;
    QSignalSpy pressed{&handler, &KeyEventHandler::keyPressed};
    QSignalSpy released{&handler, &KeyEventHandler::keyReleased};
    QSignalSpy buttonsDown{&handler, &DefaultKeyEventHandler::mouseButtonPressed};
    QSignalSpy buttonsUp{&handler, &DefaultKeyEventHandler::mouseButtonReleased};

    DefaultHandler() { handler.setEnabled(true); }
};

} // namespace

TEST_F(DefaultHandler, AutoRepeatGivesOnePressAndOneRelease)
{
    send(&receiver, QEvent::KeyPress, Qt::Key_K);
    for (int i = 0; i < 3; ++i) {
        send(&receiver, QEvent::KeyRelease, Qt::Key_K, true);
        send(&receiver, QEvent::KeyPress, Qt::Key_K, true);
    }
    send(&receiver, QEvent::KeyRelease, Qt::Key_K);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(receiver.keys, 8);
}

TEST_F(DefaultHandler, AKeyDeliveredToSeveralReceiversIsReportedOnce)
{
    Receiver other;
    QKeyEvent e(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &e);
    QCoreApplication::sendEvent(&other, &e);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(other.keys, 1);
}

TEST_F(DefaultHandler, AnAcceptedPressReachesNoReceiver)
{
    QObject::connect(&handler, &KeyEventHandler::keyPressed, &handler,
                     [](Qt::Key, QEvent* e) { e->accept(); });
    EXPECT_TRUE(send(&receiver, QEvent::KeyPress, Qt::Key_K));
    EXPECT_EQ(receiver.keys, 0);
    // An unaccepted release goes on as usual.
    send(&receiver, QEvent::KeyRelease, Qt::Key_K);
    EXPECT_EQ(receiver.keys, 1);
}

// With the deliveries reported, a press counts for the hotkeys only after its window had it,
// and only when the window left it unused; it arrives before that in any case.
TEST_F(DefaultHandler, WithReportedDeliveriesAPressCountsOnlyWhenItsWindowLeftItUnused)
{
    ReportedDeliveries reports;
    QSignalSpy arriving(&handler, &DefaultKeyEventHandler::keyArriving);
    Control window;
    for (const bool uses : {true, false}) {
        SCOPED_TRACE(uses ? "used" : "unused");
        window.uses = uses;
        pressed.clear();
        arriving.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
        EXPECT_EQ(arriving.count(), 1);
        EXPECT_EQ(pressed.count(), 0) << "nothing counts before the window has had the key";
        // The report of a control inside the window, which passed the key on, is not the window's.
        DefaultKeyEventHandler::reportDelivery(&receiver, &press);
        EXPECT_EQ(pressed.count(), 0);
        DefaultKeyEventHandler::reportDelivery(&window, &press);
        EXPECT_EQ(pressed.count(), uses ? 0 : 1);
        DefaultKeyEventHandler::reportDelivery(&window, &press);
        EXPECT_EQ(pressed.count(), uses ? 0 : 1) << "one report counts once";
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        deliver(&window, &release);
    }
    EXPECT_EQ(released.count(), 2) << "releases are told as they come";
}

// A press taken as it arrives (the key selector's) never reaches the window.
TEST_F(DefaultHandler, APressTakenOnArrivalReachesNoWindow)
{
    ReportedDeliveries reports;
    QObject::connect(&handler, &DefaultKeyEventHandler::keyArriving, &handler, [](Qt::Key, QEvent* e) { e->accept(); });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier);
    deliver(&receiver, &press);
    EXPECT_EQ(receiver.keys, 0);
    EXPECT_EQ(pressed.count(), 0);
}

TEST_F(DefaultHandler, MouseEventsAlwaysPassAndOnlyTheFiveButtonsAreReported)
{
    QObject::connect(&handler, &DefaultKeyEventHandler::mouseButtonPressed, &handler,
                     [](Qt::MouseButton, QEvent* e) { e->accept(); });
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton,
                              Qt::ForwardButton, Qt::ExtraButton3, Qt::ExtraButton4}) {
        click(&receiver, QEvent::MouseButtonPress, b);
        click(&receiver, QEvent::MouseButtonRelease, b);
    }
    EXPECT_EQ(receiver.mice, 14);
    EXPECT_EQ(buttonsDown.count(), 5);
    EXPECT_EQ(buttonsUp.count(), 5);
}

TEST_F(DefaultHandler, LosingTheApplicationFocusReleasesEachRecordedKeyAndButtonOnce)
{
    send(&receiver, QEvent::KeyPress, Qt::Key_K);
    send(&receiver, QEvent::KeyPress, Qt::Key_Control);
    click(&receiver, QEvent::MouseButtonPress, Qt::RightButton);
    ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);

    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&receiver, &out);
    ASSERT_EQ(released.count(), 2);
    EXPECT_EQ(buttonsUp.count(), 1);
    EXPECT_EQ(released.at(0).at(1).value<QEvent*>(), &out);

    // Later releases of those keys pass without a report.
    send(&receiver, QEvent::KeyRelease, Qt::Key_K);
    click(&receiver, QEvent::MouseButtonRelease, Qt::RightButton);
    QCoreApplication::sendEvent(&receiver, &out);
    EXPECT_EQ(released.count(), 2);
    EXPECT_EQ(buttonsUp.count(), 1);
}

TEST_F(DefaultHandler, WithShiftTheKeyOfTheUnshiftedLevelIsReported)
{
    // The physical 1 key with Shift gives '!' on this layout: reported as Key_1.
    send(&receiver, QEvent::KeyPress, Qt::Key_Exclam, false, Qt::ShiftModifier,
         platform::keystate::fakecode::Digit1);
    // Without a key code (offscreen) the event's own key stays.
    send(&receiver, QEvent::KeyPress, Qt::Key_At, false, Qt::ShiftModifier, 0);
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed.at(0).at(0).value<Qt::Key>(), Qt::Key_1);
    EXPECT_EQ(pressed.at(1).at(0).value<Qt::Key>(), Qt::Key_At);
}

TEST_F(DefaultHandler, ADisabledHandlerReportsNothing)
{
    handler.setEnabled(false);
    send(&receiver, QEvent::KeyPress, Qt::Key_K);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(receiver.keys, 1);
}

TEST(KeyEventManagerPolling, StartTwiceKeepsOneTimerAndStopEndsIt)
{
    FakeDesktop desktop;
    KeyEventManager manager;
    Windows::NativeKeyEventHandler* native = manager.nativeHandler();
    QSignalSpy actual(&manager, &KeyEventManager::nativeEventActualEnabledChanged);
    QSignalSpy enabled(native, &KeyEventHandler::enabledChanged);

    manager.stop(); // never started
    ASSERT_EQ(actual.count(), 1);
    EXPECT_FALSE(actual.at(0).at(0).toBool());

    EXPECT_EQ(manager.pollIntervalMs(), 0);
    manager.setWatchedKeys({Qt::Key_K});
    EXPECT_TRUE(manager.start());
    EXPECT_TRUE(manager.start());
    EXPECT_EQ(enabled.count(), 1);
    // The period the program polls at: about a frame of a 60 Hz display.
    EXPECT_EQ(manager.pollIntervalMs(), 16);
    EXPECT_TRUE(manager.nativeEventActualEnabled());
    EXPECT_TRUE(manager.nativeEventPermission());

    // One timer keeps polling; how often it gets to run depends on the machine's load.
    const int before = desktop.keys->reads();
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.keys->reads() >= before + 2; }, 5000));
    manager.stop();
    EXPECT_EQ(manager.pollIntervalMs(), 0);
    const int stopped = desktop.keys->reads();
    QTest::qWait(60);
    EXPECT_EQ(desktop.keys->reads(), stopped);
}

// The desktop's keys are read only while there is a key to watch.
TEST(KeyEventManagerPolling, ThePollRunsOnlyWithKeysToWatch)
{
    FakeDesktop desktop;
    KeyEventManager manager;
    EXPECT_TRUE(manager.start());
    EXPECT_FALSE(manager.isPolling());
    EXPECT_TRUE(manager.nativeEventActualEnabled()) << "enabled, with nothing to read yet";
    const int idle = desktop.keys->reads();
    QTest::qWait(60);
    EXPECT_EQ(desktop.keys->reads(), idle);

    manager.setWatchedKeys({Qt::Key_K});
    EXPECT_TRUE(manager.isPolling());
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.keys->reads() > idle; }, 5000));
    manager.setWatchedKeys({});
    EXPECT_FALSE(manager.isPolling());
    manager.setWatchedKeys({Qt::Key_J});
    manager.stop();
    EXPECT_FALSE(manager.isPolling());
    manager.setWatchedKeys({Qt::Key_L});
    EXPECT_FALSE(manager.isPolling()) << "keys alone start nothing before start";
}

TEST(KeyEventManagerPolling, WithoutADesktopPollingNeverCountsAsRunning)
{
    FakeDesktop desktop;
    desktop.keys->setAvailable(false);
    KeyEventManager manager;
    EXPECT_FALSE(manager.nativeEventPermission());
    manager.start();
    EXPECT_FALSE(manager.nativeEventActualEnabled());

    QSignalSpy permission(&manager, &KeyEventManager::nativeEventPermissionChanged);
    desktop.keys->setAvailable(true);
    manager.start();
    ASSERT_EQ(permission.count(), 1);
    EXPECT_TRUE(manager.nativeEventActualEnabled());
}

// Where the desktop announces its key changes on a descriptor, each poll follows an
// announcement: no clock runs, an idle desktop is never read, and a change is reported at once,
// also one that another query already took off the descriptor.
TEST(KeyEventManagerPolling, AnnouncementsDriveThePollWithoutAClock)
{
    using platform::keystate::fakecode::K;
    qRegisterMetaType<QEvent*>();
    FakeDesktop desktop;
    desktop.keys->announceOnDescriptor();
    KeyEventManager manager;
    QSignalSpy pressed(manager.nativeHandler(), &KeyEventHandler::keyPressed);
    QSignalSpy released(manager.nativeHandler(), &KeyEventHandler::keyReleased);
    const auto readsStayFor = [&](int ms) {
        const int before = desktop.keys->reads();
        QTest::qWait(ms);
        return desktop.keys->reads() == before;
    };

    manager.start();
    EXPECT_FALSE(manager.isPolling());
    EXPECT_FALSE(manager.pollsOnAnnouncements());
    EXPECT_TRUE(readsStayFor(80)) << "no key to watch";

    manager.setWatchedKeys({Qt::Key_K});
    EXPECT_TRUE(manager.isPolling());
    EXPECT_TRUE(manager.pollsOnAnnouncements());
    EXPECT_EQ(manager.pollIntervalMs(), 0);
    // One poll takes the keys held when watching begins; then nothing until an announcement.
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.keys->reads() > 0; }, 5000));
    EXPECT_TRUE(readsStayFor(80));

    desktop.keys->hold({{K}});
    desktop.keys->press(K);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1; }, 5000));
    EXPECT_EQ(pressed.at(0).at(0).value<Qt::Key>(), Qt::Key_K);
    EXPECT_TRUE(readsStayFor(80));

    desktop.keys->hold({});
    desktop.keys->announceTaken(K, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return released.count() == 1; }, 5000));
    EXPECT_TRUE(readsStayFor(80));

    manager.stop();
    EXPECT_FALSE(manager.isPolling());
    EXPECT_FALSE(manager.pollsOnAnnouncements());
    desktop.keys->press(K);
    EXPECT_TRUE(readsStayFor(80));
    EXPECT_EQ(pressed.count(), 1);
}

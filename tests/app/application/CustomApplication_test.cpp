#include "app/CustomApplication.h"

#include <clocale>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <QFile>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/logging/FileLogger.h"
#include "app/logging/MessageRouting.h"
#include "keyevent/DefaultKeyEventHandler.h"
#include "support/IsolatedHome.h"

namespace {

using Vexalo::Orvena::Viza::CustomApplication;

// A queued call whose slot throws: the event loop delivers it as a MetaCall event.
void throwFromAQueuedSlot(auto thrower)
{
    QObject receiver;
    receiver.setObjectName(QStringLiteral("receiver"));
    QMetaObject::invokeMethod(&receiver, thrower, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

TEST(CustomApplication, AnExceptionEscapingAnEventIsFatalAndNamesEventAndReceiver)
{
    EXPECT_DEATH(throwFromAQueuedSlot([] { throw std::runtime_error("boom"); }),
                 R"(Error boom sending event type=MetaCall\(43\) to object receiver \(QObject\) )"
                 R"(\[exception=std::runtime_error\])");
}

TEST(CustomApplication, AnUnknownExceptionIsFatalToo)
{
    EXPECT_DEATH(throwFromAQueuedSlot([] { throw 42; }),
                 R"(Error <unknown> sending event type=MetaCall\(43\) to object receiver \(QObject\))");
}

// The fatal message is in the log file before the process ends.
TEST(CustomApplication, TheFatalMessageReachesTheLogFile)
{
    // The death test's process runs this test again from its start: it takes the folder from
    // the environment it inherits. Only this process makes one; the other dies before any
    // destructor runs, so a folder of its own would be left behind.
    std::optional<QTemporaryDir> made;
    const QByteArray inherited = qgetenv("VIZA_DEATH_TEST_DATA");
    if (inherited.isEmpty())
        made.emplace();
    const QString data = made ? made->path() : QString::fromLocal8Bit(inherited);
    qputenv("VIZA_DEATH_TEST_DATA", data.toLocal8Bit());
    const auto logAndThrow = [&] {
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("Vexalo"));
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
        Vexalo::Orvena::Viza::applyMessagePattern();
        Vexalo::Orvena::Viza::setFileLogger(std::make_shared<Vexalo::Orvena::Viza::FileLogger>());
        Vexalo::Orvena::Viza::installMessageHandler();
        throwFromAQueuedSlot([] { throw std::runtime_error("logged"); });
    };
    EXPECT_DEATH(logAndThrow(), "Error logged sending event");
    qunsetenv("VIZA_DEATH_TEST_DATA");
    QFile log(data + QStringLiteral("/Vexalo/orvena VIZA/log/log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("] [fatal] Error logged sending event type=MetaCall(43) to object receiver "
                                       "(QObject) [exception=std::runtime_error]\r\n"));
}

TEST(CustomApplication, EventsWithoutExceptionsAreDeliveredAsBefore)
{
    QObject receiver;
    bool called = false;
    QMetaObject::invokeMethod(&receiver, [&] { called = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(called);
}

// A window of the program whose controls use the keys or leave them.
struct KeyWindow : QWindow
{
    bool uses = false;
    void keyPressEvent(QKeyEvent* event) override { event->setAccepted(uses); }
};

// The application object tells the hotkeys of each key's delivery, so that a key a window used
// counts for none of them and one it left counts once delivered.
TEST(CustomApplication, AKeyCountsForTheHotkeysOnlyWhenItsWindowLeftItUnused)
{
    Vexalo::Orvena::KeyEvent::DefaultKeyEventHandler handler;
    handler.setEnabled(true);
    int counted = 0;
    QObject::connect(&handler, &Vexalo::Orvena::KeyEvent::KeyEventHandler::keyPressed, &handler, [&] { ++counted; });
    KeyWindow window;
    for (const bool uses : {true, false}) {
        window.uses = uses;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &release);
        EXPECT_EQ(counted, uses ? 0 : 1) << (uses ? "a used key counted" : "a key left unused did not count");
    }
}

} // namespace

// The application object under test is the process's one, so this program has a main of its own.
int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    // Qt makes a runtime folder in the temporary folder when the session names none; a death
    // test's process inherits this one and dies inside it.
    viza_test::isolateHome();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Death tests start the program again rather than fork a process with Qt's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CustomApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

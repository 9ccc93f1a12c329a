#include "app/CustomApplication.h"

#include <clocale>
#include <cstdlib>
#include <stdexcept>

#include <QMetaObject>
#include <gtest/gtest.h>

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

TEST(CustomApplication, EventsWithoutExceptionsAreDeliveredAsBefore)
{
    QObject receiver;
    bool called = false;
    QMetaObject::invokeMethod(&receiver, [&] { called = true; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(called);
}

} // namespace

// The application object under test is the process's one, so this program has a main of its own.
int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Death tests start the program again rather than fork a process with Qt's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CustomApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

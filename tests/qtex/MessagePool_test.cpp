#include "qtex/MessagePool.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "qtex/GuiMessageHandler.h"

namespace {

using Vexalo::Orvena::QtEx::GuiMessageHandler;
using Vexalo::Orvena::QtEx::MessagePool;

TEST(MessagePool, KeepsTheContextAndEmptiesOnTaking)
{
    MessagePool pool;
    pool.add(QtWarningMsg, QMessageLogContext("scene.cpp", 12, "void f()", "orvena.main"), QStringLiteral("one"));
    pool.add(QtInfoMsg, QMessageLogContext(), QStringLiteral("two"));
    const QList<MessagePool::Message> messages = pool.takeAll();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].type, QtWarningMsg);
    EXPECT_EQ(messages[0].message, QStringLiteral("one"));
    EXPECT_EQ(messages[0].file, QStringLiteral("scene.cpp"));
    EXPECT_EQ(messages[0].function, QStringLiteral("void f()"));
    EXPECT_EQ(messages[0].line, 12);
    EXPECT_EQ(messages[0].category, QStringLiteral("orvena.main"));
    // A context without file or function gives empty texts and line 0.
    EXPECT_EQ(messages[1].file, QString());
    EXPECT_EQ(messages[1].function, QString());
    EXPECT_EQ(messages[1].line, 0);
    EXPECT_TRUE(pool.takeAll().isEmpty());
}

// Messages from three threads are signalled once each, in the order they were added.
TEST(GuiMessageHandler, SignalsWhatThreeThreadsAddedInTheirOrder)
{
    auto pool = std::make_shared<MessagePool>();
    std::mutex orderMutex;
    QStringList order;
    std::atomic<int> running{3};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                const QString text = QStringLiteral("%1:%2").arg(t).arg(i);
                // The order of the adds is taken under a lock of the test's, held across the add.
                const std::lock_guard lock(orderMutex);
                pool->add(QtDebugMsg, QMessageLogContext("t.cpp", t, nullptr, "default"), text);
                order.append(text);
            }
            running.fetch_sub(1);
        });
    }
    GuiMessageHandler handler;
    handler.setMessagePool(pool);
    QSignalSpy spy(&handler, &GuiMessageHandler::viewportLog);
    QStringList signalled;
    const auto drain = [&] {
        handler.flush();
        for (const QList<QVariant>& s : spy)
            signalled.append(s.at(2).toString());
        spy.clear();
    };
    // Drained while the threads still add.
    while (running.load() > 0)
        drain();
    for (std::thread& thread : threads)
        thread.join();
    drain();
    EXPECT_EQ(signalled.size(), 1500);
    EXPECT_EQ(signalled, order);
}

TEST(GuiMessageHandler, NothingToDrainSignalsNothing)
{
    GuiMessageHandler handler;
    QSignalSpy spy(&handler, &GuiMessageHandler::viewportLog);
    handler.flush();
    handler.setMessagePool(std::make_shared<MessagePool>());
    handler.flush();
    EXPECT_EQ(spy.count(), 0);
}

TEST(GuiMessageHandler, TwoHandlersOnOnePoolSignalEachMessageOnce)
{
    auto pool = std::make_shared<MessagePool>();
    GuiMessageHandler first;
    GuiMessageHandler second;
    first.setMessagePool(pool);
    second.setMessagePool(pool);
    QSignalSpy firstSpy(&first, &GuiMessageHandler::viewportLog);
    QSignalSpy secondSpy(&second, &GuiMessageHandler::viewportLog);
    pool->add(QtWarningMsg, QMessageLogContext("a.cpp", 3, nullptr, nullptr), QStringLiteral("a"));
    first.flush();
    pool->add(QtWarningMsg, QMessageLogContext(), QStringLiteral("b"));
    second.flush();
    first.flush();
    ASSERT_EQ(firstSpy.count(), 1);
    ASSERT_EQ(secondSpy.count(), 1);
    EXPECT_EQ(firstSpy.at(0), (QList<QVariant>{QStringLiteral("a.cpp"), 3, QStringLiteral("a")}));
    EXPECT_EQ(secondSpy.at(0).at(2).toString(), QStringLiteral("b"));
}

} // namespace

// While nobody drains the pool (the log view closed) a thread that logs every frame keeps
// adding: the pool holds the newest messages only, still oldest first.
TEST(MessagePool, KeepsTheNewestMessagesUpToItsCapacity)
{
    MessagePool pool;
    const qsizetype capacity = MessagePool::defaultCapacity;
    for (qsizetype i = 0; i < capacity + 5; ++i)
        pool.add(QtDebugMsg, QMessageLogContext(), QString::number(i));
    EXPECT_EQ(pool.size(), capacity);
    QList<MessagePool::Message> messages = pool.takeAll();
    ASSERT_EQ(messages.size(), capacity);
    EXPECT_EQ(messages.front().message, QStringLiteral("5"));
    EXPECT_EQ(messages.back().message, QString::number(capacity + 4));
    EXPECT_EQ(pool.size(), 0);

    // A smaller capacity keeps the newest of what is held; the order survives a full ring.
    for (int i = 0; i < 7; ++i)
        pool.add(QtDebugMsg, QMessageLogContext(), QString::number(i));
    pool.setCapacity(3);
    pool.add(QtDebugMsg, QMessageLogContext(), QStringLiteral("7"));
    messages = pool.takeAll();
    QStringList texts;
    for (const MessagePool::Message& message : messages)
        texts << message.message;
    EXPECT_EQ(texts, (QStringList{"5", "6", "7"}));
}

#include "app/logging/FileLogger.h"

#include <memory>

#include <QFileInfo>
#include <gtest/gtest.h>

#include "app/logging/MessageRouting.h"
#include "app/logging/LogTestSupport.h"

namespace {

using namespace Vexalo::Orvena::Viza;
using LogTest::TempAppData;
using LogTest::withoutTime;

struct Logged
{
    QtMsgType type;
    const char* text;
};

// Feeds the messages through the file half of the handler with the program's pattern, then
// closes the logger so the file is complete.
void logAll(std::initializer_list<Logged> messages)
{
    applyMessagePattern();
    FileLogger logger;
    const QMessageLogContext context(nullptr, 0, nullptr, "orvena.main");
    for (const Logged& m : messages)
        messageHandler(logger, m.type, context, QString::fromUtf8(m.text));
}

QList<QByteArray> bodies(const QList<QByteArray>& lines)
{
    QList<QByteArray> result;
    for (const QByteArray& line : lines)
        result.append(withoutTime(line));
    return result;
}

TEST(FileLogger, RepeatedMessagesAreCountedAndSummarisedWhenTheRunEnds)
{
    const struct
    {
        std::initializer_list<Logged> messages;
        QList<QByteArray> lines;
    } cases[] = {
        {{{QtWarningMsg, "A"}, {QtWarningMsg, "A"}, {QtWarningMsg, "A"}, {QtWarningMsg, "B"}},
         {"[warning] [orvena.main] A", "[warning] [orvena.main] A [suppress 2 logs]", "[warning] [orvena.main] B"}},
        {{{QtWarningMsg, "A"}, {QtWarningMsg, "A"}, {QtWarningMsg, "B"}},
         {"[warning] [orvena.main] A", "[warning] [orvena.main] A", "[warning] [orvena.main] B"}},
        // The same text at another level is another message.
        {{{QtWarningMsg, "A"}, {QtCriticalMsg, "A"}},
         {"[warning] [orvena.main] A", "[critical] [orvena.main] A"}},
        // A run still pending when the logger goes is written by its destructor.
        {{{QtInfoMsg, "tick"}, {QtInfoMsg, "tick"}, {QtInfoMsg, "tick"}, {QtInfoMsg, "tick"}},
         {"[info] [orvena.main] tick", "[info] [orvena.main] tick [suppress 3 logs]"}},
        {{{QtInfoMsg, "once"}}, {"[info] [orvena.main] once"}},
        // The first message is no repeat of "nothing", even when it is an empty debug message.
        {{{QtDebugMsg, ""}, {QtDebugMsg, ""}}, {"[debug] [orvena.main] ", "[debug] [orvena.main] "}},
        // Qt Quick's accessibility warning is dropped and leaves the run alone.
        {{{QtWarningMsg, "A"}, {QtWarningMsg, "QML Text: cannot set property Accessible.name"}, {QtWarningMsg, "A"}},
         {"[warning] [orvena.main] A", "[warning] [orvena.main] A"}},
        // Only as a warning.
        {{{QtInfoMsg, "cannot set property Accessible."}}, {"[info] [orvena.main] cannot set property Accessible."}},
        // The warning's text anywhere in a warning, alone or after other characters, drops it.
        {{{QtWarningMsg, "cannot set property Accessible."},
          {QtWarningMsg, "ÄÖÜ ccannot set property Accessible."},
          {QtWarningMsg, "Ĭ: cannot set property Accessible.role"}},
         {}},
        // Near misses are written: no full stop, a character that shares the full stop's low
        // byte, one letter changed, too short.
        {{{QtWarningMsg, "cannot set property Accessible"},
          {QtWarningMsg, "cannot set property AccessibleĮ"},
          {QtWarningMsg, "cannot set property Accessiblf."},
          {QtWarningMsg, "Accessible."}},
         {"[warning] [orvena.main] cannot set property Accessible",
          "[warning] [orvena.main] cannot set property AccessibleĮ",
          "[warning] [orvena.main] cannot set property Accessiblf.",
          "[warning] [orvena.main] Accessible."}},
    };
    for (const auto& c : cases) {
        TempAppData data;
        logAll(c.messages);
        EXPECT_EQ(bodies(data.lines()), c.lines);
    }
}

// Once finished, the logger has written its pending run and closed its file; a message that
// still reaches it is not written.
TEST(FileLogger, AFinishedLoggerClosesItsFileAndWritesNothingMore)
{
    TempAppData data;
    applyMessagePattern();
    FileLogger logger;
    const QMessageLogContext context(nullptr, 0, nullptr, "orvena.main");
    for (const char* text : {"A", "A", "A"})
        messageHandler(logger, QtWarningMsg, context, QString::fromUtf8(text));
    ASSERT_TRUE(LogTest::isOpenInThisProcess(data.file(QStringLiteral("log.txt"))));
    logger.finish();
    EXPECT_FALSE(LogTest::isOpenInThisProcess(data.file(QStringLiteral("log.txt"))));
    messageHandler(logger, QtWarningMsg, context, QStringLiteral("B"));
    logger.write(QtWarningMsg, "C");
    logger.finish();
    EXPECT_EQ(bodies(data.lines()),
              (QList<QByteArray>{"[warning] [orvena.main] A", "[warning] [orvena.main] A [suppress 2 logs]"}));
}

TEST(FileLogger, AnUnknownMessageTypeIsNotWritten)
{
    TempAppData data;
    logAll({{static_cast<QtMsgType>(7), "odd"}, {QtInfoMsg, "next"}});
    EXPECT_EQ(bodies(data.lines()), QList<QByteArray>{"[info] [orvena.main] next"});
}

TEST(FileLogger, AnEarlierRunsFileIsContinuedAndTextStaysUtf8)
{
    TempAppData data;
    logAll({{QtInfoMsg, "first run"}});
    logAll({{QtInfoMsg, "zweiter Lauf: モデル"}});
    const QList<QByteArray> lines = bodies(data.lines());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "[info] [orvena.main] first run");
    EXPECT_EQ(QString::fromUtf8(lines[1]), QStringLiteral("[info] [orvena.main] zweiter Lauf: モデル"));
    EXPECT_FALSE(QFileInfo::exists(data.file("log.1.txt")));
}

TEST(FileLogger, TheFileRotatesAtOneMebibyteKeepingFiveOlderFiles)
{
    TempAppData data;
    {
        FileLogger logger;
        // 1000 bytes with CR LF: 1048 lines fill a file; the 1049th goes to a new one.
        for (int i = 0; i < 1048 * 7; ++i) {
            QByteArray line = QByteArray::number(i).rightJustified(8, '0');
            line += QByteArray(990, 'x');
            logger.write(QtInfoMsg, line);
        }
    }
    for (const char* name : {"log.txt", "log.1.txt", "log.2.txt", "log.3.txt", "log.4.txt", "log.5.txt"}) {
        const QFileInfo file(data.file(QString::fromLatin1(name)));
        ASSERT_TRUE(file.exists()) << name;
        EXPECT_LE(file.size(), 1048576) << name;
        EXPECT_EQ(file.size(), 1048 * 1000) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(data.file("log.6.txt")));
    // Seven files' worth: the first is gone, log.5.txt holds the second, log.txt the last.
    EXPECT_TRUE(data.lines("log.5.txt").first().startsWith("00001048"));
    EXPECT_TRUE(data.lines("log.1.txt").first().startsWith("00005240"));
    EXPECT_TRUE(data.lines("log.txt").first().startsWith("00006288"));
}

TEST(FileLogger, FailsWhenTheLogFolderCannotBeMade)
{
    TempAppData data;
    // A file where the application data folder should be.
    const QString appData = QFileInfo(data.logFolder()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(appData).absolutePath()));
    QFile blocker(appData);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        FileLogger logger;
        FAIL() << "a logger without a folder";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to make path!");
    }
}

} // namespace

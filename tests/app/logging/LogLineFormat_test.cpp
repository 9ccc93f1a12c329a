#include "app/logging/LogLineFormat.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

using namespace Vexalo::Orvena::Viza;

// The log file's line is exactly what Qt makes of the program's pattern.
TEST(LogLineFormat, GivesQtsTextOfTheProgramsPattern)
{
    applyMessagePattern();
    const struct
    {
        QtMsgType type;
        const char* category;
        const char* file;
        const char* text;
    } cases[] = {
        {QtDebugMsg, "orvena.main", "a.cpp", "debug text"},
        {QtInfoMsg, "default", nullptr, "default category"},
        {QtWarningMsg, nullptr, nullptr, "no category"},
        {QtCriticalMsg, "orvena.morvex", "b.cpp", "モデル: \"quoted\"\nsecond line"},
        {QtFatalMsg, "js", "qrc:/qml/Main.qml", ""},
    };
    for (const auto& c : cases) {
        const QMessageLogContext context(c.file, 1, nullptr, c.category);
        const QString message = QString::fromUtf8(c.text);
        // The line's seconds come from the coarse clock, which may lag Qt's by one clock tick
        // (a few milliseconds): at a second's turn the two may differ until that tick is past,
        // never after it.
        QByteArray ours = formatLogLine(c.type, context, message);
        QByteArray qts = qFormatLogMessage(c.type, context, message).toUtf8();
        for (int retry = 0; retry < 3 && ours != qts; ++retry) {
            QThread::msleep(30);
            ours = formatLogLine(c.type, context, message);
            qts = qFormatLogMessage(c.type, context, message).toUtf8();
        }
        EXPECT_EQ(ours, qts) << c.text;
    }
    // An unknown type leaves it to Qt. The type's values fit in three bits, so 7 is one it can
    // hold that names no kind (a value beyond its range would be undefined in itself).
    const QMessageLogContext context;
    EXPECT_EQ(formatLogLine(static_cast<QtMsgType>(7), context, QStringLiteral("x")),
              qFormatLogMessage(static_cast<QtMsgType>(7), context, QStringLiteral("x")).toUtf8());
}

} // namespace

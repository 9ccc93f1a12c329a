// The developer window's log watch: the latest message of each source location, the message
// hook that fills it from any thread, and the log file that still receives every line.
#include <thread>
#include <vector>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "app/logging/FileLogger.h"
#include "app/logging/MessageRouting.h"
#include "develop/DevTools.h"
#include "develop/LogListModel.h"
#include "qtex/MessagePool.h"

using namespace Vexalo::Orvena;
using Viza::DevTools;
using Viza::LogListModel;

namespace {

QStringList rowsOf(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i)
        rows << model.data(model.index(i, 0), Qt::DisplayRole).toString();
    return rows;
}

struct LogCase
{
    const char* what;
    std::vector<std::tuple<const char*, int, const char*>> messages;
    QStringList rows;
};

TEST(LogListModel, ShowsTheLatestMessageOfEachLocationGroupedByFileAndLine)
{
    const LogCase cases[] = {
        {"one location keeps its latest", {{"scene.cpp", 30, "a"}, {"scene.cpp", 30, "b"}}, {"b"}},
        {"lines of one file in line order", {{"scene.cpp", 30, "late"}, {"scene.cpp", 12, "early"}}, {"early", "late"}},
        {"files in name order", {{"z.cpp", 1, "z"}, {"a.cpp", 9, "a"}}, {"a", "z"}},
        {"without a file the text before the colon is the key",
         {{"", 0, "FPS: 60"}, {"", 0, "FPS: 59"}, {"", 0, "Face: 1:2"}}, {"FPS: 59", "Face: 1:2"}},
        {"without a file and colon nothing is kept", {{"", 0, "plain"}, {"", 5, "other"}}, {}},
        {"an empty key before the colon counts", {{"", 0, ": x"}}, {": x"}},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        for (const auto& [file, line, text] : c.messages)
            model.setLog(QString::fromUtf8(file), line, QString::fromUtf8(text));
        EXPECT_EQ(rowsOf(model), c.rows);
        // Every message resets the view, stored or not.
        EXPECT_EQ(resets.count(), int(c.messages.size()));
        EXPECT_FALSE(model.data(model.index(0, 0), Qt::UserRole).isValid());
    }
}

// The hook runs for every thread that logs; the program's log handler, installed before it,
// still writes each line to log.txt.
TEST(DeveloperMessageHook, FillsThePoolFromEveryThreadAndPassesEachMessageOn)
{
    Viza::setFileLogger(std::make_shared<Viza::FileLogger>());
    Viza::installMessageHandler();
    Viza::installDeveloperMessageHook();

    QMessageLogger("before.cpp", 3, nullptr).warning("logged with no developer object");
    auto tools = std::make_unique<DevTools>(nullptr, nullptr);
    ASSERT_EQ(tools->messagePool()->size(), 0);

    // Three threads log at two source lines at once: 30 first, then 12.
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                QMessageLogger("watch.cpp", 30, nullptr).warning("thread %d: %d", t, i);
            QMessageLogger("watch.cpp", 12, nullptr).warning("thread %d done", t);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(tools->messagePool()->size(), 153);

    auto* model = qobject_cast<QAbstractItemModel*>(tools->logModel());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->objectName(), QStringLiteral("Log List"));
    tools->update();
    EXPECT_EQ(tools->messagePool()->size(), 0);
    const QStringList rows = rowsOf(*model);
    ASSERT_EQ(rows.size(), 2) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^thread [0-2] done$")).match(rows[0]).hasMatch()) << rows[0].toStdString();
    // Each thread's messages arrive in its order, so the latest is one thread's last.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^thread [0-2]: 49$")).match(rows[1]).hasMatch()) << rows[1].toStdString();

    tools.reset();
    QMessageLogger("after.cpp", 4, nullptr).warning("logged once the developer object is gone");
    Viza::shutDownLogging();

    QFile log(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("log/log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QString text = QString::fromUtf8(log.readAll());
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < 50; ++i)
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("thread %1: %2\\s").arg(t).arg(i)))) << t << " " << i;
        EXPECT_TRUE(text.contains(QStringLiteral("thread %1 done").arg(t)));
    }
    EXPECT_TRUE(text.contains(QStringLiteral("logged with no developer object")));
    EXPECT_TRUE(text.contains(QStringLiteral("logged once the developer object is gone")));
}

} // namespace

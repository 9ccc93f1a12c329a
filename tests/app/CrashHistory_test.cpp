#include "app/CrashHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/LogCapture.h"

namespace {

using namespace Vexalo::Orvena::Viza;

// One record as the event log writes it for a faulting program.
QString record(int id, const QString& time, const QString& code = QStringLiteral("c0000005"))
{
    return QStringLiteral(
               "<Event xmlns='http://schemas.microsoft.com/win/2004/08/events/event'><System>"
               "<Provider Name='Application Error'/><EventID>%1</EventID>"
               "<TimeCreated SystemTime='%2'/></System><EventData>"
               "<Data Name='AppName'>orvena_viza.exe</Data><Data Name='AppVersion'>2.7.2.0</Data>"
               "<Data Name='ModuleVersion'>10.0.1</Data><Data Name='ExceptionCode'>%3</Data>"
               "<Data Name='FaultingOffset'>00000000000a1b2c</Data>"
               "<Data Name='AppPath'>C:\\Program Files\\orvena\\orvena_viza.exe</Data>"
               "<Data Name='Empty'/></EventData></Event>")
        .arg(id)
        .arg(time, code);
}

TEST(CrashHistory, ValuesAreReadOutOfARecord)
{
    const QString xml = record(1000, QStringLiteral("2024-05-01T12:34:56.1234567Z"));
    EXPECT_EQ(eventAppName(xml), QStringLiteral("orvena_viza.exe"));
    EXPECT_EQ(eventAppVersion(xml), QStringLiteral("2.7.2.0"));
    EXPECT_EQ(eventModuleVersion(xml), QStringLiteral("10.0.1"));
    EXPECT_EQ(eventExceptionCode(xml), QStringLiteral("c0000005"));
    EXPECT_EQ(eventFaultingOffset(xml), QStringLiteral("00000000000a1b2c"));
    EXPECT_EQ(eventAppPath(xml), QStringLiteral("C:\\Program Files\\orvena\\orvena_viza.exe"));
    EXPECT_EQ(eventId(xml), 1000);
    const QDateTime created = eventTimeCreated(xml);
    EXPECT_EQ(created.timeSpec(), Qt::UTC);
    EXPECT_EQ(created, QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56, 123), Qt::UTC));
    EXPECT_EQ(xmlElementText(xml, QStringLiteral("Data"), QStringLiteral("Name"), QStringLiteral("Empty")), QString());
}

TEST(CrashHistory, BrokenOrMissingValuesAreEmpty)
{
    const QString cut = record(1000, QStringLiteral("2024-05-01T12:34:56Z")).left(120);
    const QString odd = QStringLiteral("<Event><EventID>ten</EventID><TimeCreated SystemTime='yesterday'/></Event>");
    for (const QString& xml : {QString(), QStringLiteral("not xml at all"), cut, odd}) {
        EXPECT_EQ(eventAppName(xml), QString());
        EXPECT_EQ(eventExceptionCode(xml), QString());
        EXPECT_EQ(eventId(xml), 0);
        EXPECT_FALSE(eventTimeCreated(xml).isValid());
    }
}

TEST(CrashHistory, PrettyXmlPutsOneElementOnALine)
{
    const QString pretty = prettyXml(QStringLiteral("<a>  <b x='1'>text</b>\n<c/></a>"));
    EXPECT_EQ(pretty, QStringLiteral("<?xml version=\"1.0\"?>\n<a>\n    <b x=\"1\">text</b>\n    <c/>\n</a>\n"));
}

TEST(CrashHistory, TheQueryNamesTheApplicationAsALiteralOnly)
{
    EXPECT_EQ(applicationEventQuery(QStringLiteral("orvena_viza.exe"), -1),
              QStringLiteral("*[EventData[Data[@Name='AppName'] and (Data='orvena_viza.exe') ]]"));
    EXPECT_EQ(applicationEventQuery(QStringLiteral("orvena_viza.exe"), 1000),
              QStringLiteral("*[EventData[Data[@Name='AppName'] and (Data='orvena_viza.exe') ]] and "
                             "*[System[Provider[@Name='Application Error'] and (EventID=1000)]]"));
    // A quote in the name cannot end the literal early.
    EXPECT_EQ(applicationEventQuery(QStringLiteral("it's.exe"), -1),
              QStringLiteral("*[EventData[Data[@Name='AppName'] and (Data=\"it's.exe\") ]]"));
    EXPECT_EQ(applicationEventQuery(QStringLiteral("a'] or [\"b"), -1), QString());
}

class RecordedEventLog : public EventLogSource
{
public:
    EventQueryResult query(const QString& channel, const QString& xpath, int maxRecords) override
    {
        channels.append(channel);
        queries.append(xpath);
        limits.append(maxRecords);
        return answer;
    }
    EventQueryResult answer;
    QStringList channels, queries;
    QList<int> limits;
};

TEST(CrashHistory, AtMostTheTenNewestRecordsAreHandedOut)
{
    auto log = std::make_shared<RecordedEventLog>();
    for (int i = 12; i > 0; --i)
        log->answer.events.append(record(1000, QStringLiteral("2024-05-%1T10:00:00Z").arg(i, 2, 10, QLatin1Char('0'))));
    setEventLogSource(log);
    const QStringList events = crashEventXmls(QStringLiteral("orvena_viza.exe"), 1000);
    ASSERT_EQ(events.size(), 10);
    EXPECT_EQ(eventTimeCreated(events.first()).date(), QDate(2024, 5, 12));
    EXPECT_EQ(eventTimeCreated(events.last()).date(), QDate(2024, 5, 3));
    EXPECT_EQ(log->channels, QStringList{QStringLiteral("Application")});
    EXPECT_EQ(log->limits, QList<int>{10});

    // A failed query hands out nothing, whatever came with it.
    log->answer.error = 15007;
    EXPECT_TRUE(crashEventXmls(QStringLiteral("orvena_viza.exe"), -1).isEmpty());
    EXPECT_EQ(queryApplicationEvents(QStringLiteral("orvena_viza.exe"), -1).error, 15007u);

    setEventLogSource(nullptr);
    EXPECT_TRUE(crashEventXmls(QStringLiteral("orvena_viza.exe"), -1).isEmpty());
}

void touch(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("dump");
    file.flush();
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(CrashDumps, OnlyDumpsOlderThanTheDaysAreRemoved)
{
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char* name;
        QDateTime modified;
        bool stays;
    } files[] = {
        {"01-01_10-00.dmp", now.addDays(-30).addSecs(-60), false},
        {"02-01_10-00.dmp", now.addDays(-400), false},
        {"03-01_10-00.dmp", now.addDays(-29), true},
        {"04-01_10-00.dmp", now, true},
        {"crash.txt", now.addDays(-100), true},
        {"old.dmp.txt", now.addDays(-100), true},
    };
    for (const auto& f : files)
        touch(folder.filePath(QString::fromLatin1(f.name)), f.modified);
    QDir(folder.path()).mkdir(QStringLiteral("folder.dmp"));

    FrameworkTest::LogCapture log;
    removeOldCrashDumps(folder.path(), 30);
    for (const auto& f : files)
        EXPECT_EQ(QFileInfo::exists(folder.filePath(QString::fromLatin1(f.name))), f.stays) << f.name;
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("folder.dmp"))).isDir());
    EXPECT_EQ(log.count(QtWarningMsg), 0);
}

TEST(CrashDumps, AMissingFolderGivesOneWarning)
{
    QTemporaryDir folder;
    FrameworkTest::LogCapture log;
    removeOldCrashDumps(folder.filePath(QStringLiteral("log")), 30);
    ASSERT_EQ(log.all().size(), 1u);
    EXPECT_EQ(log.all()[0].type, QtWarningMsg);
    EXPECT_EQ(log.all()[0].text.rfind("Directory does not exist:", 0), 0u);
}

} // namespace

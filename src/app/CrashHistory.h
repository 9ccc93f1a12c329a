#pragma once
#include <memory>

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Viza {

// The system's records of the program's crashes, as XML texts, and the clean-up of old dumps.

// What a query of the system's event log answers: 0 and the records, newest first, or an error
// code and nothing.
struct EventQueryResult
{
    quint32 error = 0;
    QStringList events;
};

// Where the records come from. This system keeps no event log of crashed programs, so the
// source in use holds no records; tests install one of their own.
class EventLogSource
{
public:
    virtual ~EventLogSource() = default;
    // The records of the channel that match the query, newest first; at most maxRecords.
    virtual EventQueryResult query(const QString& channel, const QString& xpath, int maxRecords) = 0;
};
// Replaces the source (null: back to the one without records).
void setEventLogSource(std::shared_ptr<EventLogSource> source);

// The query for records that name the application: any record with event id -1, otherwise
// those of "Application Error" with that id. The name becomes an XPath literal, so a quote in
// it cannot change the query; a name with both kinds of quote gives an empty query.
QString applicationEventQuery(const QString& applicationName, int eventId);
// The ten newest matching records of the "Application" channel.
EventQueryResult queryApplicationEvents(const QString& applicationName, int eventId);
// The records alone; empty when the query failed.
QStringList crashEventXmls(const QString& applicationName, int eventId);

// The character content of the first element of that name (with that attribute value, when an
// attribute name is given); empty when none matches or the XML breaks off before it.
QString xmlElementText(const QString& xml, const QString& elementName, const QString& attributeName = {},
                       const QString& attributeValue = {});
// The attribute of the first element of that name that has it; empty when none has.
QString xmlAttributeValue(const QString& xml, const QString& elementName, const QString& attributeName);

QString eventAppName(const QString& xml);
QString eventAppPath(const QString& xml);
QString eventAppVersion(const QString& xml);
QString eventModuleVersion(const QString& xml);
QString eventExceptionCode(const QString& xml);
QString eventFaultingOffset(const QString& xml);
// 0 when the record's id is no decimal number.
int eventId(const QString& xml);
// In UTC; invalid when the record has none.
QDateTime eventTimeCreated(const QString& xml);
// One element per line, indented by depth.
QString prettyXml(const QString& xml);

// Deletes the dumps (*.dmp) in the folder last modified more than days days ago; other files
// stay. A missing folder is reported with a warning.
void removeOldCrashDumps(const QString& folder, int days);

} // namespace Vexalo::Orvena::Viza

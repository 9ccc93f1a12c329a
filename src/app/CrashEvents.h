#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Vexalo::Orvena::Viza {

// The system event log's records of the program's crashes, as XML texts, newest first: those
// whose event data "AppName" is the executable's name and, for an event id other than -1, of
// the provider "Application Error" with that id. This system keeps no such log, so the query
// finds nothing; the readers below work on any record's text.
QStringList queryCrashEvents(const QString& executableName, int eventId = -1);

// One field of a crash record's XML text; empty (or 0, or an invalid time) when it is missing.
namespace CrashEventField {
QString appName(const QString& xml);
int eventId(const QString& xml);
// The SystemTime attribute of TimeCreated.
QDateTime timeCreated(const QString& xml);
QString appVersion(const QString& xml);
QString moduleVersion(const QString& xml);
QString exceptionCode(const QString& xml);
QString faultingOffset(const QString& xml);
QString appPath(const QString& xml);
inline QString text(const QString& xml)
{
    return xml;
}
} // namespace CrashEventField

} // namespace Vexalo::Orvena::Viza

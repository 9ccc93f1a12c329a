#include "app/CrashEvents.h"

#include <QXmlStreamReader>

namespace Vexalo::Orvena::Viza {

QStringList queryCrashEvents(const QString& executableName, int eventId)
{
    Q_UNUSED(executableName);
    Q_UNUSED(eventId);
    return {};
}

namespace {

// The text of the first element with the local name, or of the first <Data Name="..."> with
// that name when `dataName` is set.
QString elementText(const QString& xml, QStringView name, bool dataName)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const bool match = dataName
                               ? reader.name() == u"Data" && reader.attributes().value(QStringLiteral("Name")) == name
                               : reader.name() == name;
        if (match)
            return reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    return {};
}

QString data(const QString& xml, QStringView name)
{
    return elementText(xml, name, true);
}

} // namespace

namespace CrashEventField {

QString appName(const QString& xml)
{
    return data(xml, u"AppName");
}

int eventId(const QString& xml)
{
    return elementText(xml, u"EventID", false).toInt();
}

QDateTime timeCreated(const QString& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"TimeCreated")
            return QDateTime::fromString(reader.attributes().value(QStringLiteral("SystemTime")).toString(),
                                         Qt::ISODateWithMs);
    }
    return {};
}

QString appVersion(const QString& xml)
{
    return data(xml, u"AppVersion");
}

QString moduleVersion(const QString& xml)
{
    return data(xml, u"ModuleVersion");
}

QString exceptionCode(const QString& xml)
{
    return data(xml, u"ExceptionCode");
}

QString faultingOffset(const QString& xml)
{
    return data(xml, u"FaultingOffset");
}

QString appPath(const QString& xml)
{
    return data(xml, u"AppPath");
}

} // namespace CrashEventField

} // namespace Vexalo::Orvena::Viza

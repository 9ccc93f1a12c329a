#include "app/CrashHistory.h"

#include <mutex>

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtDebug>

namespace Vexalo::Orvena::Viza {

namespace {

constexpr int maxEvents = 10;

class EmptyEventLog : public EventLogSource
{
public:
    EventQueryResult query(const QString&, const QString&, int) override { return {}; }
};

std::mutex sourceMutex;

std::shared_ptr<EventLogSource>& sourceSlot()
{
    static std::shared_ptr<EventLogSource> source = std::make_shared<EmptyEventLog>();
    return source;
}

std::shared_ptr<EventLogSource> eventLogSource()
{
    const std::lock_guard lock(sourceMutex);
    return sourceSlot();
}

// An XPath 1.0 literal has no escapes: it is quoted with the quote it does not contain.
QString xpathLiteral(const QString& text)
{
    if (!text.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    if (!text.contains(QLatin1Char('"')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return {};
}

QString dataValue(const QString& xml, const char* name)
{
    return xmlElementText(xml, QStringLiteral("Data"), QStringLiteral("Name"), QString::fromLatin1(name));
}

} // namespace

void setEventLogSource(std::shared_ptr<EventLogSource> source)
{
    const std::lock_guard lock(sourceMutex);
    sourceSlot() = source ? std::move(source) : std::make_shared<EmptyEventLog>();
}

QString applicationEventQuery(const QString& applicationName, int eventId)
{
    const QString name = xpathLiteral(applicationName);
    if (name.isEmpty())
        return {};
    const QString byName = QStringLiteral("*[EventData[Data[@Name='AppName'] and (Data=%1) ]]").arg(name);
    if (eventId == -1)
        return byName;
    return byName + QStringLiteral(" and *[System[Provider[@Name='Application Error'] and (EventID=%1)]]").arg(eventId);
}

EventQueryResult queryApplicationEvents(const QString& applicationName, int eventId)
{
    const QString query = applicationEventQuery(applicationName, eventId);
    if (query.isEmpty())
        return {};
    EventQueryResult result = eventLogSource()->query(QStringLiteral("Application"), query, maxEvents);
    if (result.error != 0)
        result.events.clear();
    else if (result.events.size() > maxEvents)
        result.events.resize(maxEvents);
    return result;
}

QStringList crashEventXmls(const QString& applicationName, int eventId)
{
    return queryApplicationEvents(applicationName, eventId).events;
}

QString xmlElementText(const QString& xml, const QString& elementName, const QString& attributeName,
                       const QString& attributeValue)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != elementName)
            continue;
        if (!attributeName.isEmpty()) {
            const QXmlStreamAttributes attributes = reader.attributes();
            if (!attributes.hasAttribute(attributeName) || attributes.value(attributeName) != attributeValue)
                continue;
        }
        reader.readNext();
        return reader.isCharacters() ? reader.text().toString() : QString();
    }
    return {};
}

QString xmlAttributeValue(const QString& xml, const QString& elementName, const QString& attributeName)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == elementName
            && reader.attributes().hasAttribute(attributeName))
            return reader.attributes().value(attributeName).toString();
    }
    return {};
}

QString eventAppName(const QString& xml)
{
    return dataValue(xml, "AppName");
}

QString eventAppPath(const QString& xml)
{
    return dataValue(xml, "AppPath");
}

QString eventAppVersion(const QString& xml)
{
    return dataValue(xml, "AppVersion");
}

QString eventModuleVersion(const QString& xml)
{
    return dataValue(xml, "ModuleVersion");
}

QString eventExceptionCode(const QString& xml)
{
    return dataValue(xml, "ExceptionCode");
}

QString eventFaultingOffset(const QString& xml)
{
    return dataValue(xml, "FaultingOffset");
}

int eventId(const QString& xml)
{
    return xmlElementText(xml, QStringLiteral("EventID")).toInt();
}

QDateTime eventTimeCreated(const QString& xml)
{
    const QString text = xmlAttributeValue(xml, QStringLiteral("TimeCreated"), QStringLiteral("SystemTime"));
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? time.toUTC() : QDateTime();
}

QString prettyXml(const QString& xml)
{
    QString pretty;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    QXmlStreamWriter writer(&pretty);
    writer.setAutoFormatting(true);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            break;
        if (!reader.isWhitespace())
            writer.writeCurrentToken(reader);
    }
    return pretty;
}

void removeOldCrashDumps(const QString& folder, int days)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        qWarning() << "Directory does not exist:" << folder;
        return;
    }
    const QDateTime cutOff = QDateTime::currentDateTime().addDays(-days);
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*.dmp")}, QDir::Files)) {
        if (file.lastModified() >= cutOff)
            continue;
        if (QFile::remove(file.absoluteFilePath()))
            qDebug() << "Deleted:" << file.absoluteFilePath();
        else
            qWarning() << "Failed to delete:" << file.absoluteFilePath();
    }
}

} // namespace Vexalo::Orvena::Viza

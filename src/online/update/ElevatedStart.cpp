#include "online/update/ElevatedStart.h"

namespace Vexalo::Orvena::MaintenanceTool {

namespace {

QString literal(const QString& value)
{
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

QStringList elevatedArguments(const QString& program, const QStringList& arguments)
{
    // Each argument reaches the tool's command line in double quotes, so a value with blanks
    // stays one argument; a double quote inside is escaped for that command line.
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted.append(literal(u'"' + QString(argument).replace(u'"', QStringLiteral("\\\"")) + u'"'));
    return {QStringLiteral("-Command"), QStringLiteral("Start-Process"), literal(program),
            quoted.join(u','),          QStringLiteral("-Verb"),         QStringLiteral("runAs"),
            QStringLiteral("-Wait"),    QStringLiteral("-WindowStyle"),  QStringLiteral("hidden")};
}

} // namespace Vexalo::Orvena::MaintenanceTool

#include "qml/morvex/MorvexEnvelope.h"

#include <QDateTime>
#include <QJsonDocument>

namespace Vexalo::Orvena::Viza::Qml::Morvex {

QByteArray request(const QString& method, const QJsonObject& data, qint64 timestampMs)
{
    const QJsonObject message{{QStringLiteral("Version"), QStringLiteral("0.9.3")},
                              {QStringLiteral("Timestamp"), timestampMs},
                              {QStringLiteral("Type"), QStringLiteral("Request")},
                              {QStringLiteral("Method"), method},
                              {QStringLiteral("Data"), data}};
    return QJsonDocument(message).toJson(QJsonDocument::Indented);
}

QByteArray request(const QString& method, const QJsonObject& data)
{
    return request(method, data, QDateTime::currentMSecsSinceEpoch());
}

void appendParameter(QJsonArray& parameters, const QString& id, float value)
{
    parameters.append(QJsonObject{{QStringLiteral("Id"), id}, {QStringLiteral("Value"), double(value)}});
}

Incoming parse(const QByteArray& utf8)
{
    const QJsonObject message = QJsonDocument::fromJson(utf8).object();
    return {message.value(QStringLiteral("Type")).toString(), message.value(QStringLiteral("Method")).toString(),
            message.value(QStringLiteral("Data")).toObject()};
}

} // namespace Vexalo::Orvena::Viza::Qml::Morvex

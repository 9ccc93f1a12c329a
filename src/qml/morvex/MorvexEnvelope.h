#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The messages between the program and the model editor: what the program sends and how it reads
// what comes back. The editor matches nothing by id: answers carry the method they answer.
namespace Vexalo::Orvena::Viza::Qml::Morvex {

// One request as the editor reads it: indented JSON, members in ascending key order.
QByteArray request(const QString& method, const QJsonObject& data, qint64 timestampMs);
QByteArray request(const QString& method, const QJsonObject& data);

// "Parameters" of "SetParameterValues": one {"Id", "Value"} per entry, the float widened to a
// double so that it reads back exactly.
void appendParameter(QJsonArray& parameters, const QString& id, float value);

// A received message; every member that is missing or of another type reads as empty.
struct Incoming
{
    QString type;
    QString method;
    QJsonObject data;
};
Incoming parse(const QByteArray& utf8);

} // namespace Vexalo::Orvena::Viza::Qml::Morvex

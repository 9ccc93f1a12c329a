#pragma once
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QVariantList>

namespace Vexalo::Orvena::PluginApi {
class Adapter;
class WebSocketServer;
} // namespace Vexalo::Orvena::PluginApi

// The host's stand-in for the plug-in manager. Every request signal is printed as one line
// {"signal": name, "args": [...]} and answered at once by the respond slot of its method with
// fixed records; RegisterPlugin hands out tokens of its own.
//
// Every message sent is printed as {"sent": envelope without Data, with the token}.
//
// Each line on standard input is one JSON command, acknowledged with {"ack": command}:
//   {"command": "error", "method": M, "slot": S, "value": V}  the next request of method M is
//       answered by error slot S instead (V: the id or path of the slots that take one);
//   {"command": "hold", "method": M}   requests of M wait unanswered until "release";
//   {"command": "release"}             answers every held request;
//   {"command": "notify", "slot": S, "token": T}  event slot S with fixed records to the
//       connection holding token T (none: a null connection);
//   {"command": "close"}               closes the server and every connection;
//   any other command only answers, after every line printed before it.
class Responder : public QObject
{
public:
    Responder(Vexalo::Orvena::PluginApi::Adapter* adapter, Vexalo::Orvena::PluginApi::WebSocketServer* server);

private:
    void heard(const QMetaMethod& signal, const QVariantList& arguments);
    void answer(const QString& method, const QVariantList& arguments);
    void command(const QJsonObject& command);
    void notify(const QString& slot, const QJsonValue& token);
    void readCommands();

    QPointer<Vexalo::Orvena::PluginApi::Adapter> adapter;
    QPointer<Vexalo::Orvena::PluginApi::WebSocketServer> server;
    QSocketNotifier* input = nullptr;
    QByteArray pendingInput;
    QHash<QString, QJsonObject> errors;
    QStringList holding;
    QList<QPair<QString, QVariantList>> held;

public:
    int issued = 0;
};

// A signal argument as JSON, for the printed line: ids as decimal text, records as objects.
QJsonValue argumentToJson(const QVariant& value);

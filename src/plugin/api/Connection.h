#pragma once
#include <QByteArray>
#include <QJsonDocument>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::PluginApi {

// One connected plug-in, whatever carries its messages.
struct Connection : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Connection() override;

    // Bound by the adapter when it answers a RegisterPlugin or EstablishConnection request on
    // this connection; every later request on it carries this token.
    QString token;
    // The Origin header of the opening handshake: the address of the web page that opened the
    // socket, empty for a program that sends none.
    QString origin;

    virtual void send(const QJsonDocument& document) = 0;
    // A message already written as compact JSON text (the frame event). By default it is read
    // back and sent as a document; a connection that carries text sends it as it is.
    virtual void sendText(const QByteArray& compactJson);
    virtual void close() {}
    // Ends the connection with a close code that says why (1008: it broke the API's rules).
    virtual void closeWithCode(int closeCode) { Q_UNUSED(closeCode); }
};

} // namespace Vexalo::Orvena::PluginApi

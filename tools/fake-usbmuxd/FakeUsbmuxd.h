#pragma once
#include <memory>
#include <optional>

#include <QHostAddress>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QVariantHash>

namespace Vexalo::Orvena::Tools {

// A stand-in for the USB multiplexer service: it listens on a private UNIX socket (or a TCP
// port), answers Listen, reports scripted devices, and answers Connect by tunnelling the
// socket to a TCP port on this machine where a fake phone app listens.
class FakeUsbmuxd : public QObject
{
    Q_OBJECT
public:
    explicit FakeUsbmuxd(QObject* parent = nullptr);
    ~FakeUsbmuxd() override;

    bool listenLocal(const QString& path);
    bool listenTcp(const QHostAddress& address, quint16 port = 0);
    quint16 tcpPort() const;
    // Stops listening and drops every client (the service going away).
    void shutdown();

    // The Number of the Result to Listen; nothing leaves it out.
    void setListenResult(std::optional<int> number);
    // Each frame to a control client is written in pieces cut at these offsets, a moment apart.
    void setSplitPoints(const QList<int>& offsets);
    // Off: an open tunnel takes nothing more from its client, as a phone app that reads
    // nothing (a locked phone), so what the client writes stays in the system's buffers and
    // then in its own.
    void setTunnelsRead(bool read);

    // A device and the local TCP port its phone app listens on (0: the app is not there). The
    // properties are sent as given; no value leaves the key out.
    void attach(std::optional<int> deviceId, std::optional<QVariantHash> properties, quint16 appPort = 0);
    void setAppPort(int deviceId, quint16 appPort);
    void detach(int deviceId);
    void pair(int deviceId);
    // Any message, or any bytes, to every control client.
    void sendToControl(const QVariantHash& message);
    void sendRawToControl(const QByteArray& bytes);

    static QVariantHash usbProperties(const QString& serial = QStringLiteral("0000-FAKE"));

    int controlClients() const;
    int connectRequests() const;
    int openTunnels() const;
    // Every message the clients sent, in order.
    QList<QVariantHash> received() const;

signals:
    void listenReceived();
    void connectReceived(int deviceId, int portNumber);
    void tunnelOpened(int deviceId);

private:
    struct Client;
    void adopt(QIODevice* socket);
    void write(const std::shared_ptr<Client>& client, const QByteArray& bytes, bool split);
    void drain(const std::shared_ptr<Client>& client);
    void readClient(const std::shared_ptr<Client>& client);
    void openTunnel(const std::shared_ptr<Client>& client, int deviceId);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Tools

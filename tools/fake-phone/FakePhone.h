#pragma once
#include <memory>

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>

class QTcpSocket;

namespace Vexalo::Orvena::Tools {

// A scripted stand-in for the companion phone app on UDP: it sends phone messages from a chosen
// loopback address and port, and keeps every message that comes back (camera resets, transfer
// ports, beacons when it listens on the beacon port).
class FakePhone : public QObject
{
    Q_OBJECT
public:
    explicit FakePhone(QObject* parent = nullptr);
    ~FakePhone() override;

    // Binds the phone's socket; port 0 lets the system choose. False when the bind fails.
    bool bind(const QHostAddress& address, quint16 port = 0);
    // Closes the socket and binds it again on another port of the same address (a phone whose
    // source port changes).
    bool rebind(quint16 port = 0);
    quint16 port() const;

    void setVersion(int major, int minor);
    void setTarget(const QHostAddress& address, quint16 port);

    // A message under "/Vexalo/Orvena/VIZA/Tracker/" with the version in front of arguments.
    bool send(const QString& tail, const QVariantList& arguments = {});
    bool sendRaw(const QByteArray& bytes);
    bool sendUserName(const QString& name);
    bool sendBlendShapes(const QString& uuid, float weight);
    bool sendParameters(const QString& uuid, float value);
    bool sendFaceFound(bool found);

    // Tunnel mode: the app listening on a loopback TCP port behind the USB multiplexer. Each
    // Request it gets is answered, as one tunnel frame, with the latest message given for the
    // address asked for (by send while in tunnel mode); closing stops listening and drops the
    // tunnels, reopening listens again on the same port.
    bool listenTunnel(quint16 port = 0);
    quint16 tunnelPort() const;
    void closeTunnel();
    bool reopenTunnel();
    int tunnelCount() const;

    // Fetch mode: on a Port message the phone connects to that port and reads the model message
    // (closing after closeAfterBytes when that is not negative, or once it has the message).
    struct FetchedModel
    {
        QString name;
        QString baseName;
        QByteArray data;
    };
    void setFetchMode(bool enabled, qint64 closeAfterBytes = -1);
    QList<FetchedModel> fetched() const;
    qint64 fetchedBytes() const;

    // The addresses of the messages received so far (undecodable ones as "?"), in order.
    QStringList received() const;
    int receivedCount(const QString& address) const;
    void clear();

signals:
    void messageReceived(const QString& address, const QVariantList& arguments);
    void modelFetched();
    void fetchClosed();

private:
    void adoptTunnel(QTcpSocket* socket);
    void fetchFrom(quint16 port);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Tools

#pragma once
#include <memory>
#include <optional>

#include <QHostAddress>
#include <QIODevice>
#include <QString>

namespace Vexalo::Orvena::Viza {

// Where the USB multiplexer service listens: a UNIX socket (the system service's own, unless
// configured) or a TCP port.
struct UsbmuxEndpoint
{
    static constexpr const char* environmentVariable = "USBMUXD_SOCKET_ADDRESS";
    static constexpr const char* systemSocket = "/var/run/usbmuxd";

    QString path = QString::fromLatin1(systemSocket);
    // Used when the path is empty.
    QHostAddress host;
    quint16 port = 0;

    bool isLocal() const { return !path.isEmpty(); }
    QString toString() const;

    // "UNIX:<path>" or "<host>:<port>", as the service's other clients take it; nothing for a
    // text of neither form.
    static std::optional<UsbmuxEndpoint> fromText(const QString& text);
    // The variable when it is set and readable, otherwise the system socket.
    static UsbmuxEndpoint fromEnvironment();
    static UsbmuxEndpoint tcp(const QHostAddress& host, quint16 port);
};

// One stream to the service, over whichever socket the endpoint names. Reads and writes go
// straight to that socket.
class UsbmuxSocket : public QIODevice
{
    Q_OBJECT
public:
    explicit UsbmuxSocket(QObject* parent = nullptr);
    ~UsbmuxSocket() override;

    void connectToService(const UsbmuxEndpoint& endpoint);
    bool isConnected() const;

    bool isSequential() const override;
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    void close() override;
    // Drops the stream at once with whatever still waits to be written (close waits for it).
    void abort();

signals:
    void connected();
    void disconnected();
    void errorOccurred();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

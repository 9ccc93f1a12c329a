#pragma once
#include <memory>

#include <QByteArrayView>
#include <QHostAddress>
#include <QList>
#include <QObject>

namespace Vexalo::Orvena::Mocopi {

class Device;

// Listens for mocopi packets on one UDP port and keeps one device per sender address, whose
// bones each skeleton definition and frame fills in.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // Senders kept at once; a further one is refused until the receiver stops.
    static constexpr int MaxDevices = 8;

    explicit Receiver(QObject* parent = nullptr);
    ~Receiver() override;

    bool isRunning() const;
    // Listens on every local address. False when running already or when the port cannot be bound.
    bool start(quint16 port);
    void stop();

    QList<Device*> devices() const;
    Device* findDevice(const QHostAddress& address) const;

    // One datagram as the socket delivered it: the sender is checked and the packet applied.
    // A broken packet is logged and dropped; what it changed before the fault stays.
    void processDatagram(QByteArrayView datagram, const QHostAddress& sender, quint16 port);

signals:
    void runningChanged(bool running);
    void deviceAdded(Vexalo::Orvena::Mocopi::Device* device);
    void devicesCleared();

private:
    void processPendingDatagrams();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Mocopi

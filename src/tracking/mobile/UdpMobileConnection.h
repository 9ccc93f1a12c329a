#pragma once
#include <memory>

#include <QHostAddress>

#include "tracking/mobile/MobileConnection.h"

class QUdpSocket;

namespace Vexalo::Orvena::Viza {

// A phone on the local network, one per sender address. It lives while the phone keeps sending
// its calculated face values and deletes itself (later) after a quiet spell.
class UdpMobileConnection : public MobileConnection
{
    Q_OBJECT
public:
    static constexpr int defaultLivenessMs = 3000;

    explicit UdpMobileConnection(QObject* parent = nullptr, int livenessMs = defaultLivenessMs);
    ~UdpMobileConnection() override;

    // The socket replies are sent from (not owned), and the phone's address and latest port.
    void setSocket(QUdpSocket* socket);
    void setHostAddress(const QHostAddress& address);
    QHostAddress hostAddress() const;
    void setPort(quint16 port);
    quint16 port() const;

    // The wait for the phone to fetch a model, and the longest time the model's bytes may stand
    // still on the way (or the phone may keep the fetched transfer open).
    void setTransferTimings(int timeoutMs, int stallMs);
    // Whether a model transfer is running: the server waits for the phone, or the phone's
    // connection is still open.
    bool isTransferring() const;

    int kind() const override;
    QString address() const override;
    void sendCameraReset() override;
    void sendModelData(const Vexalo::Orvena::Viza::ModelTransferRequest& request) override;

private:
    void onNewTransferConnection();
    void failTransfer(const QString& modelPath, const QString& error);
    void cleanUpTransfer();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

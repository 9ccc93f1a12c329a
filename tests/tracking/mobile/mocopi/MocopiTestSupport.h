#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>

#include "mocopi-sender/MocopiPacketWriter.h"

namespace MocopiTest {

namespace W = MocopiWriter;

inline QByteArray bytes(const W::Bytes& data)
{
    return QByteArray(data.data(), qsizetype(data.size()));
}

inline QByteArray skeleton()
{
    return bytes(W::skeletonPacket(W::standardSkeleton()));
}

inline QByteArray restFrame(W::FrameFields fields = {})
{
    return bytes(W::framePacket(W::restPoses(W::standardSkeleton()), fields));
}

// A UDP port nobody on this machine listens on right now.
inline quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::Any, 0);
    return probe.localPort();
}

// Sends from one loopback address, as a sender on its own machine would.
class Sender
{
public:
    explicit Sender(const QString& from = QStringLiteral("127.0.0.1")) { m_socket.bind(QHostAddress(from), 0); }
    bool isBound() const { return m_socket.state() == QAbstractSocket::BoundState; }
    void send(const QByteArray& packet, quint16 port)
    {
        m_socket.writeDatagram(packet, QHostAddress::LocalHost, port);
    }

private:
    QUdpSocket m_socket;
};

} // namespace MocopiTest

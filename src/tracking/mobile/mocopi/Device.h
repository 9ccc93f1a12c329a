#pragma once
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>

namespace Vexalo::Orvena::Mocopi {

class Bone;

// One sender, known by its address, with the 27 bones its packets fill in.
class Device : public QObject
{
    Q_OBJECT
public:
    static constexpr int BoneCount = 27;

    Device(const QHostAddress& address, quint16 port, QObject* parent = nullptr);
    ~Device() override;

    QHostAddress address() const { return m_address; }
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    // Index = bone id.
    QList<Bone*> bones() const { return m_bones; }

signals:
    void skeletonDefinitionReceived();
    void frameDataReceived(int frameNumber, float timestamp, const QDateTime& utcTime);

private:
    QHostAddress m_address;
    int m_port;
    QList<Bone*> m_bones;
};

} // namespace Vexalo::Orvena::Mocopi

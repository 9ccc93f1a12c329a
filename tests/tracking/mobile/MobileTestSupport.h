#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantList>

#include "tracking/mobile/MobileConnection.h"
#include "tracking/mobile/OscMessage.h"

namespace Vexalo::Orvena::Viza::Testing {

inline QString trackerAddress(const QString& tail)
{
    return QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/") + tail;
}

// A phone message from an app of the given version: the version first, then the arguments.
inline QByteArray phoneMessage(const QString& tail, const QVariantList& arguments = {}, int major = 1, int minor = 2)
{
    Mobile::OscMessage message;
    message.address = trackerAddress(tail);
    message.arguments = QVariantList{QVariant(major), QVariant(minor)} + arguments;
    return message.toBytes();
}

inline QVariantList floats(int count, float first = 0.0f, float step = 0.0f)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(QVariant(first + step * float(i)));
    return list;
}

// A connection with no transport: what a phone sends is fed to handleMessage by the test.
class TestConnection : public MobileConnection
{
public:
    explicit TestConnection(QString address, int kind = 1, QObject* parent = nullptr)
        : MobileConnection(parent)
        , m_address(std::move(address))
        , m_kind(kind)
    {
    }

    int kind() const override { return m_kind; }
    QString address() const override { return m_address; }
    void sendCameraReset() override { ++resets; }
    void sendModelData(const ModelTransferRequest&) override {}

    int resets = 0;

private:
    QString m_address;
    int m_kind;
};

} // namespace Vexalo::Orvena::Viza::Testing

// Mocopi packets come from any host that reaches the port: whatever the bytes, the receiver
// keeps at most its senders' worth of devices of 27 bones, and the body values of every
// device are finite.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "QtFuzzSupport.h"
#include "mocopi-sender/MocopiPacketWriter.h"
#include "tracking/mobile/MocopiManager.h"
#include "tracking/mobile/mocopi/Device.h"
#include "tracking/mobile/mocopi/Receiver.h"

namespace {

using namespace Vexalo::Orvena;

QByteArray bytes(const MocopiWriter::Bytes& data)
{
    return QByteArray(data.data(), qsizetype(data.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray skeleton = [] {
        fuzz::quietApplication("mocopi_packet_fuzzer");
        return bytes(MocopiWriter::skeletonPacket(MocopiWriter::standardSkeleton()));
    }();
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    Mocopi::Receiver receiver;
    const QHostAddress known(QStringLiteral("127.0.0.1"));
    const QHostAddress other(QStringLiteral("::ffff:127.0.0.2"));
    receiver.processDatagram(skeleton, known, 1);
    receiver.processDatagram(input, known, 2);
    receiver.processDatagram(input, other, 3);
    receiver.processDatagram(input, known, 4);
    const QList<Mocopi::Device*> devices = receiver.devices();
    if (devices.isEmpty() || devices.size() > Mocopi::Receiver::MaxDevices)
        __builtin_trap();
    for (const Mocopi::Device* device : devices) {
        if (device->bones().size() != Mocopi::Device::BoneCount)
            __builtin_trap();
        const Framework::SourceParameters values = Viza::MocopiManager::computeParameters(device->bones());
        if (values.size() > 76)
            __builtin_trap();
        for (float value : values.data()) {
            if (!std::isfinite(value))
                __builtin_trap();
        }
    }
    return 0;
}

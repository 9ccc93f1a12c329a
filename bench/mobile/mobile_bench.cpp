// One phone's blend shapes as they arrive over Wi-Fi, from the datagram's bytes to the tracking
// sources of two models, beside the decoding of the same bytes alone. Goal: the whole path costs
// at most three times the decoding.
#include <benchmark/benchmark.h>

#include "tracking/mobile/MobileConnection.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/MobileReceiveSource.h"
#include "tracking/mobile/OscMessage.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

class BenchConnection : public MobileConnection
{
public:
    int kind() const override { return 0; }
    QString address() const override { return QStringLiteral("192.168.1.20"); }
    void sendCameraReset() override {}
    void sendModelData(const ModelTransferRequest&) override {}
};

QByteArray blendShapeDatagram()
{
    Mobile::OscMessage message;
    message.address = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/ARKit/FaceTracking/BlendShapeLocations");
    message.arguments = {QVariant(1), QVariant(2), QVariant(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"))};
    for (int i = 0; i < Mobile::Index::blendShapes; ++i)
        message.arguments.append(QVariant(float(i) / 52.0f));
    return message.toBytes();
}

void BM_Decode(benchmark::State& state)
{
    const QByteArray bytes = blendShapeDatagram();
    for (auto _ : state) {
        Mobile::OscMessage message = Mobile::OscMessage::fromBytes(bytes);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_Decode);

void BM_DatagramToSources(benchmark::State& state)
{
    const QByteArray bytes = blendShapeDatagram();
    MobileManager manager;
    BenchConnection connection;
    manager.bindConnection(&connection);
    int received = 0;
    QObject::connect(&manager, &MobileManager::paramsChanged,
                     [&received](const QString&, const QString&, const Framework::SourceParameters&) { ++received; });
    MobileReceiveSource following(nullptr);
    following.setDeviceId(connection.address());
    MobileReceiveSource other(nullptr);
    other.setDeviceId(QStringLiteral("192.168.1.21"));
    for (auto _ : state)
        connection.handleMessage(bytes);
    benchmark::DoNotOptimize(received);
    if (received != int(state.iterations()))
        state.SkipWithError("a datagram did not reach the manager's listeners");
}
BENCHMARK(BM_DatagramToSources);

} // namespace

// One phone's blend shapes as they arrive over Wi-Fi, from the datagram's bytes to the tracking
// sources of two models, beside the decoding of the same bytes alone. Goal: the whole path costs
// at most three times the decoding.
//
// One calibrated phone's 53 values handed to the phone sources (one follows the phone, the
// others another phone each), beside the calibration's two steps alone on the same set. Goal:
// at most 1.5 times the two steps, whatever the number of sources that do not follow.
//
// A USB phone's poll (its eleven Request frames) beside one write of the same bytes to the same
// kind of socket. Goal: at most 1.2 times the write, and no allocation of its own per tick.
// The frame reader over a stream of 1000 small frames beside reading each frame's bytes out of
// the same stream. Goal: at most three times that.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

#include "core/settings/Settings.h"
#include "tracking/SourceAdjuster.h"
#include "tracking/mobile/MobileConnection.h"
#include "tracking/mobile/MobileFaceValues.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/MobileReceiveSource.h"
#include "tracking/mobile/OscMessage.h"
#include "tracking/mobile/UsbmuxFrameReader.h"
#include "tracking/mobile/UsbmuxMobileConnection.h"

// Every allocation of the process is counted, so a benchmark can report its own per iteration.
namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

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

Framework::SourceParameters faceValues()
{
    BlendShapeWeights weights{};
    for (int i = 0; i < Mobile::Index::blendShapes; ++i)
        weights[i] = float(i) / 52.0f;
    return blendShapeValues(weights);
}

// A calibration for every value of the set.
Adjuster::Parameter calibrationOf(const QString& id, int i)
{
    return Adjuster::Parameter(id, 0.01f * float(i % 7), 1.5f, 0.8f);
}

// The settings the phone sources read their calibration from. They are never destroyed: their
// destructor clears the program's temporary folder, which a running program may be using.
Settings* calibratedSettings(const Framework::SourceParameters& values)
{
    static Settings* settings = [&] {
        auto* s = new Settings(nullptr);
        int i = 0;
        for (const QString& id : values.keys())
            s->setAdjusterParameter(QStringLiteral("mobile"), QStringLiteral("bench phone"), calibrationOf(id, i++));
        return s;
    }();
    return settings;
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "mobile_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_ReceiveCalibrated(benchmark::State& state)
{
    application();
    const Framework::SourceParameters values = faceValues();
    Settings* settings = calibratedSettings(values);
    const QString phone = QStringLiteral("192.168.1.20");
    std::vector<std::unique_ptr<MobileReceiveSource>> sources;
    auto following = std::make_unique<MobileReceiveSource>(settings);
    following->setDeviceId(phone);
    int emitted = 0;
    QObject::connect(following.get(), &AbstractTrackingSource::parametersChanged, [&emitted] { ++emitted; });
    sources.push_back(std::move(following));
    for (int i = 0; i < state.range(0); ++i) {
        sources.push_back(std::make_unique<MobileReceiveSource>(settings));
        sources.back()->setDeviceId(QStringLiteral("192.168.2.%1").arg(i + 1));
    }
    for (auto _ : state)
        MobileReceiveSource::receiveParameters(phone, QStringLiteral("bench phone"), values);
    if (emitted != int(state.iterations()))
        state.SkipWithError("the following source did not emit every set");
    if (sources.front()->parameters() == values)
        state.SkipWithError("the values were not calibrated");
}
BENCHMARK(BM_ReceiveCalibrated)->Arg(7)->Arg(63);

void BM_CalibrationStepsAlone(benchmark::State& state)
{
    const Framework::SourceParameters values = faceValues();
    Framework::SourceAdjuster adjuster;
    int i = 0;
    for (const QString& id : values.keys())
        adjuster.entries.insert(id, calibrationOf(id, i++));
    for (auto _ : state) {
        Framework::SourceParameters relative = adjuster.adjustRelative(values);
        Framework::SourceParameters adjusted = adjuster.adjust(values);
        benchmark::DoNotOptimize(relative);
        benchmark::DoNotOptimize(adjusted);
    }
}
BENCHMARK(BM_CalibrationStepsAlone);

// Runs the event loop until the condition holds, for at most ten seconds.
template <typename Condition>
bool waitFor(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// A service that takes a tunnel's bytes and throws them away at once, so the socket's buffer
// stays empty from one tick to the next.
class SinkService
{
public:
    SinkService()
    {
        application();
        path = dir.filePath(QStringLiteral("usbmuxd"));
        server.listen(path);
    }

    UsbmuxEndpoint endpoint() const { return *UsbmuxEndpoint::fromText(QStringLiteral("UNIX:") + path); }

    bool waitForClient()
    {
        return waitFor([&] {
            if (!peer)
                peer = server.nextPendingConnection();
            return peer != nullptr;
        });
    }

    // Pushes what the socket holds into the kernel and reads it out on the far side.
    void drain(QLocalSocket& socket)
    {
        socket.flush();
        char sink[4096];
        while (::read(int(peer->socketDescriptor()), sink, sizeof sink) > 0) {
        }
    }

    QTemporaryDir dir;
    QString path;
    QLocalServer server;
    QLocalSocket* peer = nullptr;
};

void BM_UsbPoll(benchmark::State& state)
{
    SinkService service;
    UsbmuxMobileConnection connection;
    connection.setDevice({1, 0, 0, QString(), QStringLiteral("USB")});
    connection.setEndpoint(service.endpoint());
    connection.connectToDevice();
    QLocalSocket* socket = connection.findChild<QLocalSocket*>();
    if (!service.waitForClient() || !socket || !waitFor([&] { return socket->state() == QLocalSocket::ConnectedState; })) {
        state.SkipWithError("no tunnel to the service");
        return;
    }
    service.drain(*socket);
    const long long before = allocations.load();
    for (auto _ : state) {
        connection.sendRequests();
        service.drain(*socket);
    }
    state.counters["allocations_per_tick"] = double(allocations.load() - before) / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * UsbmuxMobileConnection::requestFrames().size());
}
BENCHMARK(BM_UsbPoll);

void BM_UsbPollBytesWritten(benchmark::State& state)
{
    SinkService service;
    QLocalSocket socket;
    socket.connectToServer(service.path);
    if (!service.waitForClient() || !socket.waitForConnected(10000)) {
        state.SkipWithError("no connection to the service");
        return;
    }
    const QByteArray bytes = UsbmuxMobileConnection::requestFrames();
    const long long before = allocations.load();
    for (auto _ : state) {
        socket.write(bytes);
        service.drain(socket);
    }
    state.counters["allocations_per_tick"] = double(allocations.load() - before) / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_UsbPollBytesWritten);

QByteArray smallFrames()
{
    QByteArray stream;
    for (int i = 0; i < 1000; ++i) {
        Mobile::OscMessage message;
        message.address = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/ARKit/FaceTracking/FaceFound");
        message.arguments = {QVariant(1), QVariant(2), QVariant(i % 2)};
        stream += Mobile::usbmuxFrame(Mobile::UsbmuxHeader::phoneType, message.toBytes());
    }
    return stream;
}

void BM_FrameReader(benchmark::State& state)
{
    QByteArray stream = smallFrames();
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    Mobile::UsbmuxFrameReader reader;
    qsizetype total = 0;
    const Mobile::UsbmuxFrameReader::Handler handler = [&total](const Mobile::UsbmuxHeader&, const QByteArray& payload) {
        total += payload.size();
    };
    for (auto _ : state) {
        buffer.seek(0);
        reader.read(buffer, handler);
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameReader);

void BM_FrameReaderBytesCopied(benchmark::State& state)
{
    QByteArray stream = smallFrames();
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    const qint64 frameSize = stream.size() / 1000;
    QByteArray frame(frameSize, Qt::Uninitialized);
    for (auto _ : state) {
        buffer.seek(0);
        for (int i = 0; i < 1000; ++i)
            buffer.read(frame.data(), frameSize);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameReaderBytesCopied);

} // namespace

// One unreliable frame of 78 floats from one room client to another through one room server
// process on loopback (encode, send, relay, decode, signal), beside a plain WebSocket echo of a
// message of the same size by a Node process on the same loopback, in the same run. Goal: at
// most 1.5 times the echo.
//
// An idle update() of a room client beside an empty QCoreApplication::processEvents(). Goal: at
// most twice that.
#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWebSocket>

#include "BenchProcesses.h"
#include "online/rooms/PhotonEvents.h"
#include "online/rooms/PhotonServer.h"
#include "online/rooms/RoomService.h"
#include "roomkit/Wire.h"

using Vexalo::Orvena::Photon::FrameData;
using Vexalo::Orvena::Photon::PhotonServer;

namespace {

using RoomBench::application;
using RoomBench::Listening;

FrameData frame78()
{
    FrameData frame;
    frame.time = 1;
    frame.type = 1;
    frame.floatChanges = QBitArray(78, true);
    for (int i = 0; i < 78; ++i)
        frame.floatValues.append(static_cast<float>(i) * 0.01f);
    return frame;
}

bool pump(std::initializer_list<PhotonServer*> servers, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        for (PhotonServer* server : servers)
            server->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

struct Room
{
    std::unique_ptr<Listening> server;
    std::unique_ptr<PhotonServer> sender;
    std::unique_ptr<PhotonServer> receiver;
    int received = 0;

    bool open()
    {
        application();
        server = std::make_unique<Listening>(QStringLiteral(VIZA_ROOMD),
                                             QStringList{QStringLiteral("--port"), QStringLiteral("0")});
        if (server->port == 0)
            return false;
        Vexalo::Orvena::Photon::roomService().nameServer = QStringLiteral("127.0.0.1:%1").arg(server->port);
        sender = std::make_unique<PhotonServer>();
        receiver = std::make_unique<PhotonServer>();
        QObject::connect(receiver.get(), &PhotonServer::frameDataReceived, [this] { ++received; });
        sender->connectToServer(QStringLiteral("sender"));
        receiver->connectToServer(QStringLiteral("receiver"));
        if (!pump({sender.get(), receiver.get()}, [this] {
                return sender->state() == PhotonServer::Connected && receiver->state() == PhotonServer::Connected;
            }))
            return false;
        const QString id = PhotonServer::generateRoomName();
        sender->createRoom(id, false);
        if (!pump({sender.get()}, [this] { return sender->state() == PhotonServer::Joined; }))
            return false;
        receiver->joinRoom(id, false);
        return pump({sender.get(), receiver.get()},
                    [this] { return sender->otherUserCount() == 1 && receiver->otherUserCount() == 1; });
    }
};

// The frame's bytes on the room's connection: its table and the raise's header.
int frameMessageSize()
{
    const auto table = Vexalo::Orvena::Photon::writeFrameData(frame78());
    return static_cast<int>(ExitGames::Common::Wire::encode(ExitGames::Common::tableObject(*table)).size()) + 4;
}

void BM_RoomFrame78Floats(benchmark::State& state)
{
    Room room;
    if (!room.open()) {
        state.SkipWithError("the room does not open");
        return;
    }
    const FrameData frame = frame78();
    for (auto _ : state) {
        const int before = room.received;
        if (!room.sender->sendFrameData(frame)) {
            state.SkipWithError("the frame is not sent");
            return;
        }
        room.sender->update();
        while (room.received == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            room.receiver->update();
        }
    }
    state.counters["bytes"] = frameMessageSize();
}
BENCHMARK(BM_RoomFrame78Floats)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A WebSocket echo in Node (the ws package the room server runs on), the same size of message.
constexpr auto echoScript = R"(
const { WebSocketServer } = require(process.argv[1] + "/node_modules/ws");
const wss = new WebSocketServer({ host: "127.0.0.1", port: 0 }, () => console.log("port " + wss.address().port));
wss.on("connection", (ws) => ws.on("message", (data, binary) => ws.send(data, { binary })));
)";

void BM_WebSocketEchoSameBytes(benchmark::State& state)
{
    application();
    Listening echo(QStringLiteral("node"),
                   {QStringLiteral("-e"), QString::fromLatin1(echoScript), QStringLiteral(VIZA_ROOMS_NODE_DIR)});
    if (echo.port == 0) {
        state.SkipWithError("the echo does not start");
        return;
    }
    QWebSocket socket;
    int echoed = 0;
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [&] { ++echoed; });
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(echo.port)));
    QElapsedTimer clock;
    clock.start();
    while (socket.state() != QAbstractSocket::ConnectedState && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QByteArray message(frameMessageSize(), 'x');
    for (auto _ : state) {
        const int before = echoed;
        socket.sendBinaryMessage(message);
        while (echoed == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.counters["bytes"] = message.size();
}
BENCHMARK(BM_WebSocketEchoSameBytes)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_IdleUpdate(benchmark::State& state)
{
    Room room;
    if (!room.open()) {
        state.SkipWithError("the room does not open");
        return;
    }
    for (auto _ : state)
        room.receiver->update();
}
BENCHMARK(BM_IdleUpdate);

void BM_EmptyProcessEvents(benchmark::State& state)
{
    application();
    for (auto _ : state)
        QCoreApplication::processEvents();
}
BENCHMARK(BM_EmptyProcessEvents);

} // namespace

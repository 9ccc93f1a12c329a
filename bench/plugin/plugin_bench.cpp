// One plug-in request through the real socket pair (client -> server socket -> connection ->
// adapter -> handler -> answer -> client) beside the same bytes echoed by the server side of
// the same loopback socket pair (sent as a binary frame, which the connection ignores), in
// the same run. Goal: the request costs at most twice the echo.
//
// Opening a connection while the thread of the adapter is busy, in turns of a few milliseconds
// as a loaded frame takes them: the time from a client's open to its connected state, and the
// busy turns it took. Goal: the opening waits for none of those turns.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/Goal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>

#include "plugin/api/Adapter.h"
#include "plugin/api/WebSocketConnection.h"
#include "plugin/api/WebSocketServer.h"
#include "support/PairedFrames.h"

using namespace Vexalo::Orvena::PluginApi;

namespace {

QCoreApplication& application()
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>("plugin_bench"), nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

QByteArray requestBytes()
{
    const QJsonObject request{{QStringLiteral("xWPlugin"), QStringLiteral("1.2.0")},
                              {QStringLiteral("Timestamp"), 1700000000000LL},
                              {QStringLiteral("Id"), QStringLiteral("bench-request-0001")},
                              {QStringLiteral("Type"), QStringLiteral("Request")},
                              {QStringLiteral("Method"), QStringLiteral("GetConnectionStatus")},
                              {QStringLiteral("Data"), QJsonObject{}}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

void BM_RequestBesideEcho(benchmark::State& state)
{
    application();
    Adapter adapter;
    QObject::connect(&adapter, &Adapter::getConnectionStatusRequested, &adapter,
                     [&](int id, const QString&) { adapter.respondGetConnectionStatus(id, false, false); });
    QWebSocketServer listener(QStringLiteral("bench"), QWebSocketServer::NonSecureMode);
    listener.listen(QHostAddress::LocalHost, 0);

    QWebSocket client;
    QWebSocket* serverSide = nullptr;
    QObject::connect(&listener, &QWebSocketServer::newConnection, [&] {
        serverSide = listener.nextPendingConnection();
        new WebSocketConnection(&adapter, serverSide);
        QObject::connect(serverSide, &QWebSocket::binaryMessageReceived, serverSide,
                         [serverSide](const QByteArray& bytes) { serverSide->sendBinaryMessage(bytes); });
    });
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(listener.serverPort())));
    while (!serverSide || client.state() != QAbstractSocket::ConnectedState)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QEventLoop loop;
    QObject::connect(&client, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QWebSocket::binaryMessageReceived, &loop, &QEventLoop::quit);

    const QByteArray bytes = requestBytes();
    const QString text = QString::fromUtf8(bytes);
    auto request = [&] {
        client.sendTextMessage(text);
        loop.exec();
    };
    auto echo = [&] {
        client.sendBinaryMessage(bytes);
        loop.exec();
    };
    for (int i = 0; i < 200; ++i) {
        request();
        echo();
    }
    viza::bench::PairedFrames paired(4096);
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i)
            paired.round(request, echo);
    }
    paired.report(state, "request", "echo", 2.0, 100);
}

// A turn of the adapter's thread that keeps it from its events, as a frame's work does.
void busyFor(std::chrono::microseconds length)
{
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end) {
    }
}

void BM_OpeningWhileTheAdapterIsBusy(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    application();
    const std::chrono::microseconds turn(state.range(0));
    Adapter adapter;
    auto* server = new WebSocketServer(&adapter);
    server->listen(0, true);
    const QUrl address(QStringLiteral("ws://127.0.0.1:%1").arg(server->serverPort()));

    // The plug-in on a thread of its own, as a program of its own would be.
    QThread pluginThread;
    pluginThread.start();
    QObject pluginSide;
    pluginSide.moveToThread(&pluginThread);

    std::vector<double> openings;
    std::vector<double> turns;
    for (auto _ : state) {
        std::atomic<bool> connected{false};
        std::atomic<Clock::rep> connectedAt{0};
        QWebSocket* client = nullptr;
        const Clock::time_point opened = Clock::now();
        QMetaObject::invokeMethod(&pluginSide, [&] {
            client = new QWebSocket;
            QObject::connect(client, &QWebSocket::connected, [&] {
                connectedAt = Clock::now().time_since_epoch().count();
                connected = true;
            });
            client->open(address);
        });
        int busyTurns = 0;
        while (!connected) {
            busyFor(turn);
            ++busyTurns;
            QCoreApplication::processEvents();
        }
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::duration(connectedAt.load()) - opened.time_since_epoch())
                .count();
        state.SetIterationTime(ms / 1000.0);
        openings.push_back(ms);
        turns.push_back(busyTurns);
        QMetaObject::invokeMethod(&pluginSide, [&] { delete client; }, Qt::BlockingQueuedConnection);
        // The server sees the plug-in go.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    pluginThread.quit();
    pluginThread.wait();
    std::sort(openings.begin(), openings.end());
    std::sort(turns.begin(), turns.end());
    state.counters["open_ms_median"] = openings[openings.size() / 2];
    state.counters["open_ms_max"] = openings.back();
    state.counters["busy_turns_median"] = turns[turns.size() / 2];
    viza::bench::Goals(state).atMost("busy_turns", turns[turns.size() / 2], 0.0);
    state.counters["turn_ms"] = double(turn.count()) / 1000.0;
}

} // namespace

BENCHMARK(BM_RequestBesideEcho)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpeningWhileTheAdapterIsBusy)->Arg(8000)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

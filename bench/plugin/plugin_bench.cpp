// One plug-in request through the real socket pair (client -> server socket -> connection ->
// adapter -> handler -> answer -> client) beside the same bytes echoed by the server side of
// the same loopback socket pair (sent as a binary frame, which the connection ignores), in
// the same run. Goal: the request costs at most twice the echo.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

#include "plugin/api/Adapter.h"
#include "plugin/api/WebSocketConnection.h"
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

} // namespace

BENCHMARK(BM_RequestBesideEcho)->Iterations(1)->Unit(benchmark::kMillisecond);

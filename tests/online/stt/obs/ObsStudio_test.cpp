#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <gtest/gtest.h>

#include "online/stt/ObsWebSocketSubtitleBackend.h"
#include "online/stt/SubtitleService.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::Viza;

// Against the real streaming program that with-obs.sh starts.
namespace {

const QString inputName = QStringLiteral("AI 字幕");

QString obsUrl()
{
    return qEnvironmentVariable("VIZA_OBS_URL");
}

QString obsPassword()
{
    return qEnvironmentVariable("VIZA_OBS_PASSWORD");
}

// A second client of the server that reads the text source back, speaking the protocol itself.
class Reader
{
public:
    Reader()
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            const int op = message.value(QStringLiteral("op")).toInt(-1);
            const QJsonObject d = message.value(QStringLiteral("d")).toObject();
            if (op == 0) {
                const QJsonObject auth = d.value(QStringLiteral("authentication")).toObject();
                const QByteArray secret =
                    QCryptographicHash::hash((obsPassword() + auth.value(QStringLiteral("salt")).toString()).toUtf8(),
                                             QCryptographicHash::Sha256)
                        .toBase64();
                const QByteArray answer =
                    QCryptographicHash::hash(secret + auth.value(QStringLiteral("challenge")).toString().toUtf8(),
                                             QCryptographicHash::Sha256)
                        .toBase64();
                send(1, {{QStringLiteral("rpcVersion"), 1},
                         {QStringLiteral("authentication"), QString::fromLatin1(answer)}});
            } else if (op == 2) {
                identified = true;
            } else if (op == 7) {
                response = d;
            }
        });
        socket.open(QUrl(obsUrl()));
    }

    bool ready()
    {
        return QTest::qWaitFor([this] { return identified; }, 20000);
    }

    // The text source's text, or a null text when the server did not answer.
    QString text()
    {
        response = {};
        const QString id = QString::number(++requests);
        send(6, {{QStringLiteral("requestType"), QStringLiteral("GetInputSettings")},
                 {QStringLiteral("requestId"), id},
                 {QStringLiteral("requestData"), QJsonObject{{QStringLiteral("inputName"), inputName}}}});
        if (!QTest::qWaitFor([&] { return response.value(QStringLiteral("requestId")).toString() == id; }, 10000))
            return {};
        return response.value(QStringLiteral("responseData"))
            .toObject()
            .value(QStringLiteral("inputSettings"))
            .toObject()
            .value(QStringLiteral("text"))
            .toString(QStringLiteral(""));
    }

    bool shows(const QString& expected)
    {
        return QTest::qWaitFor([&] { return text() == expected; }, 20000);
    }

private:
    void send(int op, const QJsonObject& d)
    {
        socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("op"), op}, {QStringLiteral("d"), d}})
                                  .toJson(QJsonDocument::Compact)));
    }

    QWebSocket socket;
    bool identified = false;
    int requests = 0;
    QJsonObject response;
};

} // namespace

TEST(ObsStudio, TheServiceShowsEachCaptionInTheTextSource)
{
    ASSERT_FALSE(obsUrl().isEmpty()) << "run through with-obs.sh";
    Reader reader;
    ASSERT_TRUE(reader.ready());

    SubtitleService service;
    service.setWsUrl(obsUrl());
    service.setPassword(obsPassword());
    service.setMode(QStringLiteral("ObsWebSocket"));
    service.setText(QStringLiteral("こんにちは！\n今日はいい天気ですね。"));
    service.setEnabled(true);
    ASSERT_TRUE(reader.shows(QStringLiteral("こんにちは！\n今日はいい天気ですね。")));

    // A reply streaming in, a piece every 20 ms: the source changes at most every 200 ms and
    // ends with the whole reply.
    QString reply;
    QStringList seen;
    QElapsedTimer clock;
    clock.start();
    for (int piece = 0; piece < 60; ++piece) {
        reply += QStringLiteral("字");
        service.setText(reply);
        QTest::qWait(20);
        const QString shown = reader.text();
        if (!shown.isNull() && (seen.isEmpty() || seen.last() != shown))
            seen.append(shown);
    }
    const qint64 streamed = clock.elapsed();
    ASSERT_TRUE(reader.shows(reply));
    // Counted rather than timed, so a slow answer of the reader cannot make two changes look
    // closer than they were: one change per 200 ms at most, and more than the first and last.
    EXPECT_GE(seen.size(), 3);
    EXPECT_LE(seen.size(), streamed / 200 + 2) << seen.size() << " changes in " << streamed << " ms";

    service.setEnabled(false);
    EXPECT_TRUE(reader.shows(QStringLiteral("")));
}

TEST(ObsStudio, AWrongPasswordIsRefusedWithoutAStormOfRetries)
{
    ASSERT_FALSE(obsUrl().isEmpty()) << "run through with-obs.sh";
    CaptureLog log;
    ObsWebSocketSubtitleBackend backend;
    QSignalSpy errors(&backend, &BaseSubtitleBackend::errorOccurred);
    backend.setUrl(obsUrl());
    backend.setSourceName(inputName);
    backend.setPassword(QStringLiteral("not-") + obsPassword());
    backend.start();
    QTest::qWait(30000);
    const int attempts = log.count(QtInfoMsg, "OBS WebSocket: 接続成功");
    EXPECT_GE(attempts, 2);
    EXPECT_LT(attempts, 10);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.first().at(0).toString(), "OBS がパスワードを受け付けませんでした。パスワードを確認してください");
    backend.stop();
}

#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include "online/account/LoopbackReceiver.h"

using Vexalo::Orvena::Oidc::CallbackPageTexts;
using Vexalo::Orvena::Oidc::LoopbackReceiver;

namespace {

// Each test binds ports of its own range (the tests run in parallel processes), below the
// ephemeral ports that outgoing connections take.
struct PortRange
{
    int first;
    int last;
};
constexpr PortRange rangeOf(int test)
{
    return {23300 + 10 * test, 23309 + 10 * test};
}

struct Answer
{
    QByteArray bytes;
    bool closed = false;
};

// Sends the pieces with a pause between them and reads until the receiver closes.
Answer exchange(int port, const QList<QByteArray>& pieces, int waitMs = 3000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForConnected(3000))
        return {};
    for (const QByteArray& piece : pieces) {
        socket.write(piece);
        socket.flush();
        QTest::qWait(20);
    }
    Answer answer;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) {
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            answer.closed = true;
            break;
        }
        QTest::qWait(10);
        answer.bytes += socket.readAll();
    }
    answer.bytes += socket.readAll();
    return answer;
}

QByteArray requestLine(const QByteArray& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

} // namespace

TEST(LoopbackReceiver, RefusesInvalidPortRanges)
{
    LoopbackReceiver receiver;
    for (const auto& [first, last] : {std::pair{0, 10}, std::pair{51000, 65536}, std::pair{51009, 51000}}) {
        SCOPED_TRACE(first);
        EXPECT_FALSE(receiver.listen(first, last, QStringLiteral("/callback"), QStringLiteral("s")));
        EXPECT_EQ(receiver.port(), 0);
        EXPECT_TRUE(receiver.redirectUri().isEmpty());
    }
}

TEST(LoopbackReceiver, BindsTheFirstFreePortOfTheRange)
{
    const auto [firstPort, lastPort] = rangeOf(1);
    QTcpServer taken1;
    QTcpServer taken2;
    ASSERT_TRUE(taken1.listen(QHostAddress::LocalHost, firstPort));
    ASSERT_TRUE(taken2.listen(QHostAddress::LocalHost, firstPort + 1));
    LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listen(firstPort, lastPort, QStringLiteral("/callback"), QStringLiteral("xyz")));
    EXPECT_EQ(receiver.port(), firstPort + 2);
    EXPECT_EQ(receiver.redirectUri(), QStringLiteral("http://127.0.0.1:%1/callback").arg(firstPort + 2));

    LoopbackReceiver none;
    QTcpServer last;
    ASSERT_TRUE(last.listen(QHostAddress::LocalHost, lastPort));
    EXPECT_FALSE(none.listen(lastPort, lastPort, QStringLiteral("/callback"), {}));
}

TEST(LoopbackReceiver, AnswersRequestsByPathAndState)
{
    const auto [firstPort, lastPort] = rangeOf(2);
    struct Case
    {
        QByteArray target;
        int status; // 0: dropped without answer
        bool signal;
        QString code;
        QString error;
    };
    const std::vector<Case> cases = {
        {"/callback?code=abc&state=xyz", 200, true, QStringLiteral("abc"), {}},
        {"/callback?code=abc&state=other", 404, false, {}, {}},
        {"/callback?code=abc", 404, false, {}, {}},
        {"/callback/?code=abc&state=xyz", 404, false, {}, {}},
        {"/Callback?code=abc&state=xyz", 404, false, {}, {}},
        {"/callback?state=xyz", 404, false, {}, {}},
        {"/favicon.ico", 404, false, {}, {}},
        {"/callback?error=access_denied&error_description=User%20cancelled&state=xyz", 200, true, {},
         QStringLiteral("access_denied: User cancelled")},
        {"/callback?error=access_denied&state=xyz", 200, true, {}, QStringLiteral("access_denied")},
        {"/callback?code=a%2Bb+c&state=xyz&code=second", 200, true, QStringLiteral("a+b+c"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.constData());
        LoopbackReceiver receiver;
        ASSERT_TRUE(receiver.listen(firstPort, lastPort, QStringLiteral("/callback"), QStringLiteral("xyz")));
        const int port = receiver.port();
        QSignalSpy received(&receiver, &LoopbackReceiver::callbackReceived);
        const Answer answer = exchange(port, {requestLine(c.target)});
        EXPECT_TRUE(answer.closed);
        EXPECT_TRUE(answer.bytes.startsWith("HTTP/1.1 " + QByteArray::number(c.status) + ' ')) << answer.bytes.constData();
        ASSERT_EQ(received.size(), c.signal ? 1 : 0);
        if (c.signal) {
            EXPECT_EQ(received.at(0).at(0).toString(), c.code);
            EXPECT_EQ(received.at(0).at(1).toString(), QStringLiteral("xyz"));
            EXPECT_EQ(received.at(0).at(2).toString(), c.error);
            EXPECT_EQ(receiver.port(), 0);
            const QByteArray title = c.error.isEmpty() ? "<title>Signed in</title>" : "<title>Sign-in canceled</title>";
            EXPECT_TRUE(answer.bytes.contains(title));
            EXPECT_TRUE(answer.bytes.contains("Content-Type: text/html; charset=utf-8\r\n"));
            EXPECT_TRUE(answer.bytes.contains("Connection: close\r\n\r\n<!doctype html>"));
        } else {
            EXPECT_EQ(receiver.port(), port);
            EXPECT_TRUE(answer.bytes.endsWith("Content-Length: 0\r\nConnection: close\r\n\r\n"));
        }
    }
}

TEST(LoopbackReceiver, AWrongStateLeavesItListeningForTheRealRedirect)
{
    const auto [firstPort, lastPort] = rangeOf(3);
    LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listen(firstPort, lastPort, QStringLiteral("/callback"), QStringLiteral("xyz")));
    QSignalSpy received(&receiver, &LoopbackReceiver::callbackReceived);
    EXPECT_TRUE(exchange(receiver.port(), {requestLine("/callback?code=abc&state=forged")}).bytes.startsWith("HTTP/1.1 404"));
    EXPECT_TRUE(exchange(receiver.port(), {"GET /callback?code=abc", "&state=xyz HTT", "P/1.1\r", "\n\r\n"})
                    .bytes.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(received.size(), 1);
}

TEST(LoopbackReceiver, DropsOverlongAndStalledRequestsWithoutAnAnswer)
{
    const auto [firstPort, lastPort] = rangeOf(4);
    LoopbackReceiver receiver;
    receiver.setConnectionTimeoutMs(300);
    ASSERT_TRUE(receiver.listen(firstPort, lastPort, QStringLiteral("/callback"), QStringLiteral("xyz")));
    QSignalSpy received(&receiver, &LoopbackReceiver::callbackReceived);
    const QByteArray overlong = "GET /callback?code=abc&state=xyz&pad=" + QByteArray(8193, 'p');
    Answer answer = exchange(receiver.port(), {overlong});
    EXPECT_TRUE(answer.closed);
    EXPECT_TRUE(answer.bytes.isEmpty());
    // Also when its line end comes with it.
    answer = exchange(receiver.port(), {overlong + " HTTP/1.1\r\n\r\n"});
    EXPECT_TRUE(answer.closed);
    EXPECT_TRUE(answer.bytes.isEmpty());
    EXPECT_TRUE(received.isEmpty());
    // A line of exactly the limit is still read.
    const QByteArray atLimit = "GET /callback?code=abc&state=xyz&pad=";
    answer = exchange(receiver.port(), {atLimit + QByteArray(8192 - atLimit.size(), 'p') + "\r\n"});
    EXPECT_TRUE(answer.bytes.startsWith("HTTP/1.1 200"));
    ASSERT_TRUE(receiver.listen(firstPort, lastPort, QStringLiteral("/callback"), QStringLiteral("xyz")));
    answer = exchange(receiver.port(), {"GET /callback?code=abc&state=xyz"}, 2000);
    EXPECT_TRUE(answer.closed);
    EXPECT_TRUE(answer.bytes.isEmpty());
    EXPECT_EQ(received.size(), 1);
    EXPECT_NE(receiver.port(), 0);
}

TEST(LoopbackReceiver, ListensOnTheLoopbackAddressAlone)
{
    const auto [firstPort, lastPort] = rangeOf(5);
    LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listen(firstPort, lastPort, QStringLiteral("/callback"), QStringLiteral("xyz")));
    // Another loopback address, and this machine's addresses on its networks, reach a listener
    // bound to every interface, never one bound to 127.0.0.1.
    QList<QHostAddress> others{QHostAddress(QStringLiteral("127.0.0.2"))};
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            others.append(address);
    }
    for (const QHostAddress& address : others) {
        SCOPED_TRACE(address.toString().toStdString());
        QTcpSocket socket;
        socket.connectToHost(address, static_cast<quint16>(receiver.port()));
        EXPECT_FALSE(socket.waitForConnected(2000));
    }
}

TEST(LoopbackReceiver, TheRedirectEndsTheAttemptForEveryConnection)
{
    const auto [firstPort, lastPort] = rangeOf(6);
    LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listen(firstPort, lastPort, QStringLiteral("/callback"), QStringLiteral("xyz")));
    const int port = receiver.port();
    QSignalSpy received(&receiver, &LoopbackReceiver::callbackReceived);
    // A connection opened before the real redirect, which sends its own afterwards.
    QTcpSocket early;
    early.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    ASSERT_TRUE(early.waitForConnected(3000));
    QTest::qWait(50);
    EXPECT_TRUE(exchange(port, {requestLine("/callback?code=abc&state=xyz")}).bytes.startsWith("HTTP/1.1 200"));
    ASSERT_EQ(received.size(), 1);
    early.write(requestLine("/callback?code=second&state=xyz"));
    early.flush();
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    while (early.state() != QAbstractSocket::UnconnectedState && clock.elapsed() < 3000) {
        QTest::qWait(10);
        answer += early.readAll();
    }
    EXPECT_EQ(early.state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(answer.isEmpty()) << answer.constData();
    EXPECT_EQ(received.size(), 1);
    // Nothing listens any more.
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    EXPECT_FALSE(late.waitForConnected(2000));

    // The next attempt answers its own redirect.
    ASSERT_TRUE(receiver.listen(firstPort, lastPort, QStringLiteral("/callback"), QStringLiteral("next")));
    EXPECT_TRUE(
        exchange(receiver.port(), {requestLine("/callback?code=abc&state=next")}).bytes.startsWith("HTTP/1.1 200"));
    EXPECT_EQ(received.size(), 2);
}

TEST(LoopbackReceiver, AHandlerThatWaitsSeesNoSecondRedirect)
{
    const auto [firstPort, lastPort] = rangeOf(7);
    LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listen(firstPort, lastPort, QStringLiteral("/callback"), QStringLiteral("xyz")));
    QTcpSocket early;
    early.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(receiver.port()));
    ASSERT_TRUE(early.waitForConnected(3000));
    QTest::qWait(50);
    // The first handler runs the event loop (as a store access does) while the other
    // connection brings a redirect of its own.
    int received = 0;
    QObject::connect(&receiver, &LoopbackReceiver::callbackReceived, [&] {
        if (++received > 1)
            return;
        early.write(requestLine("/callback?code=second&state=xyz"));
        early.flush();
        QTest::qWait(300);
    });
    EXPECT_TRUE(exchange(receiver.port(), {requestLine("/callback?code=abc&state=xyz")}).bytes.startsWith("HTTP/1.1 200"));
    EXPECT_EQ(received, 1);
}

TEST(LoopbackReceiver, EscapesItsPageTexts)
{
    CallbackPageTexts texts;
    texts.successTitle = QStringLiteral("<script>alert(1)</script>");
    texts.successMessage = QStringLiteral("Tom & \"Jerry\" %1");
    texts.lang = QStringLiteral("ja\"><x");
    const QByteArray page = LoopbackReceiver::callbackPage(texts, true);
    EXPECT_TRUE(page.contains("<title>&lt;script&gt;alert(1)&lt;/script&gt;</title>"));
    EXPECT_TRUE(page.contains("<h2>&lt;script&gt;alert(1)&lt;/script&gt;</h2>"));
    EXPECT_TRUE(page.contains("<p>Tom &amp; &quot;Jerry&quot; %1</p>"));
    EXPECT_TRUE(page.startsWith("<!doctype html><html lang=\"ja&quot;&gt;&lt;x\">"));
    EXPECT_FALSE(page.contains("<script>"));
}

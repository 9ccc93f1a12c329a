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

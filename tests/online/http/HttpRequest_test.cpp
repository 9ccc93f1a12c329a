#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "online/http/HttpRequest.h"
#include "support/CaptureLog.h"
#include "support/HostileHttpServer.h"
#include "support/ResidentMemory.h"

namespace Http = Vexalo::Orvena::Viza::Http;
using Answer = HostileHttpServer::Answer;
using std::chrono::milliseconds;

namespace {

// Small bounds, so that every hostile answer is given up within a second or two.
class HttpRequestTest : public ::testing::Test
{
protected:
    HttpRequestTest()
    {
        Http::setLimits(Http::Kind::Json, {64 * 1024, milliseconds(2000), milliseconds(1000), 0});
        Http::setLimits(Http::Kind::Text, {256 * 1024, milliseconds(2000), milliseconds(1000), 0});
        Http::setLimits(Http::Kind::Stream, {512 * 1024, milliseconds(2000), milliseconds(1000), 0});
        Http::setLimits(Http::Kind::Package, {1 << 20, milliseconds(2000), milliseconds(1000), 256 * 1024});
    }
    ~HttpRequestTest() override
    {
        Http::resetLimits();
        Http::setRedirectHosts({});
    }

    // Runs the request to its end; false where it did not end in time.
    static bool finish(QSignalSpy& finished, int ms = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (finished.isEmpty() && clock.elapsed() < ms)
            QTest::qWait(5);
        return !finished.isEmpty();
    }

    QNetworkAccessManager network;
};

struct Outcome
{
    Http::Failure failure = Http::Failure::None;
    QString error;
    QString key;
    int status = 0;
    QByteArray body;
    qint64 received = 0;
    qint64 elapsed = 0;
    qint64 grewBy = 0;
    bool ended = false;
};

Outcome run(QNetworkAccessManager& network, const QUrl& url, Http::Request::Options options)
{
    Outcome out;
    const long long before = viza_test::residentBytes();
    long long most = before;
    QElapsedTimer clock;
    clock.start();
    Http::Request* request = Http::Request::get(&network, QNetworkRequest(url), options);
    QObject::connect(request, &Http::Request::receivedData, request,
                     [&](const QByteArray&) { most = std::max(most, viza_test::residentBytes()); });
    QObject::connect(request, &Http::Request::finished, request, [&, request] {
        out.ended = true;
        out.failure = request->failure();
        out.error = request->errorString();
        out.key = request->errorKey();
        out.status = request->status();
        out.body = request->body();
        out.received = request->received();
    });
    while (!out.ended && clock.elapsed() < 60000)
        QTest::qWait(5);
    out.elapsed = clock.elapsed();
    out.grewBy = std::max(most, viza_test::residentBytes()) - before;
    return out;
}

} // namespace

TEST_F(HttpRequestTest, EveryHostileAnswerFailsWithinItsBoundsForEveryKind)
{
    struct Case
    {
        const char* what;
        Answer answer;
        Http::Failure failure;
        const char* error;
    } cases[] = {
        {"a body without end", Answer::Flood, Http::Failure::TooLarge, "larger than the limit of"},
        {"a byte every 200 ms", Answer::Drip, Http::Failure::Deadline, "not done within its deadline of"},
        {"a length of 50 GB", Answer::DeclaresHuge, Http::Failure::TooLarge, "declares 50000000000 bytes"},
        {"a length shorter than the body", Answer::DeclaresLess, Http::Failure::None, ""},
        {"a length longer than the body", Answer::DeclaresMoreThenCloses, Http::Failure::Unreachable, ""},
        {"a redirect to itself", Answer::RedirectLoop, Http::Failure::TooManyRedirects, ""},
        {"a redirect to another host", Answer::RedirectElsewhere, Http::Failure::RedirectRefused,
         "to http://127.0.0.2:"},
        {"headers, then silence", Answer::HeadersThenSilence, Http::Failure::Stalled, "nothing came for 1000 ms"},
        {"no answer at all", Answer::Silence, Http::Failure::Stalled, "nothing came for 1000 ms"},
        {"a 500 without end", Answer::ErrorFlood, Http::Failure::TooLarge, "larger than the limit of"},
    };
    for (const Http::Kind kind : {Http::Kind::Json, Http::Kind::Text, Http::Kind::Stream, Http::Kind::Package}) {
        const Http::Limits bounds = Http::limits(kind);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", kind " << int(kind));
            HostileHttpServer server(c.answer);
            ASSERT_TRUE(server.isListening());
            CaptureLog log;
            Http::Request::Options options;
            options.kind = kind;
            const Outcome out = run(network, server.url("/answer"), options);
            ASSERT_TRUE(out.ended);
            if (c.answer == Answer::RedirectLoop) {
                // Qt ends some loops itself, on the status of the last interim answer; it sends
                // a request again, up to twice, where the server closed a connection it meant to
                // reuse, which a loaded machine meets more often.
                EXPECT_TRUE(out.failure == c.failure || out.failure == Http::Failure::Status)
                    << out.error.toStdString();
                EXPECT_LE(server.requests(), 3 * (Http::maxRedirects + 1));
            } else {
                EXPECT_EQ(out.failure, c.failure) << out.error.toStdString();
                EXPECT_TRUE(out.error.contains(QLatin1String(c.error))) << out.error.toStdString();
            }
            EXPECT_LE(out.received, bounds.maxBytes);
            if (c.failure != Http::Failure::None) {
                EXPECT_TRUE(out.body.isEmpty()) << "nothing of a failed answer is handed on";
            }
            // The deadline, its growth for a package's size and a loaded machine's slack.
            EXPECT_LT(out.elapsed, 15000);
            EXPECT_LT(out.grewBy, qint64(64) << 20) << "the process grew while the body came in";
            if (c.answer == Answer::ErrorFlood) {
                EXPECT_EQ(out.status, 500);
            }
        }
    }
}

TEST_F(HttpRequestTest, AGzipBombIsTakenAsTheBytesThatCameNeverInflated)
{
    HostileHttpServer server(Answer::GzipBomb);
    const qint64 compressed = HostileHttpServer::gzipBomb().size();
    for (const Http::Kind kind : {Http::Kind::Json, Http::Kind::Text, Http::Kind::Stream, Http::Kind::Package}) {
        SCOPED_TRACE(int(kind));
        Http::Request::Options options;
        options.kind = kind;
        options.maxBytes = 64 * 1024;
        const Outcome refused = run(network, server.url("/bomb"), options);
        EXPECT_EQ(refused.failure, Http::Failure::TooLarge) << refused.error.toStdString();
        EXPECT_TRUE(refused.error.contains(QStringLiteral("declares %1 bytes").arg(compressed)));
        options.maxBytes = 8 << 20;
        const Outcome taken = run(network, server.url("/bomb"), options);
        EXPECT_EQ(taken.failure, Http::Failure::None) << taken.error.toStdString();
        EXPECT_EQ(taken.received, compressed);
        EXPECT_LT(taken.grewBy, qint64(64) << 20);
    }
}

TEST_F(HttpRequestTest, ABodyOfExactlyTheLimitIsTakenAndOneByteMoreIsRefused)
{
    struct Case
    {
        Answer answer;
        qint64 size;
        Http::Failure failure;
        const char* error;
    } cases[] = {
        {Answer::Exact, 64 * 1024, Http::Failure::None, ""},
        {Answer::Exact, 64 * 1024 + 1, Http::Failure::TooLarge, "declares 65537 bytes, over the limit of 65536 bytes"},
        {Answer::ExactUndeclared, 64 * 1024, Http::Failure::None, ""},
        {Answer::ExactUndeclared, 64 * 1024 + 1, Http::Failure::TooLarge, "larger than the limit of 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << (c.answer == Answer::Exact ? " declared" : " undeclared"));
        HostileHttpServer server(c.answer);
        server.size = c.size;
        const Outcome out = run(network, server.url("/x"), {});
        EXPECT_EQ(out.failure, c.failure) << out.error.toStdString();
        EXPECT_TRUE(out.error.contains(QLatin1String(c.error))) << out.error.toStdString();
        if (c.failure == Http::Failure::None) {
            EXPECT_EQ(out.body.size(), c.size);
        }
    }
}

TEST_F(HttpRequestTest, ALargePackageOnASlowLineIsAllowedTheTimeItsSizeNeeds)
{
    // 64 KiB at 4 KiB a 100 ms takes about 1.6 s: past the base deadline of 600 ms, well within
    // the 8.6 s that its size gives it at 8 KiB a second.
    HostileHttpServer server(Answer::SlowExact);
    server.size = 64 * 1024;
    server.dripBytes = 4096;
    server.dripEveryMs = 100;
    Http::Request::Options package;
    package.kind = Http::Kind::Package;
    Http::setLimits(Http::Kind::Package, {4 << 20, milliseconds(600), milliseconds(5000), 8 * 1024});
    const Outcome sized = run(network, server.url("/slow.zip"), package);
    EXPECT_EQ(sized.failure, Http::Failure::None) << sized.error.toStdString();
    EXPECT_EQ(sized.body.size(), server.size);
    EXPECT_GT(sized.elapsed, 600) << "the base deadline alone would have ended it";

    Http::setLimits(Http::Kind::Package, {4 << 20, milliseconds(600), milliseconds(5000), 0});
    const Outcome fixed = run(network, server.url("/slow.zip"), package);
    EXPECT_EQ(fixed.failure, Http::Failure::Deadline) << fixed.error.toStdString();
    EXPECT_TRUE(fixed.error.contains("deadline of 600 ms")) << fixed.error.toStdString();
}

TEST_F(HttpRequestTest, RedirectsStayOnTheirHostUnlessAHostIsNamed)
{
    HostileHttpServer here(Answer::RedirectHere);
    here.size = 10;
    const Outcome same = run(network, here.url("/a"), {});
    EXPECT_EQ(same.failure, Http::Failure::None) << same.error.toStdString();
    EXPECT_EQ(same.body, QByteArray(10, '{'));

    HostileHttpServer other(Answer::Exact, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(other.isListening());
    other.size = 3;
    HostileHttpServer away(Answer::RedirectElsewhere);
    away.redirectPort = other.port();
    CaptureLog log;
    const Outcome refused = run(network, away.url("/b"), {});
    EXPECT_EQ(refused.failure, Http::Failure::RedirectRefused);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("to http://127.0.0.2:%1/b").arg(other.port())))
        << refused.error.toStdString();
    EXPECT_EQ(other.requests(), 0) << "the other host was never asked";

    Http::Request::Options named;
    named.redirectHosts = {QStringLiteral("127.0.0.2")};
    const Outcome followed = run(network, away.url("/b"), named);
    EXPECT_EQ(followed.failure, Http::Failure::None) << followed.error.toStdString();
    EXPECT_EQ(followed.body, QByteArray(3, '{'));
    Http::setRedirectHosts({QStringLiteral("127.0.0.2")});
    const Outcome settings = run(network, away.url("/b"), {});
    EXPECT_EQ(settings.failure, Http::Failure::None) << settings.error.toStdString();
    EXPECT_EQ(other.requests(), 2);
}

TEST_F(HttpRequestTest, ARequestThatCarriesACredentialIsRedirectedOnlyWithinItsOrigin)
{
    HostileHttpServer here(Answer::RedirectHere);
    here.size = 4;
    Http::Request::Options credential;
    credential.sameOrigin = true;
    const Outcome same = run(network, here.url("/a"), credential);
    EXPECT_EQ(same.failure, Http::Failure::None) << same.error.toStdString();

    // Another port of the same host is another server: a plain request may go there, one with
    // a credential not, whatever hosts are named.
    HostileHttpServer other(Answer::Exact);
    other.size = 3;
    HostileHttpServer away(Answer::RedirectElsewhere);
    away.redirectHost = QStringLiteral("127.0.0.1");
    away.redirectPort = other.port();
    const Outcome plain = run(network, away.url("/b"), {});
    EXPECT_EQ(plain.failure, Http::Failure::None) << plain.error.toStdString();
    Http::setRedirectHosts({QStringLiteral("127.0.0.1")});
    credential.redirectHosts = {QStringLiteral("127.0.0.1")};
    const Outcome refused = run(network, away.url("/b"), credential);
    EXPECT_EQ(refused.failure, Http::Failure::RedirectRefused) << refused.error.toStdString();
    EXPECT_EQ(other.requests(), 1) << "only the plain request reached the other server";
}

TEST_F(HttpRequestTest, AFailureIsNamedByTheNetworkLibrarysKeyOrTheNearestOne)
{
    struct Case
    {
        Answer answer;
        QByteArray statusLine;
        const char* key;
    } cases[] = {
        {Answer::Exact, "200 OK", ""},
        {Answer::Exact, "404 Not Found", "ContentNotFoundError"},
        {Answer::Exact, "500 Internal Server Error", "InternalServerError"},
        {Answer::Flood, {}, "UnknownContentError"},
        {Answer::HeadersThenSilence, {}, "TimeoutError"},
        {Answer::RedirectElsewhere, {}, "InsecureRedirectError"},
        {Answer::DeclaresMoreThenCloses, {}, "RemoteHostClosedError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        HostileHttpServer server(c.answer);
        server.statusLine = c.statusLine;
        const Outcome out = run(network, server.url("/"), {});
        EXPECT_EQ(out.key, QLatin1String(c.key)) << out.error.toStdString();
    }
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 nobody = closed.serverPort();
    closed.close();
    EXPECT_EQ(run(network, QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(nobody)), {}).key, "ConnectionRefusedError");
}

TEST_F(HttpRequestTest, AStreamIsHandedOutInPiecesAndNotKept)
{
    HostileHttpServer server(Answer::Exact);
    server.size = 300 * 1024;
    Http::Request::Options options;
    options.kind = Http::Kind::Stream;
    options.keepBody = false;
    qint64 pieces = 0;
    qint64 bytes = 0;
    Http::Request* request = Http::Request::get(&network, QNetworkRequest(server.url("/s")), options);
    QSignalSpy finished(request, &Http::Request::finished);
    QObject::connect(request, &Http::Request::receivedData, request, [&](const QByteArray& piece) {
        ++pieces;
        bytes += piece.size();
    });
    bool kept = true;
    QObject::connect(request, &Http::Request::finished, request, [&, request] { kept = !request->body().isEmpty(); });
    ASSERT_TRUE(finish(finished));
    EXPECT_EQ(bytes, server.size);
    EXPECT_FALSE(kept);
}

TEST_F(HttpRequestTest, ErrorsNameTheirCauseAndTheStatus)
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 nobody = closed.serverPort();
    closed.close();
    const Outcome refused = run(network, QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(nobody)), {});
    EXPECT_EQ(refused.failure, Http::Failure::Unreachable);

    const Outcome unknown = run(network, QUrl(QStringLiteral("http://no-such-host.invalid/")), {});
    EXPECT_EQ(unknown.failure, Http::Failure::HostNotFound) << unknown.error.toStdString();

    // An error answer keeps its (bounded) body: servers say there what went wrong.
    struct Case
    {
        QByteArray line;
        int status;
    } cases[] = {{"500 Internal Server Error", 500},
                 {"401 Unauthorized", 401},
                 {"404 Not Found", 404},
                 {"400 Bad Request", 400}};
    for (const Case& c : cases) {
        HostileHttpServer server(Answer::Exact);
        server.statusLine = c.line;
        server.size = 5;
        const Outcome out = run(network, server.url("/"), {});
        EXPECT_EQ(out.failure, Http::Failure::Status);
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.error, QStringLiteral("HTTP ") + QString::fromLatin1(c.line));
        EXPECT_EQ(out.body, QByteArray(5, '{'));
    }
}

TEST_F(HttpRequestTest, WithoutANetworkManagerTheRequestFailsLater)
{
    Http::Request* request = Http::Request::get(nullptr, QNetworkRequest(QUrl("http://127.0.0.1/")), {});
    QSignalSpy finished(request, &Http::Request::finished);
    EXPECT_TRUE(finished.isEmpty()) << "a caller connects before it hears";
    ASSERT_TRUE(finish(finished));
}

TEST_F(HttpRequestTest, AbortingEndsItOnceAndDeletesIt)
{
    HostileHttpServer server(Answer::Silence);
    QPointer<Http::Request> request = Http::Request::get(&network, QNetworkRequest(server.url("/")), {});
    QSignalSpy finished(request.data(), &Http::Request::finished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 1; }, 20000));
    request->abort();
    request->abort();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(request->failure(), Http::Failure::Aborted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return request.isNull(); }, 20000));
}

TEST(HttpLogText, ABodyIsLoggedAsAShortPrefixAndAUrlWithoutItsQuery)
{
    EXPECT_EQ(Http::logText("short"), "short");
    const QString cut = Http::logText(QByteArray(100000, 'a'), 10);
    EXPECT_EQ(cut, QString(10, 'a') + QStringLiteral("… (100000 bytes)"));
    EXPECT_EQ(Http::logUrl(QUrl("https://user:key@host/path?token=secret#f")), "https://host/path");
}

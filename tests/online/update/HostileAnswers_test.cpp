#include <functional>

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "online/account/AccountApiClient.h"
#include "online/account/AccountServices.h"
#include "online/http/HttpRequest.h"
#include "online/market/OrvenaApiAdapter.h"
#include "online/update/UpdateChecker.h"
#include "support/CaptureLog.h"
#include "support/HostileHttpServer.h"
#include "support/ResidentMemory.h"

// Named apart: the test files of this program are compiled as one.
namespace hostile_answers {

namespace Http = Vexalo::Orvena::Viza::Http;
using Answer = HostileHttpServer::Answer;
using std::chrono::milliseconds;

// What one caller made of one answer: the text it reported the failure with (empty where the
// answer was taken), and how long and how much memory it took.
struct Outcome
{
    bool ended = false;
    bool taken = false;
    QString error;
    bool networkError = false;
    qint64 elapsed = 0;
    long long grewBy = 0;
};

// Asks SERVER the way one of the program's callers asks its service, and waits for its answer.
using Caller = std::function<Outcome(QNetworkAccessManager&, const HostileHttpServer&, const CaptureLog&)>;

// Runs the event loop until DONE, sampling the process's memory; false past the limit.
bool waitSampling(const std::function<bool()>& done, long long& most, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QTest::qWait(5);
        most = std::max(most, viza_test::residentBytes());
    }
    return done();
}

Outcome versionCheck(QNetworkAccessManager& network, const HostileHttpServer& server, const CaptureLog& log)
{
    using namespace Vexalo::Orvena::VersionChecker;
    const VersionService saved = versionService();
    versionService().productionUrl = server.url({}).toString();
    UpdateChecker checker;
    QSignalSpy received(&checker, &UpdateChecker::infoReceived);
    Outcome out;
    long long most = viza_test::residentBytes();
    const long long before = most;
    QElapsedTimer clock;
    clock.start();
    checker.requestInfo(&network);
    const auto failed = [&log] { return log.has(QtWarningMsg, "Failed to check version!"); };
    out.ended = waitSampling([&] { return !received.isEmpty() || failed(); }, most);
    out.elapsed = clock.elapsed();
    out.grewBy = most - before;
    out.taken = !received.isEmpty();
    if (failed()) {
        // What it logged says why.
        for (const std::string& line : log.texts())
            out.error += QString::fromStdString(line) + QLatin1Char('\n');
    }
    versionService() = saved;
    return out;
}

Outcome accountApi(QNetworkAccessManager& network, const HostileHttpServer& server, const CaptureLog&)
{
    using namespace Vexalo::Orvena::Viza;
    const AccountServices saved = accountServices();
    accountServices().accountApi.production = server.url({}).toString();
    Account::AccountApiClient client(&network, false);
    QSignalSpy received(&client, &Account::AccountApiClient::accountReceived);
    QSignalSpy failed(&client, &Account::AccountApiClient::accountFailed);
    Outcome out;
    long long most = viza_test::residentBytes();
    const long long before = most;
    QElapsedTimer clock;
    clock.start();
    client.fetchAccount(QStringLiteral("access-token"));
    out.ended = waitSampling([&] { return !received.isEmpty() || !failed.isEmpty(); }, most);
    out.elapsed = clock.elapsed();
    out.grewBy = most - before;
    out.taken = !received.isEmpty();
    if (!failed.isEmpty()) {
        out.error = failed.at(0).at(0).toString();
        out.networkError = failed.at(0).at(1).toBool();
    }
    accountServices() = saved;
    return out;
}

Outcome marketSearch(QNetworkAccessManager& network, const HostileHttpServer& server, const CaptureLog&)
{
    using namespace Vexalo::Orvena::OrvenaApi;
    QSettings().setValue("services/market", server.url({}).toString());
    Adapter adapter(&network);
    QSignalSpy received(&adapter, &Adapter::responseReceived);
    QSignalSpy failed(&adapter, &Adapter::errorOccurred);
    Outcome out;
    long long most = viza_test::residentBytes();
    const long long before = most;
    QElapsedTimer clock;
    clock.start();
    SearchParameters search;
    search.keyword = QStringLiteral("k");
    EXPECT_TRUE(adapter.requestSearch(search));
    out.ended = waitSampling([&] { return !received.isEmpty() || !failed.isEmpty(); }, most);
    out.elapsed = clock.elapsed();
    out.grewBy = most - before;
    out.taken = !received.isEmpty();
    if (!failed.isEmpty())
        out.error = failed.at(0).at(0).toString();
    QSettings().remove("services/market");
    return out;
}

// The JSON answers' shipped byte limit, with times short enough for a test.
class HostileAnswers : public ::testing::Test
{
protected:
    HostileAnswers()
    {
        Http::Limits json = Http::limits(Http::Kind::Json);
        json.deadline = milliseconds(3000);
        json.inactivity = milliseconds(1000);
        Http::setLimits(Http::Kind::Json, json);
    }
    ~HostileAnswers() override { Http::resetLimits(); }

    QNetworkAccessManager network;
};

TEST_F(HostileAnswers, TheVersionCheckTheAccountAndTheMarketGiveUpEachWithinItsBound)
{
    const qint64 limit = Http::limits(Http::Kind::Json).maxBytes;
    const QString tooLarge = QStringLiteral("larger than the limit of %1 bytes").arg(limit);
    // Each caller's own words: the version check logs the request's reason, the account API
    // reports it, the market names the error by its key.
    struct Expected
    {
        QStringList error; // any of these; empty: the answer is taken
        bool networkError = false;
    };
    struct Case
    {
        const char* what;
        Answer answer;
        Expected version;
        Expected account;
        Expected market;
    };
    const QString redirected = QStringLiteral("was refused");
    const QStringList silent = {QStringLiteral("nothing came for"), QStringLiteral("not done within its deadline")};
    const Expected taken{};
    const Case cases[] = {
        {"a body without end",
         Answer::Flood,
         {{tooLarge}, false},
         {{tooLarge}, false},
         {{"UnknownContentError"}, false}},
        {"a byte every 200 ms",
         Answer::Drip,
         {{"not done within its deadline of 3000 ms"}, false},
         {{"not done within its deadline of 3000 ms"}, true},
         {{"TimeoutError"}, false}},
        {"a length of 50 GB",
         Answer::DeclaresHuge,
         {{"declares 50000000000 bytes"}, false},
         {{"declares 50000000000 bytes"}, false},
         {{"UnknownContentError"}, false}},
        // The body is read as long as it was declared, and the rest left unread.
        {"a length shorter than the body", Answer::DeclaresLess, taken, taken, taken},
        {"a length longer than the body",
         Answer::DeclaresMoreThenCloses,
         {{"closed"}, false},
         {{"closed"}, true},
         {{"RemoteHostClosedError"}, false}},
        // Taken as the bytes that came (a megabyte), never inflated to its gigabyte.
        {"a gzip bomb", Answer::GzipBomb, taken, taken, taken},
        // Qt ends some loops itself, on the status of the last interim answer.
        {"a redirect to itself",
         Answer::RedirectLoop,
         {{"redirects", "is no answer"}, false},
         {{"redirects", "is no answer"}, false},
         {{"TooManyRedirectsError", "UnknownContentError"}, false}},
        {"a redirect to another host",
         Answer::RedirectElsewhere,
         {{redirected}, false},
         {{redirected}, false},
         {{"InsecureRedirectError"}, false}},
        {"headers, then silence",
         Answer::HeadersThenSilence,
         {silent, false},
         {silent, true},
         {{"TimeoutError"}, false}},
        {"no answer at all", Answer::Silence, {silent, false}, {silent, true}, {{"TimeoutError"}, false}},
        // A failing server: the account stands in from its store.
        {"a 500 without end",
         Answer::ErrorFlood,
         {{tooLarge}, false},
         {{tooLarge}, true},
         {{"UnknownContentError"}, false}},
    };
    const struct
    {
        const char* name;
        Caller ask;
        Expected Case::*expected;
    } callers[] = {
        {"the version check", versionCheck, &Case::version},
        {"the account API", accountApi, &Case::account},
        {"the market", marketSearch, &Case::market},
    };
    // Made once, before any request waits for it.
    HostileHttpServer::gzipBomb();
    for (const auto& caller : callers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << caller.name << ", " << c.what);
            HostileHttpServer server(c.answer);
            ASSERT_TRUE(server.isListening());
            const Expected& expected = c.*caller.expected;
            CaptureLog log;
            const Outcome out = caller.ask(network, server, log);
            ASSERT_TRUE(out.ended);
            EXPECT_EQ(out.taken, expected.error.isEmpty()) << out.error.toStdString();
            const bool named = std::any_of(expected.error.begin(), expected.error.end(),
                                           [&](const QString& text) { return out.error.contains(text); });
            EXPECT_TRUE(expected.error.isEmpty() || named) << out.error.toStdString();
            EXPECT_EQ(out.networkError, expected.networkError) << out.error.toStdString();
            // The deadline and a loaded machine's slack.
            EXPECT_LT(out.elapsed, 15000);
            EXPECT_LT(out.grewBy, 64LL << 20) << "the process grew while the answer came in";
            // Every answer is cut to a prefix before it reaches the log (200 bytes, each escaped
            // in at most six characters).
            for (const std::string& line : log.texts()) {
                EXPECT_LT(line.size(), 1500u) << line.substr(0, 200);
            }
            if (c.answer == Answer::RedirectElsewhere && caller.expected != &Case::market) {
                EXPECT_TRUE(out.error.contains(QStringLiteral("to http://127.0.0.2:%1/").arg(server.port())))
                    << out.error.toStdString();
            }
        }
    }
}

TEST_F(HostileAnswers, ARefusedRedirectOfTheVersionCheckIsLoggedAndNoOtherHostIsAsked)
{
    HostileHttpServer other(Answer::Exact, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(other.isListening());
    other.size = 2;
    HostileHttpServer server(Answer::RedirectElsewhere);
    server.redirectPort = other.port();
    CaptureLog log;
    const Outcome refused = versionCheck(network, server, log);
    ASSERT_TRUE(refused.ended);
    EXPECT_FALSE(refused.taken);
    EXPECT_TRUE(log.has(QtWarningMsg, QStringLiteral("a redirect from %1 to http://127.0.0.2:%2/info was refused")
                                          .arg(server.url("/info").toString())
                                          .arg(other.port())
                                          .toStdString()))
        << refused.error.toStdString();
    EXPECT_EQ(other.requests(), 0);

    // A host the settings name is followed to.
    Http::setRedirectHosts({QStringLiteral("127.0.0.2")});
    CaptureLog again;
    const Outcome followed = versionCheck(network, server, again);
    Http::setRedirectHosts({});
    EXPECT_TRUE(followed.taken) << followed.error.toStdString();
    EXPECT_EQ(other.requests(), 1);
}

} // namespace hostile_answers

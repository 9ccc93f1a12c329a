#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "online/NetworkSeams.h"
#include "online/ServicesStub.h"
#include "online/account/NativeAuthFlow.h"

using namespace Vexalo::Orvena::Oidc;

namespace {

// Each test binds loopback ports of its own range (the tests run in parallel processes),
// below the ephemeral ports that outgoing connections take.
int firstPort = 0;
int lastPort = 0;

void usePorts(int test)
{
    firstPort = 23400 + 10 * test;
    lastPort = firstPort + 9;
}

OidcConfig config(const QString& issuer)
{
    OidcConfig c;
    c.issuer = issuer;
    c.clientId = QStringLiteral("orvena-live-app");
    c.scope = QStringLiteral("openid app-api-gateway offline_access");
    c.portRangeStart = firstPort;
    c.portRangeEnd = lastPort;
    return c;
}

struct Outcome
{
    bool succeeded = false;
    OidcError error = OidcError::None;
    QString detail;
    TokenSet tokens;
};

// Watches a flow from before an attempt starts until one of its signals ends it.
struct FlowWatch
{
    explicit FlowWatch(NativeAuthFlow& flow)
        : ok(&flow, &NativeAuthFlow::succeeded)
        , failed(&flow, &NativeAuthFlow::failed)
    {
    }

    Outcome wait(int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (ok.isEmpty() && failed.isEmpty() && clock.elapsed() < ms)
            QTest::qWait(10);
        Outcome outcome;
        if (!ok.isEmpty()) {
            outcome.succeeded = true;
            outcome.tokens = ok.takeFirst().at(0).value<TokenSet>();
        } else if (!failed.isEmpty()) {
            const QList<QVariant> args = failed.takeFirst();
            outcome.error = args.at(0).value<OidcError>();
            outcome.detail = args.at(1).toString();
        }
        return outcome;
    }

    QSignalSpy ok;
    QSignalSpy failed;
};

} // namespace

TEST(NativeAuthFlow, SignsInWithPkceStateAndNonce)
{
    usePorts(0);
    ServicesStub stub;
    FakeBrowser browser;
    QNetworkAccessManager network;
    NativeAuthFlow flow(&network, config(stub.url()));
    FlowWatch watch(flow);
    flow.signIn();
    const Outcome outcome = watch.wait();
    ASSERT_TRUE(outcome.succeeded) << outcome.detail.toStdString();
    EXPECT_FALSE(outcome.tokens.accessToken.isEmpty());
    EXPECT_FALSE(outcome.tokens.refreshToken.isEmpty());
    EXPECT_GT(outcome.tokens.issuedAt, 0);
    EXPECT_TRUE(outcome.tokens.receivedAt.isValid());
    EXPECT_FALSE(flow.isBusy());
    EXPECT_EQ(flow.receiver().port(), 0);

    ASSERT_EQ(browser.opened.size(), 1);
    const QUrlQuery query(browser.opened.at(0));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("state")).size(), 22);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("nonce")).size(), 22);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
    EXPECT_TRUE(browser.lastPage.contains("<title>Signed in</title>"));
    const QString form = stub.requestsTo(QStringLiteral("/connect/token")).at(0).toObject().value(QStringLiteral("form")).toString();
    const QUrlQuery sent(form);
    const QString verifier = sent.queryItemValue(QStringLiteral("code_verifier"));
    EXPECT_EQ(verifier.size(), 43);
    EXPECT_EQ(NativeAuthFlow::codeChallenge(verifier), query.queryItemValue(QStringLiteral("code_challenge")));
}

TEST(NativeAuthFlow, KnownChallengeOfAVerifier)
{
    usePorts(1);
    // The example pair of the PKCE standard.
    EXPECT_EQ(NativeAuthFlow::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    EXPECT_EQ(NativeAuthFlow::randomToken(32).size(), 43);
    EXPECT_NE(NativeAuthFlow::randomToken(16), NativeAuthFlow::randomToken(16));
}

TEST(NativeAuthFlow, AVerifierAlteredOnTheWayIsRejectedByTheServer)
{
    usePorts(2);
    ServicesStub stub;
    FakeBrowser browser;
    SeamNetworkManager network;
    network.rewriteBody = [](const QUrl&, QByteArray body) {
        const qsizetype at = body.indexOf("code_verifier=");
        if (at >= 0)
            body[at + 14] = body[at + 14] == 'A' ? 'B' : 'A';
        return body;
    };
    NativeAuthFlow flow(&network, config(stub.url()));
    FlowWatch watch(flow);
    flow.signIn();
    const Outcome outcome = watch.wait();
    EXPECT_EQ(outcome.error, OidcError::AuthServerRejected);
    EXPECT_EQ(outcome.detail, QStringLiteral("invalid_grant: PKCE verification failed"));
}

TEST(NativeAuthFlow, RefusesWhatItCannotStart)
{
    usePorts(3);
    ServicesStub stub;
    FakeBrowser browser;
    QNetworkAccessManager network;
    {
        OidcConfig noScope = config(stub.url());
        noScope.scope.clear();
        NativeAuthFlow flow(&network, noScope);
        QSignalSpy failed(&flow, &NativeAuthFlow::failed);
        flow.signIn();
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed.at(0).at(0).value<OidcError>(), OidcError::ConfigInvalid);
        EXPECT_EQ(failed.at(0).at(1).toString(), QStringLiteral("scope is not set"));
        EXPECT_TRUE(browser.opened.isEmpty());
    }
    {
        std::vector<std::unique_ptr<QTcpServer>> taken;
        for (int port = firstPort; port <= lastPort; ++port) {
            taken.push_back(std::make_unique<QTcpServer>());
            ASSERT_TRUE(taken.back()->listen(QHostAddress::LocalHost, port));
        }
        NativeAuthFlow flow(&network, config(stub.url()));
        FlowWatch watch(flow);
        QSignalSpy failed(&flow, &NativeAuthFlow::failed);
        flow.signIn();
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed.at(0).at(0).value<OidcError>(), OidcError::PortUnavailable);
        EXPECT_EQ(failed.at(0).at(1).toString(), QStringLiteral("no free loopback port in %1-%2").arg(firstPort).arg(lastPort));
    }
    {
        NativeAuthFlow flow(&network, config(stub.url()));
        FlowWatch watch(flow);
        QSignalSpy failed(&flow, &NativeAuthFlow::failed);
        flow.refresh(QString());
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed.at(0).at(0).value<OidcError>(), OidcError::NoRefreshToken);
        EXPECT_EQ(failed.at(0).at(1).toString(), QStringLiteral("no refresh_token"));
    }
}

TEST(NativeAuthFlow, ABrowserThatDoesNotOpenLeavesThePageToOpenByHand)
{
    usePorts(11);
    ServicesStub stub;
    FakeBrowser browser;
    browser.works = false;
    QNetworkAccessManager network;
    NativeAuthFlow flow(&network, config(stub.url()));
    FlowWatch watch(flow);
    QSignalSpy notOpened(&flow, &NativeAuthFlow::browserLaunchFailed);
    QSignalSpy urls(&flow, &NativeAuthFlow::signInUrlChanged);
    flow.signIn();
    ASSERT_EQ(notOpened.size(), 1);
    EXPECT_EQ(notOpened.at(0).at(0).toString(), QStringLiteral("failed to open default browser"));
    // The attempt waits on, with the page the browser did not take.
    EXPECT_TRUE(watch.failed.isEmpty());
    EXPECT_TRUE(flow.isBusy());
    EXPECT_NE(flow.receiver().port(), 0);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(flow.signInUrl(), browser.opened.at(0));
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.at(0).at(0).toUrl(), browser.opened.at(0));

    // The user opens it in a browser of their own.
    ServicesStub::get(flow.signInUrl(), QNetworkRequest::NoLessSafeRedirectPolicy);
    const Outcome outcome = watch.wait();
    EXPECT_TRUE(outcome.succeeded) << outcome.detail.toStdString();
    EXPECT_TRUE(flow.signInUrl().isEmpty());
    EXPECT_EQ(urls.size(), 2);
}

TEST(NativeAuthFlow, ARedirectDuringTheExchangeIsIgnored)
{
    usePorts(12);
    ServicesStub stub({QStringLiteral("--token-delay-ms"), QStringLiteral("300")});
    FakeBrowser browser;
    QNetworkAccessManager network;
    NativeAuthFlow flow(&network, config(stub.url()));
    FlowWatch watch(flow);
    flow.signIn();
    ASSERT_TRUE(waitUntil([&] { return !stub.requestsTo(QStringLiteral("/connect/token")).isEmpty(); }, 5000));
    // What a second redirect of the same attempt would bring, while the first code is exchanged.
    const QString state = QUrlQuery(browser.opened.at(0)).queryItemValue(QStringLiteral("state"));
    emit flow.receiver().callbackReceived(QStringLiteral("second-code"), state, QString());
    const Outcome outcome = watch.wait();
    EXPECT_TRUE(outcome.succeeded) << outcome.detail.toStdString();
    EXPECT_EQ(stub.requestsTo(QStringLiteral("/connect/token")).size(), 1);
}

TEST(NativeAuthFlow, ASecondAttemptIsBusyAndTheFirstGoesOn)
{
    usePorts(4);
    ServicesStub stub;
    FakeBrowser browser;
    browser.follow = false;
    QNetworkAccessManager network;
    NativeAuthFlow flow(&network, config(stub.url()));
    FlowWatch watch(flow);
    QSignalSpy failed(&flow, &NativeAuthFlow::failed);
    flow.signIn();
    const int port = flow.receiver().port();
    flow.signIn();
    flow.refresh(QStringLiteral("r"));
    flow.refresh(QString());
    ASSERT_EQ(failed.size(), 3);
    EXPECT_EQ(failed.at(0).at(1).toString(), QStringLiteral("sign-in already in progress"));
    EXPECT_EQ(failed.at(1).at(1).toString(), QStringLiteral("auth already in progress"));
    EXPECT_EQ(failed.at(2).at(0).value<OidcError>(), OidcError::NoRefreshToken);
    EXPECT_TRUE(flow.isBusy());
    EXPECT_EQ(flow.receiver().port(), port);
    // The browser arrives late; the first attempt still completes.
    watch.failed.clear();
    ServicesStub::get(browser.opened.at(0), QNetworkRequest::NoLessSafeRedirectPolicy);
    const Outcome outcome = watch.wait();
    EXPECT_TRUE(outcome.succeeded);
}

TEST(NativeAuthFlow, EndsAnAttemptTheBrowserNeverFinishes)
{
    usePorts(5);
    ServicesStub stub;
    FakeBrowser browser;
    browser.follow = false;
    QNetworkAccessManager network;
    NativeAuthFlow flow(&network, config(stub.url()));
    FlowWatch watch(flow);
    flow.setBrowserTimeoutMs(200);
    flow.signIn();
    const Outcome outcome = watch.wait();
    EXPECT_EQ(outcome.error, OidcError::Timeout);
    EXPECT_EQ(outcome.detail, QStringLiteral("browser wait timed out"));
    EXPECT_EQ(flow.receiver().port(), 0);
}

TEST(NativeAuthFlow, ReportsARedirectWithAnError)
{
    usePorts(6);
    ServicesStub stub;
    FakeBrowser browser;
    browser.follow = false;
    QNetworkAccessManager network;
    NativeAuthFlow flow(&network, config(stub.url()));
    FlowWatch watch(flow);
    flow.signIn();
    const QString state = QUrlQuery(browser.opened.at(0)).queryItemValue(QStringLiteral("state"));
    const QString redirect = QUrlQuery(browser.opened.at(0)).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    ServicesStub::get(QUrl(redirect + QStringLiteral("?error=access_denied&error_description=User%20cancelled&state=") + state));
    const Outcome outcome = watch.wait();
    EXPECT_EQ(outcome.error, OidcError::AuthCodeMissing);
    EXPECT_EQ(outcome.detail, QStringLiteral("access_denied: User cancelled"));
}

TEST(NativeAuthFlow, ChecksTheIdTokenOfEverySignIn)
{
    usePorts(7);
    struct Case
    {
        QStringList switches;
        OidcError error;
        QString detail;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("--bad-claim"), QStringLiteral("aud")},
         OidcError::IdTokenInvalid,
         QStringLiteral("aud contains an untrusted audience")},
        {{QStringLiteral("--bad-claim"), QStringLiteral("azp")},
         OidcError::IdTokenInvalid,
         QStringLiteral("azp does not match client_id")},
        {{QStringLiteral("--bad-claim"), QStringLiteral("exp")},
         OidcError::IdTokenInvalid,
         QStringLiteral("id_token has expired")},
        {{QStringLiteral("--bad-claim"), QStringLiteral("nonce")},
         OidcError::IdTokenInvalid,
         QStringLiteral("nonce mismatch")},
        {{QStringLiteral("--no-id-token")},
         OidcError::IdTokenMissing,
         QStringLiteral("id_token missing in interactive flow")},
        // Claims that hold, written by whoever: only the sign-in server's keys make them count.
        {{QStringLiteral("--bad-claim"), QStringLiteral("signature")},
         OidcError::IdTokenInvalid,
         QStringLiteral("id_token signature does not verify")},
        {{QStringLiteral("--bad-claim"), QStringLiteral("unsigned")},
         OidcError::IdTokenInvalid,
         QStringLiteral("id_token is not signed")},
        {{QStringLiteral("--jwks-status"), QStringLiteral("503")},
         OidcError::Network,
         QStringLiteral("signing keys are not available: %1")},
        {{QStringLiteral("--jwks-status"), QStringLiteral("404")},
         OidcError::IdTokenInvalid,
         QStringLiteral("signing keys are not available: %1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches.join(' ').toStdString());
        ServicesStub stub(c.switches);
        FakeBrowser browser;
        QNetworkAccessManager network;
        NativeAuthFlow flow(&network, config(stub.url()));
        FlowWatch watch(flow);
        flow.signIn();
        const Outcome outcome = watch.wait();
        EXPECT_EQ(outcome.error, c.error);
        if (c.detail.contains(QLatin1String("%1")))
            EXPECT_TRUE(outcome.detail.startsWith(c.detail.arg(QString()))) << outcome.detail.toStdString();
        else
            EXPECT_EQ(outcome.detail, c.detail);
    }
}

TEST(NativeAuthFlow, RefreshesSilently)
{
    usePorts(8);
    ServicesStub stub;
    FakeBrowser browser;
    QNetworkAccessManager network;
    NativeAuthFlow flow(&network, config(stub.url()));
    FlowWatch watch(flow);
    flow.signIn();
    const Outcome first = watch.wait();
    ASSERT_TRUE(first.succeeded);
    flow.refresh(first.tokens.refreshToken);
    Outcome refreshed = watch.wait();
    ASSERT_TRUE(refreshed.succeeded) << refreshed.detail.toStdString();
    // The stand-in's refresh answer carries an id_token without the nonce: not compared.
    EXPECT_GT(refreshed.tokens.issuedAt, 0);
    EXPECT_EQ(browser.opened.size(), 1);

    // A new signing key: its keys are read again once no known key fits.
    ASSERT_TRUE(stub.set({{QStringLiteral("signing-key"), QStringLiteral("2")}}));
    flow.refresh(first.tokens.refreshToken);
    refreshed = watch.wait();
    ASSERT_TRUE(refreshed.succeeded) << refreshed.detail.toStdString();
    EXPECT_EQ(stub.requestsTo(QStringLiteral("/jwks")).size(), 2);

    ASSERT_TRUE(stub.set({{QStringLiteral("no-id-token"), QStringLiteral("1")}}));
    flow.refresh(first.tokens.refreshToken);
    refreshed = watch.wait();
    ASSERT_TRUE(refreshed.succeeded);
    EXPECT_EQ(refreshed.tokens.issuedAt, 0);
    EXPECT_TRUE(refreshed.tokens.idToken.isEmpty());

    flow.revoke(QString());
    flow.revoke(first.tokens.refreshToken);
    QSignalSpy revoked(&flow.tokenClient(), &OidcClient::revokeFinished);
    ASSERT_TRUE(revoked.wait(5000));
    EXPECT_EQ(stub.requestsTo(QStringLiteral("/connect/revocation")).size(), 1);
    flow.refresh(first.tokens.refreshToken);
    refreshed = watch.wait();
    EXPECT_EQ(refreshed.error, OidcError::AuthServerRejected);
}

TEST(NativeAuthFlow, CancelDuringTheExchangeEmitsNothing)
{
    usePorts(9);
    ServicesStub stub({QStringLiteral("--token-delay-ms"), QStringLiteral("300")});
    FakeBrowser browser;
    QNetworkAccessManager network;
    NativeAuthFlow flow(&network, config(stub.url()));
    FlowWatch watch(flow);
    QSignalSpy ok(&flow, &NativeAuthFlow::succeeded);
    QSignalSpy failed(&flow, &NativeAuthFlow::failed);
    flow.signIn();
    QElapsedTimer clock;
    clock.start();
    while (stub.requestsTo(QStringLiteral("/connect/token")).isEmpty() && clock.elapsed() < 5000)
        QTest::qWait(10);
    flow.cancel();
    QTest::qWait(500);
    EXPECT_TRUE(ok.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_FALSE(flow.isBusy());
}

TEST(NativeAuthFlow, OpensTheLogoutPage)
{
    usePorts(10);
    FakeBrowser browser;
    browser.follow = false;
    QNetworkAccessManager network;
    NativeAuthFlow flow(&network, config(QStringLiteral("https://id.example/")));
    flow.logoutInBrowser(QStringLiteral("idt"), QStringLiteral("https://id.example/signed-out"));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.at(0).path(), QStringLiteral("/connect/logout"));
    browser.works = false;
    flow.logoutInBrowser({}, {});
    EXPECT_EQ(browser.opened.size(), 2);
}

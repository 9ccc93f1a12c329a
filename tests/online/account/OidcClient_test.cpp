#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "online/ServicesStub.h"
#include "online/account/OidcClient.h"

using namespace Vexalo::Orvena::Oidc;

namespace {

OidcConfig config(const QString& issuer = QStringLiteral("https://id.example/"))
{
    OidcConfig c;
    c.issuer = issuer;
    c.clientId = QStringLiteral("orvena-live-app");
    c.scope = QStringLiteral("openid app-api-gateway offline_access");
    return c;
}

QString token(const QByteArray& payload)
{
    auto part = [](const QByteArray& b) {
        return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"none"})") + QLatin1Char('.') + part(payload) + QStringLiteral(".sig");
}

} // namespace

TEST(OidcConfig, DefaultsAndErrorNames)
{
    const OidcConfig c;
    EXPECT_TRUE(c.issuer.isEmpty() && c.clientId.isEmpty() && c.scope.isEmpty() && c.expectedIssuer.isEmpty());
    EXPECT_EQ(c.redirectPath, QStringLiteral("/callback"));
    EXPECT_EQ(c.portRangeStart, 51000);
    EXPECT_EQ(c.portRangeEnd, 51009);
    EXPECT_EQ(c.pageTexts.successTitle, QStringLiteral("Signed in"));
    EXPECT_EQ(c.pageTexts.successMessage, QStringLiteral("You can return to the app and close this tab."));
    EXPECT_EQ(c.pageTexts.canceledTitle, QStringLiteral("Sign-in canceled"));
    EXPECT_EQ(c.pageTexts.canceledMessage, QStringLiteral("Please return to the app and try again."));
    EXPECT_EQ(c.pageTexts.lang, QStringLiteral("en"));
    const QMetaEnum names = QMetaEnum::fromType<OidcError>();
    EXPECT_STREQ(names.valueToKey(4), "PortUnavailable");
    EXPECT_STREQ(names.valueToKey(11), "Busy");
}

TEST(OidcClient, BuildsTheBrowserUrls)
{
    const QUrl authorize = OidcClient::authorizeUrl(config(QStringLiteral("https://id.example//")),
                                                    QStringLiteral("http://127.0.0.1:51000/callback"),
                                                    QStringLiteral("chal"), QStringLiteral("st"), QStringLiteral("no"));
    EXPECT_EQ(authorize.toString(QUrl::FullyEncoded),
              QStringLiteral("https://id.example/connect/authorize?client_id=orvena-live-app&response_type=code"
                             "&redirect_uri=http://127.0.0.1:51000/callback&scope=openid%20app-api-gateway%20offline_access"
                             "&code_challenge=chal&code_challenge_method=S256&state=st&nonce=no"));
    EXPECT_FALSE(OidcClient::authorizeUrl(config(), {}, {}, {}, {}).query().contains(QStringLiteral("nonce")));

    EXPECT_EQ(OidcClient::logoutUrl(config(), {}, {}).toString(), QStringLiteral("https://id.example/connect/logout"));
    EXPECT_EQ(OidcClient::logoutUrl(config(), QStringLiteral("h"), QStringLiteral("https://id.example/signed-out"))
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("https://id.example/connect/logout?id_token_hint=h"
                             "&post_logout_redirect_uri=https://id.example/signed-out&client_id=orvena-live-app"));
}

TEST(OidcClient, FormBodiesEncodePlusSignsAndSpaces)
{
    EXPECT_EQ(OidcClient::encodeForm({{QStringLiteral("refresh_token"), QStringLiteral("a+b c&d=e")},
                                      {QStringLiteral("client_id"), QStringLiteral("\u00e9")}}),
              QByteArray("refresh_token=a%2Bb%20c%26d%3De&client_id=%C3%A9"));
}

TEST(OidcClient, DecodesIdTokenClaims)
{
    IdTokenClaims claims = OidcClient::decodeIdTokenClaims(
        token(R"({"iat":100.9,"exp":200,"iss":"https://id.example","aud":["a","",3,"b"],"azp":"a","nonce":"n"})"));
    EXPECT_TRUE(claims.decoded);
    EXPECT_EQ(claims.iat, 100);
    EXPECT_EQ(claims.exp, 200);
    EXPECT_EQ(claims.aud, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(claims.nonce, QStringLiteral("n"));
    EXPECT_EQ(OidcClient::decodeIdTokenClaims(token(R"({"aud":"x","iat":"12"})")).aud, QStringList{QStringLiteral("x")});
    EXPECT_EQ(OidcClient::decodeIdTokenClaims(token(R"({"aud":"x","iat":"12"})")).iat, 0);
    EXPECT_FALSE(OidcClient::decodeIdTokenClaims(QStringLiteral("nodots")).decoded);
    EXPECT_FALSE(OidcClient::decodeIdTokenClaims(token("[1,2]")).decoded);
    EXPECT_TRUE(OidcClient::decodeIdTokenClaims(token(R"({"exp":1e300})")).decoded);
}

TEST(OidcClient, ValidatesClaimsInOrder)
{
    const qint64 now = 1'700'000'000;
    struct Case
    {
        const char* name;
        QByteArray payload;
        QString nonce;
        QString error; // empty: valid
    };
    const QByteArray valid = R"("iss":"https://id.example","aud":"orvena-live-app","nonce":"n")";
    auto with = [&](const QByteArray& more) { return "{" + valid + "," + more + "}"; };
    const std::vector<Case> cases = {
        {"valid", with("\"exp\":" + QByteArray::number(now + 10)), QStringLiteral("n"), {}},
        {"exp at now-59", with("\"exp\":" + QByteArray::number(now - 59)), QStringLiteral("n"), {}},
        {"exp at now-60", with("\"exp\":" + QByteArray::number(now - 60)), QStringLiteral("n"),
         QStringLiteral("id_token has expired")},
        {"exp missing", "{" + valid + "}", QStringLiteral("n"), QStringLiteral("exp claim is missing")},
        {"nonce mismatch", with("\"exp\":" + QByteArray::number(now + 10)), QStringLiteral("other"),
         QStringLiteral("nonce mismatch")},
        {"no nonce test on refresh", with("\"exp\":" + QByteArray::number(now + 10)), {}, {}},
        {"nonce absent", R"({"iss":"https://id.example","aud":"orvena-live-app","exp":9999999999})", QStringLiteral("n"),
         QStringLiteral("nonce mismatch")},
        {"iss with slashes", R"({"iss":"https://id.example///","aud":"orvena-live-app","exp":9999999999})", {}, {}},
        {"iss other", R"({"iss":"https://evil.example","aud":"orvena-live-app","exp":9999999999})", {},
         QStringLiteral("iss mismatch (actual: https://evil.example / expected: https://id.example)")},
        {"aud array of the client", R"({"iss":"https://id.example","aud":["orvena-live-app"],"exp":9999999999})", {}, {}},
        {"aud twice without azp",
         R"({"iss":"https://id.example","aud":["orvena-live-app","orvena-live-app"],"exp":9999999999})", {},
         QStringLiteral("azp does not match client_id")},
        {"aud twice with azp",
         R"({"iss":"https://id.example","aud":["orvena-live-app","orvena-live-app"],"azp":"orvena-live-app","exp":9999999999})",
         {}, {}},
        {"aud with another", R"({"iss":"https://id.example","aud":["orvena-live-app","x"],"exp":9999999999})", {},
         QStringLiteral("aud contains an untrusted audience")},
        {"aud without the client", R"({"iss":"https://id.example","aud":"x","exp":9999999999})", {},
         QStringLiteral("aud does not contain client_id")},
        {"azp of another", R"({"iss":"https://id.example","aud":"orvena-live-app","azp":"x","exp":9999999999})", {},
         QStringLiteral("azp does not match client_id")},
        {"not decoded", "not json", {}, QStringLiteral("failed to decode id_token payload")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const bool ok = OidcClient::validateIdToken(OidcClient::decodeIdTokenClaims(token(c.payload)), config(), c.nonce,
                                                    now, &error, 60);
        EXPECT_EQ(ok, c.error.isEmpty());
        EXPECT_EQ(error, c.error);
    }
    OidcConfig expected = config();
    expected.expectedIssuer = QStringLiteral("https://other.example/");
    QString error;
    EXPECT_TRUE(OidcClient::validateIdToken(
        OidcClient::decodeIdTokenClaims(token(R"({"iss":"https://other.example","aud":"orvena-live-app","exp":9999999999})")),
        expected, {}, now, &error, 60));
}

TEST(OidcClient, ParsesTokenResponses)
{
    struct Case
    {
        QByteArray body;
        QString error;
        QString accessToken;
    };
    const std::vector<Case> cases = {
        {R"({"access_token":"at","refresh_token":"rt","id_token":"it","token_type":"Bearer","scope":"s","expires_in":3600.7})",
         {}, QStringLiteral("at")},
        {R"({"error":"invalid_grant","error_description":"grant request is invalid"})",
         QStringLiteral("invalid_grant: grant request is invalid"), {}},
        {R"({"error":"invalid_grant","error_description":""})", QStringLiteral("invalid_grant"), {}},
        {R"({"error":"invalid_grant"})", QStringLiteral("invalid_grant"), {}},
        {R"({"refresh_token":"rt"})", QStringLiteral("token endpoint response missing access_token"), {}},
        {"<html>", QStringLiteral("token endpoint response parse error"), {}},
        {"[]", QStringLiteral("token endpoint response parse error"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.constData());
        QString error;
        const TokenSet tokens = OidcClient::parseTokenResponse(c.body, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(tokens.accessToken, c.accessToken);
    }
    QString error;
    const TokenSet tokens = OidcClient::parseTokenResponse(cases[0].body, &error);
    EXPECT_EQ(tokens.expiresIn, 3600);
    EXPECT_EQ(tokens.refreshToken, QStringLiteral("rt"));
    EXPECT_FALSE(tokens.receivedAt.isValid());
}

TEST(OidcClient, SortsTokenFailuresIntoTransientAndPermanent)
{
    struct Case
    {
        QStringList switches;
        bool transient;
        QString error;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("--token-status"), QStringLiteral("503")}, true, QStringLiteral("server_error: forced by switch")},
        {{QStringLiteral("--token-status"), QStringLiteral("429")}, true, QStringLiteral("server_error: forced by switch")},
        {{QStringLiteral("--token-status"), QStringLiteral("400")}, false, QStringLiteral("server_error: forced by switch")},
        {{}, false, QStringLiteral("invalid_grant: grant request is invalid")},
    };
    QNetworkAccessManager network;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches.join(' ').toStdString());
        ServicesStub stub(c.switches);
        ASSERT_TRUE(stub.isRunning());
        OidcClient client(&network, config(stub.url()));
        QSignalSpy failed(&client, &OidcClient::failed);
        client.refresh(QStringLiteral("unknown+token"));
        ASSERT_TRUE(failed.wait(5000));
        EXPECT_EQ(failed.at(0).at(0).toString(), c.error);
        EXPECT_EQ(failed.at(0).at(1).toBool(), c.transient);
        const QJsonArray requests = stub.requestsTo(QStringLiteral("/connect/token"));
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.at(0).toObject().value(QStringLiteral("form")).toString(),
                  QStringLiteral("grant_type=refresh_token&refresh_token=unknown%2Btoken&client_id=orvena-live-app"));
    }
    // Nobody listening: no status at all.
    ServicesStub gone;
    const QString url = gone.url();
    gone.stop();
    OidcClient client(&network, config(url));
    QSignalSpy failed(&client, &OidcClient::failed);
    client.refresh(QStringLiteral("t"));
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_TRUE(failed.at(0).at(1).toBool());
}

TEST(OidcClient, ANewerTokenRequestSilencesTheOlderOne)
{
    ServicesStub stub({QStringLiteral("--token-delay-ms"), QStringLiteral("200")});
    QNetworkAccessManager network;
    OidcClient client(&network, config(stub.url()));
    QSignalSpy failed(&client, &OidcClient::failed);
    QSignalSpy received(&client, &OidcClient::tokensReceived);
    client.exchangeCode(QStringLiteral("c"), QStringLiteral("v"), QStringLiteral("http://127.0.0.1:1/callback"));
    client.refresh(QStringLiteral("r"));
    ASSERT_TRUE(failed.wait(5000));
    QTest::qWait(300);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(received.size(), 0);
    EXPECT_FALSE(failed.at(0).at(1).toBool()); // the refresh's own answer: an unknown token

    // abort() reports the cancellation itself.
    client.refresh(QStringLiteral("r"));
    client.abort();
    ASSERT_TRUE(failed.size() == 2 || failed.wait(5000));
    EXPECT_TRUE(failed.at(1).at(1).toBool());
}

TEST(OidcClient, RevocationReportsItsOutcome)
{
    ServicesStub stub;
    QNetworkAccessManager network;
    OidcClient client(&network, config(stub.url()));
    QSignalSpy finished(&client, &OidcClient::revokeFinished);
    client.revoke(QStringLiteral("rt"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(stub.requestsTo(QStringLiteral("/connect/revocation")).at(0).toObject().value(QStringLiteral("form")).toString(),
              QStringLiteral("token=rt&token_type_hint=refresh_token&client_id=orvena-live-app"));
}

TEST(OidcClient, SendsTokensOnlyOverTlsOrToThisMachine)
{
    QNetworkAccessManager network;
    OidcClient client(&network, config(QStringLiteral("http://id.example")));
    QSignalSpy failed(&client, &OidcClient::failed);
    QSignalSpy revoked(&client, &OidcClient::revokeFinished);
    client.refresh(QStringLiteral("secret-refresh-token"));
    client.revoke(QStringLiteral("secret-refresh-token"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_FALSE(failed.at(0).at(1).toBool());
    ASSERT_EQ(revoked.size(), 1);
    EXPECT_FALSE(revoked.at(0).at(0).toBool());
}

TEST(OidcClient, FollowsNoRedirectToAnotherServer)
{
    // A sign-in server that sends every request on to another: the other sees nothing of the
    // refresh token, neither the refresh (a 307 repeats its body) nor the revocation.
    ServicesStub other;
    ServicesStub stub({QStringLiteral("--redirect-to"), other.url()});
    ASSERT_TRUE(stub.isRunning() && other.isRunning());
    QNetworkAccessManager network;
    OidcClient client(&network, config(stub.url()));
    QSignalSpy failed(&client, &OidcClient::failed);
    QSignalSpy revoked(&client, &OidcClient::revokeFinished);
    client.refresh(QStringLiteral("secret-refresh-token"));
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_FALSE(failed.at(0).at(1).toBool()) << failed.at(0).at(0).toString().toStdString();
    client.revoke(QStringLiteral("secret-refresh-token"));
    ASSERT_TRUE(revoked.wait(5000));
    EXPECT_FALSE(revoked.at(0).at(0).toBool());
    EXPECT_EQ(stub.requestsTo(QStringLiteral("/connect/token")).size(), 1);
    EXPECT_EQ(stub.requestsTo(QStringLiteral("/connect/revocation")).size(), 1);
    EXPECT_TRUE(other.requests().isEmpty());
}

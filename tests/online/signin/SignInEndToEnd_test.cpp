#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

#include "online/signin/SignInSupport.h"

namespace {

const QString tokenKey = QStringLiteral("orvena VIZA refreshToken");

class SignInEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(provider.isInstalled()) << "the OpenID provider is not installed: run ./dev setup";
        ASSERT_TRUE(provider.isRunning());
        ASSERT_TRUE(stub.isRunning());
    }

    QStringList driver(const QString& mode, const QStringList& more = {}) const
    {
        return QStringList{QStringLiteral("--issuer"), provider.url(), QStringLiteral("--api"), stub.url(),
                           QStringLiteral("--version"), stub.url(), QStringLiteral("--mode"), mode,
                           QStringLiteral("--browser"), QStringLiteral(VIZA_BROWSER_SCRIPT)}
            + more;
    }

    static QString queryItem(const QJsonValue& request, const QString& name)
    {
        return QUrlQuery(request.toObject().value(QStringLiteral("query")).toString()).queryItemValue(name, QUrl::FullyDecoded);
    }

    // A refresh_token request as any HTTP client sends it.
    QString curlRefresh(const QString& refreshToken) const
    {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--data-urlencode"),
                                            QStringLiteral("grant_type=refresh_token"), QStringLiteral("--data-urlencode"),
                                            QStringLiteral("refresh_token=") + refreshToken, QStringLiteral("--data-urlencode"),
                                            QStringLiteral("client_id=orvena-live-app"),
                                            provider.url() + QStringLiteral("/connect/token")});
        curl.waitForFinished(10000);
        return QJsonDocument::fromJson(curl.readAllStandardOutput()).object().value(QStringLiteral("error")).toString();
    }

    OidcProvider provider;
    ServicesStub stub{{QStringLiteral("--account-plan-id"), QStringLiteral("7"), QStringLiteral("--account-any-token")}};
};

} // namespace

TEST_F(SignInEndToEnd, OneSessionAcrossTwoStartsUntilSignOut)
{
    // A: no session yet, so the browser signs in.
    const DriverRun first = runDriver(driver(QStringLiteral("signin")));
    ASSERT_EQ(first.exitCode, 0) << first.lines.join('\n').toStdString();
    EXPECT_TRUE(first.said(QStringLiteral("signedIn")));
    EXPECT_TRUE(first.said(QStringLiteral("accountInfoLoaded planId=7 user=4711")));
    EXPECT_TRUE(first.said(QStringLiteral("infoReceived 0")));

    const QJsonArray authorize = provider.requestsTo(QStringLiteral("/connect/authorize"));
    ASSERT_GE(authorize.size(), 1);
    EXPECT_EQ(queryItem(authorize.at(0), QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(queryItem(authorize.at(0), QStringLiteral("code_challenge")).size(), 43);
    const QString nonce = queryItem(authorize.at(0), QStringLiteral("nonce"));
    EXPECT_EQ(nonce.size(), 22);
    const QJsonArray grants = provider.log(QStringLiteral("grant.success"));
    ASSERT_EQ(grants.size(), 1);
    EXPECT_EQ(grants.at(0)[QStringLiteral("grant_type")].toString(), QStringLiteral("authorization_code"));
    EXPECT_EQ(grants.at(0)[QStringLiteral("code_verifier")].toString(), QStringLiteral("sent"));
    EXPECT_EQ(grants.at(0)[QStringLiteral("id_token_nonce")].toString(), nonce);
    EXPECT_TRUE(grants.at(0)[QStringLiteral("refresh_token_issued")].toBool());
    EXPECT_TRUE(provider.log(QStringLiteral("grant.error")).isEmpty());
    // The id_token counted once the provider's own keys, named by its discovery document, had
    // checked its signature.
    EXPECT_EQ(provider.requestsTo(QStringLiteral("/.well-known/openid-configuration")).size(), 1);
    EXPECT_EQ(provider.requestsTo(QStringLiteral("/jwks")).size(), 1);

    EXPECT_FALSE(secretToolLookup(tokenKey).isEmpty());
    {
        QSettings ini(driverAccountIni(), QSettings::IniFormat);
        EXPECT_GT(ini.value(QStringLiteral("lastAuthTime")).toLongLong(), 0);
        EXPECT_FALSE(ini.value(QStringLiteral("accountJson")).toByteArray().isEmpty());
    }
    const QJsonArray infos = stub.requestsTo(QStringLiteral("/info"));
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(queryItem(infos.at(0), QStringLiteral("planId")), QStringLiteral("7"));

    // B: a second start renews silently, with the refresh grant only.
    const DriverRun second = runDriver(driver(QStringLiteral("startup")));
    ASSERT_EQ(second.exitCode, 0) << second.lines.join('\n').toStdString();
    EXPECT_TRUE(second.said(QStringLiteral("signedIn")));
    EXPECT_EQ(provider.requestsTo(QStringLiteral("/connect/authorize")).size(), authorize.size());
    ASSERT_EQ(provider.log(QStringLiteral("grant.success")).size(), 2);
    EXPECT_EQ(provider.log(QStringLiteral("grant.success")).at(1)[QStringLiteral("grant_type")].toString(),
              QStringLiteral("refresh_token"));

    // Sign-out: the token is revoked, the browser reaches the signed-out page, nothing is left.
    const QString held = QString::fromUtf8(secretToolLookup(tokenKey));
    ASSERT_FALSE(held.isEmpty());
    const DriverRun third = runDriver(driver(QStringLiteral("signout")));
    EXPECT_EQ(third.exitCode, 0) << third.lines.join('\n').toStdString();
    EXPECT_TRUE(third.said(QStringLiteral("loggedOut offline=0")));
    EXPECT_TRUE(waitUntil([&] {
        for (const QJsonValue& response : provider.log(QStringLiteral("response"))) {
            if (response[QStringLiteral("path")].toString() == QLatin1String("/connect/revocation")
                && response[QStringLiteral("status")].toInt() == 200)
                return true;
        }
        return false;
    }, 20000));
    EXPECT_TRUE(waitUntil([&] { return !provider.requestsTo(QStringLiteral("/signed-out")).isEmpty(); }, 30000));
    EXPECT_EQ(curlRefresh(held), QStringLiteral("invalid_grant"));
    EXPECT_TRUE(secretToolLookup(tokenKey).isEmpty());
    QSettings ini(driverAccountIni(), QSettings::IniFormat);
    EXPECT_FALSE(ini.contains(QStringLiteral("lastAuthTime")));
    EXPECT_FALSE(ini.contains(QStringLiteral("accountJson")));
}

TEST_F(SignInEndToEnd, AnAlteredVerifierIsRejectedAndNothingIsStored)
{
    const DriverRun run = runDriver(driver(QStringLiteral("signin"), {QStringLiteral("--tamper-verifier")}));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.said(QStringLiteral("signInFailed 6"))) << run.lines.join('\n').toStdString();
    const QJsonArray errors = provider.log(QStringLiteral("grant.error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0)[QStringLiteral("error")].toString(), QStringLiteral("invalid_grant"));
    EXPECT_TRUE(provider.log(QStringLiteral("grant.success")).isEmpty());
    EXPECT_TRUE(secretToolLookup(tokenKey).isEmpty());
    QSettings ini(driverAccountIni(), QSettings::IniFormat);
    EXPECT_FALSE(ini.contains(QStringLiteral("lastAuthTime")));
}

TEST_F(SignInEndToEnd, ACallbackWithAnotherStateIsRefused)
{
    const DriverRun run = runDriver(driver(QStringLiteral("signin"), {QStringLiteral("--forged-callback-first")}));
    ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.said(QStringLiteral("forged callback 404")));
    EXPECT_TRUE(run.said(QStringLiteral("signedIn")));
}

TEST_F(SignInEndToEnd, ATokenFromAnotherWriterSignsInSilently)
{
    // A refresh token got by plain HTTP clients: curl walks the authorization request, curl
    // redeems the code, secret-tool stores the token, plain QSettings writes account.ini.
    const QString verifier = QStringLiteral("independent-writer-verifier-0123456789abcdefghijkl");
    const QByteArray challenge =
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QUrl authorize(provider.url() + QStringLiteral("/connect/authorize"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), QStringLiteral("orvena-live-app"));
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("redirect_uri"), QStringLiteral("http://127.0.0.1:51009/callback"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid app-api-gateway offline_access"));
    query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("state"), QStringLiteral("independent"));
    authorize.setQuery(query);
    const QString jar = QDir::temp().filePath(QStringLiteral("viza-curl-jar-%1").arg(QCoreApplication::applicationPid()));
    QString location = authorize.toString(QUrl::FullyEncoded);
    for (int hop = 0; hop < 10 && !location.startsWith(QLatin1String("http://127.0.0.1:51009/")); ++hop) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                            QStringLiteral("-c"), jar, QStringLiteral("-b"), jar, QStringLiteral("-w"),
                                            QStringLiteral("%{redirect_url}"), location});
        curl.waitForFinished(10000);
        location = QString::fromUtf8(curl.readAllStandardOutput());
    }
    QFile::remove(jar);
    const QString code = QUrlQuery(QUrl(location)).queryItemValue(QStringLiteral("code"));
    ASSERT_FALSE(code.isEmpty()) << location.toStdString();
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("--data-urlencode"), QStringLiteral("grant_type=authorization_code"),
                QStringLiteral("--data-urlencode"), QStringLiteral("code=") + code, QStringLiteral("--data-urlencode"),
                QStringLiteral("redirect_uri=http://127.0.0.1:51009/callback"), QStringLiteral("--data-urlencode"),
                QStringLiteral("client_id=orvena-live-app"), QStringLiteral("--data-urlencode"),
                QStringLiteral("code_verifier=") + verifier, provider.url() + QStringLiteral("/connect/token")});
    curl.waitForFinished(10000);
    const QString refreshToken =
        QJsonDocument::fromJson(curl.readAllStandardOutput()).object().value(QStringLiteral("refresh_token")).toString();
    ASSERT_FALSE(refreshToken.isEmpty());
    secretToolStore(tokenKey, refreshToken.toUtf8());
    {
        QSettings ini(driverAccountIni(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("accountJson"), QByteArray(R"({"name":"Written elsewhere","uid":99,"planId":1})"));
        ini.setValue(QStringLiteral("lastAuthTime"), QDateTime::currentSecsSinceEpoch() - 3600);
    }
    const DriverRun silent = runDriver(driver(QStringLiteral("startup")));
    ASSERT_EQ(silent.exitCode, 0) << silent.lines.join('\n').toStdString();
    EXPECT_TRUE(silent.said(QStringLiteral("signedIn")));
    EXPECT_TRUE(silent.said(QStringLiteral("accountInfoLoaded planId=7 user=4711")));

    // With the sign-in server gone, the cached account carries the start.
    provider.stop();
    const DriverRun offline = runDriver(driver(QStringLiteral("startup")));
    ASSERT_EQ(offline.exitCode, 0) << offline.lines.join('\n').toStdString();
    EXPECT_TRUE(offline.said(QStringLiteral("signedIn")));
    EXPECT_TRUE(offline.said(QStringLiteral("accountInfoLoaded planId=7 user=4711")));
}

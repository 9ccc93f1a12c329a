#include <QRandomGenerator>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "online/signin/SignInSupport.h"

namespace {

const QString tokenKey = QStringLiteral("orvena VIZA refreshToken");

QStringList driverArguments(const ServicesStub& stub, const QString& mode)
{
    return {QStringLiteral("--issuer"), stub.url(), QStringLiteral("--api"), stub.url(), QStringLiteral("--version"),
            stub.url(), QStringLiteral("--mode"), mode, QStringLiteral("--browser"),
            QStringLiteral(VIZA_CURL_BROWSER_SCRIPT)};
}

// The next start either renews the session or is signed out because nothing whole was stored;
// it never sends a token that no sign-in issued.
void expectCleanStart(ServicesStub& stub, const char* when)
{
    SCOPED_TRACE(when);
    const qsizetype before = stub.requestsTo(QStringLiteral("/connect/token")).size();
    const DriverRun next = runDriver(driverArguments(stub, QStringLiteral("startup")));
    ASSERT_FALSE(next.crashed);
    ASSERT_TRUE(next.exitCode == 0 || next.exitCode == 4) << next.lines.join('\n').toStdString();
    const QJsonArray tokens = stub.requestsTo(QStringLiteral("/connect/token"));
    if (next.exitCode == 4) {
        EXPECT_EQ(tokens.size(), before) << "a refresh token that no sign-in issued was sent";
    } else {
        EXPECT_TRUE(next.said(QStringLiteral("signedIn")));
        ASSERT_FALSE(tokens.isEmpty());
        EXPECT_EQ(tokens.last()[QStringLiteral("status")].toInt(), 200);
    }
    QSettings ini(driverAccountIni(), QSettings::IniFormat);
    EXPECT_EQ(ini.status(), QSettings::NoError);
    const QByteArray cached = ini.value(QStringLiteral("accountJson")).toByteArray();
    if (!cached.isEmpty()) {
        EXPECT_TRUE(QJsonDocument::fromJson(cached).isObject()) << cached.constData();
    }
}

} // namespace

TEST(KillDuringWrites, TheNextStartSignsInSilentlyOrIsSignedOut)
{
    // Long refresh tokens, new on every refresh: each start writes several chunks.
    ServicesStub stub({QStringLiteral("--refresh-token-bytes"), QStringLiteral("5000"),
                       QStringLiteral("--rotate-refresh-token")});
    ASSERT_TRUE(stub.isRunning());
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(QStringLiteral(VIZA_ACCOUNT_DRIVER), driverArguments(stub, QStringLiteral("signin")));
        ASSERT_TRUE(driver.waitForStarted(10000));
        QTest::qWait(static_cast<int>(random.bounded(50, 700)));
        driver.kill();
        driver.waitForFinished(10000);
        expectCleanStart(stub, "after kill -9");
    }
}

TEST(KillDuringWrites, AManifestWithMissingChunksReadsEmpty)
{
    ServicesStub stub;
    ASSERT_TRUE(stub.isRunning());
    {
        QSettings ini(driverAccountIni(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("lastAuthTime"), QDateTime::currentSecsSinceEpoch() - 60);
    }
    // The chunk in the middle is missing, whatever the writes killed before this left.
    for (int chunk = 0; chunk < 8; ++chunk)
        secretToolClear(tokenKey + QStringLiteral("#%1").arg(chunk));
    secretToolStore(tokenKey, "XWCHUNK:1:3");
    secretToolStore(tokenKey + QStringLiteral("#0"), QByteArray(2048, 'a'), true);
    secretToolStore(tokenKey + QStringLiteral("#2"), QByteArray(100, 'c'), true);
    const DriverRun next = runDriver(driverArguments(stub, QStringLiteral("startup")));
    EXPECT_EQ(next.exitCode, 4) << next.lines.join('\n').toStdString();
    EXPECT_TRUE(next.said(QStringLiteral("loggedOut offline=0")));
    EXPECT_TRUE(stub.requestsTo(QStringLiteral("/connect/token")).isEmpty());
}

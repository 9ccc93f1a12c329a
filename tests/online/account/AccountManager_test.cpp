#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "online/FakeCredentialBackend.h"
#include "online/NetworkSeams.h"
#include "online/ServicesStub.h"
#include "online/account/AccountInfo.h"
#include "online/account/AccountManager.h"
#include "online/account/AccountServices.h"
#include "online/account/CredentialStore.h"

using namespace Vexalo::Orvena;
using Viza::AccountManager;

namespace {

const QString tokenKey = QStringLiteral("orvena VIZA refreshToken");

// One application name per test, so each has an account.ini of its own.
class AccountManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedOrganization = QCoreApplication::organizationName();
        savedApplication = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName(QStringLiteral("orvena-tests"));
        QCoreApplication::setApplicationName(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        QFile::remove(AccountManager::accountIniPath());
        saved = Viza::accountServices();
        point(stub.url());
    }
    // The names are the process's: the tests after these ones find their files where a start
    // of the program would.
    void TearDown() override
    {
        Viza::accountServices() = saved;
        QCoreApplication::setOrganizationName(savedOrganization);
        QCoreApplication::setApplicationName(savedApplication);
    }

    static void point(const QString& url)
    {
        Viza::accountServices().signIn.production = url;
        Viza::accountServices().accountApi.production = url;
    }

    static void writeIni(const QByteArray& accountJson, qint64 lastAuthTime)
    {
        QSettings ini(AccountManager::accountIniPath(), QSettings::IniFormat);
        if (!accountJson.isNull())
            ini.setValue(QStringLiteral("accountJson"), accountJson);
        if (lastAuthTime != 0)
            ini.setValue(QStringLiteral("lastAuthTime"), lastAuthTime);
    }

    static QVariant iniValue(const QString& key)
    {
        QSettings ini(AccountManager::accountIniPath(), QSettings::IniFormat);
        return ini.value(key);
    }

    // Signs in through the stand-in and waits for the account document.
    void signIn(AccountManager& manager)
    {
        QSignalSpy loaded(&manager, &AccountManager::accountInfoLoaded);
        manager.signIn({});
        ASSERT_TRUE(loaded.wait(5000));
    }

    ServicesStub stub;
    FakeCredentialStore store;
    FakeBrowser browser;
    QNetworkAccessManager network;
    Viza::AccountServices saved;
    QString savedOrganization;
    QString savedApplication;
};

} // namespace

TEST(AccountInfo, ReadsNameIdAndPlan)
{
    struct Case
    {
        QByteArray json;
        QString name;
        QString id;
        int plan;
    };
    const std::vector<Case> cases = {
        {R"({"name":"Aki","uid":4711,"planId":3})", QStringLiteral("Aki"), QStringLiteral("4711"), 3},
        {R"({"name":"Aki","uid":"4711"})", QStringLiteral("Aki"), {}, -1},
        {R"({"uid":12.5,"planId":1.5})", {}, QStringLiteral("0"), -1},
        {R"({"name":7,"uid":9007199254740991})", {}, QStringLiteral("9007199254740991"), -1},
        {"[1,2]", {}, {}, -1},
        {"not json", {}, {}, -1},
        {"", {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.constData());
        const Viza::AccountInfo info = Viza::AccountInfo::fromJson(c.json);
        EXPECT_EQ(info.userName, c.name);
        EXPECT_EQ(info.userId, c.id);
        EXPECT_EQ(info.planId, c.plan);
    }
}

TEST_F(AccountManagerTest, AFirstRunSignsOutAndForgetsEarlierSecrets)
{
    Viza::Keychain::writeChunkedPassword(QStringLiteral("orvena VIZA"), QStringLiteral("left by an old install"));
    Viza::Keychain::writeChunkedPassword(tokenKey, QStringLiteral("token of an old install"));
    AccountManager manager(&network);
    QSignalSpy ready(&manager, &AccountManager::uiReady);
    QSignalSpy out(&manager, &AccountManager::loggedOut);
    manager.startupCheck();
    EXPECT_EQ(ready.size(), 1);
    EXPECT_EQ(out.size(), 1);
    EXPECT_TRUE(store.entries().isEmpty());
    EXPECT_FALSE(QFile::exists(AccountManager::accountIniPath()));
    EXPECT_TRUE(stub.requests().isEmpty());
}

TEST_F(AccountManagerTest, SignsInStoresTheTokenAndCachesTheAccount)
{
    AccountManager manager(&network);
    QSignalSpy signedIn(&manager, &AccountManager::signedIn);
    QSignalSpy names(&manager, &AccountManager::userNameChanged);
    QSignalSpy busy(&manager, &AccountManager::busyChanged);
    signIn(manager);
    EXPECT_EQ(signedIn.size(), 1);
    EXPECT_EQ(manager.userName(), QStringLiteral("Aki"));
    EXPECT_EQ(manager.userId(), QStringLiteral("4711"));
    EXPECT_EQ(manager.planId(), 2);
    EXPECT_FALSE(manager.isBusy());
    EXPECT_EQ(busy.size(), 2);
    EXPECT_FALSE(store.entries().value(tokenKey).isEmpty());
    EXPECT_GT(iniValue(QStringLiteral("lastAuthTime")).toLongLong(), 0);
    EXPECT_EQ(Viza::AccountInfo::fromJson(iniValue(QStringLiteral("accountJson")).toByteArray()).userName,
              QStringLiteral("Aki"));

    // The next start renews silently with the stored token.
    AccountManager next(&network);
    QSignalSpy nextSignedIn(&next, &AccountManager::signedIn);
    QSignalSpy loaded(&next, &AccountManager::accountInfoLoaded);
    next.startupCheck();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(nextSignedIn.size(), 1);
    EXPECT_EQ(next.userName(), QStringLiteral("Aki"));
    EXPECT_EQ(browser.opened.size(), 1);
}

TEST_F(AccountManagerTest, AccountIniIsReadableByItsOwnerOnly)
{
    const QString ini = AccountManager::accountIniPath();
    for (const bool olderFile : {false, true}) {
        SCOPED_TRACE(olderFile ? "a file an older version left readable" : "no file yet");
        QFile::remove(ini);
        if (olderFile) {
            writeIni(R"({"name":"Cached"})", 0);
            ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        AccountManager manager(&network);
        signIn(manager);
        struct stat status
        {};
        ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(manager.userName(), QStringLiteral("Aki"));
    }
}

TEST_F(AccountManagerTest, AStartupWithoutTheServerUsesTheOfflineGrace)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    struct Case
    {
        const char* name;
        qint64 lastAuthTime;
        bool cachedDocument;
        bool signedIn;
    };
    const std::vector<Case> cases = {
        {"6 days 23 hours ago", now - 604800 + 3600, true, true},
        {"exactly seven days ago", now - 604800, true, false},
        {"after seven days", now - 604801, true, false},
        {"no cached document", now - 60, false, false},
        {"in the future", now + 3600, true, false},
    };
    const QString unreachable = stub.url();
    stub.stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(AccountManager::accountIniPath());
        writeIni(c.cachedDocument ? QByteArray(R"({"name":"Cached","uid":1})") : QByteArray(), c.lastAuthTime);
        Viza::Keychain::writeChunkedPassword(tokenKey, QStringLiteral("stored-token"));
        AccountManager manager(&network);
        manager.setClock([now] { return QDateTime::fromSecsSinceEpoch(now, Qt::UTC); });
        QSignalSpy ready(&manager, &AccountManager::uiReady);
        QSignalSpy in(&manager, &AccountManager::signedIn);
        QSignalSpy out(&manager, &AccountManager::loggedOut);
        manager.startupCheck();
        ASSERT_TRUE(waitUntil([&] { return !in.isEmpty() || !out.isEmpty(); }));
        EXPECT_EQ(ready.size(), 1);
        EXPECT_EQ(in.size(), c.signedIn ? 1 : 0);
        EXPECT_EQ(out.size(), c.signedIn ? 0 : 1);
        EXPECT_EQ(manager.isStartupOffline(), !c.signedIn);
        EXPECT_EQ(manager.userName(), c.signedIn ? QStringLiteral("Cached") : QString());
        EXPECT_EQ(Viza::Keychain::readChunkedPassword(tokenKey), QStringLiteral("stored-token"));
    }
    Q_UNUSED(unreachable);
}

TEST_F(AccountManagerTest, ARejectedStartupRefreshForgetsTheToken)
{
    writeIni(R"({"name":"Cached"})", QDateTime::currentSecsSinceEpoch() - 60);
    Viza::Keychain::writeChunkedPassword(tokenKey, QStringLiteral("revoked-or-unknown"));
    AccountManager manager(&network);
    QSignalSpy out(&manager, &AccountManager::loggedOut);
    manager.startupCheck();
    ASSERT_TRUE(out.wait(5000));
    EXPECT_FALSE(manager.isStartupOffline());
    EXPECT_TRUE(Viza::Keychain::readChunkedPassword(tokenKey).isEmpty());
}

TEST_F(AccountManagerTest, ARefreshWithoutNewTokensKeepsThePreviousOnes)
{
    AccountManager manager(&network);
    signIn(manager);
    const QByteArray stored = store.entries().value(tokenKey);
    QSettings(AccountManager::accountIniPath(), QSettings::IniFormat).setValue(QStringLiteral("lastAuthTime"), 12345);
    ASSERT_TRUE(stub.set({{QStringLiteral("no-refresh-token"), QStringLiteral("1")}, {QStringLiteral("no-id-token"), QStringLiteral("1")}}));
    manager.setClock([] { return QDateTime::currentDateTimeUtc().addSecs(4000); });
    QSignalSpy loaded(&manager, &AccountManager::accountInfoLoaded);
    QSignalSpy in(&manager, &AccountManager::signedIn);
    manager.updateAccount();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(in.size(), 1);
    EXPECT_EQ(store.entries().value(tokenKey), stored);
    EXPECT_EQ(iniValue(QStringLiteral("lastAuthTime")).toLongLong(), 12345);
    // The id_token kept is still offered at sign-out.
    manager.logOut();
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_TRUE(browser.opened.at(1).query().contains(QStringLiteral("id_token_hint")));
}

TEST_F(AccountManagerTest, ARefreshTokenThatCannotBeStoredServesTheWholeSession)
{
    store.shared->failWrite = [](const QString&) { return true; };
    AccountManager manager(&network);
    signIn(manager);
    EXPECT_TRUE(store.entries().isEmpty());
    // The refreshes answer without a new refresh token: the one of the sign-in goes on serving.
    ASSERT_TRUE(stub.set({{QStringLiteral("no-refresh-token"), QStringLiteral("1")}}));
    manager.setClock([] { return QDateTime::currentDateTimeUtc().addSecs(4000); });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QSignalSpy loaded(&manager, &AccountManager::accountInfoLoaded);
        QSignalSpy in(&manager, &AccountManager::signedIn);
        manager.updateAccount();
        ASSERT_TRUE(loaded.wait(5000));
        EXPECT_EQ(in.size(), 1);
    }
    EXPECT_EQ(stub.requestsTo(QStringLiteral("/connect/token")).size(), 3);
}

TEST_F(AccountManagerTest, WithoutTheSecretServiceTheNextStartStillSignsInSilently)
{
    const QString credentials = Viza::Keychain::credentialFilePath();
    QDir(QFileInfo(credentials).absolutePath()).removeRecursively();
    store.setUnreachable(true);
    {
        AccountManager manager(&network);
        signIn(manager);
    }
    EXPECT_TRUE(QFile::exists(credentials));
    AccountManager next(&network);
    QSignalSpy in(&next, &AccountManager::signedIn);
    QSignalSpy loaded(&next, &AccountManager::accountInfoLoaded);
    next.startupCheck();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(in.size(), 1);
    EXPECT_EQ(browser.opened.size(), 1);
    QDir(QFileInfo(credentials).absolutePath()).removeRecursively();
}

TEST_F(AccountManagerTest, ASilentStartStoresTheRefreshTokenOnlyWhenItChanged)
{
    struct Case
    {
        bool rotates;
        bool written;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.rotates ? "rotating" : "kept");
        ASSERT_TRUE(stub.set({{QStringLiteral("rotate-refresh-token"), c.rotates ? QStringLiteral("1") : QStringLiteral("0")}}));
        {
            AccountManager manager(&network);
            signIn(manager);
        }
        const QByteArray signedInToken = store.entries().value(tokenKey);
        ASSERT_FALSE(signedInToken.isEmpty());
        const qsizetype before = store.operations().size();
        AccountManager next(&network);
        QSignalSpy in(&next, &AccountManager::signedIn);
        QSignalSpy loaded(&next, &AccountManager::accountInfoLoaded);
        next.startupCheck();
        ASSERT_TRUE(loaded.wait(5000));
        EXPECT_EQ(in.size(), 1);
        const QStringList during = store.operations().mid(before);
        EXPECT_EQ(during.contains(QStringLiteral("write ") + tokenKey), c.written) << during.join(u", ").toStdString();
        EXPECT_EQ(store.entries().value(tokenKey) != signedInToken, c.rotates);
        // What is stored is what the session refreshes with: a third start signs in silently.
        AccountManager third(&network);
        QSignalSpy thirdIn(&third, &AccountManager::signedIn);
        third.startupCheck();
        ASSERT_TRUE(thirdIn.wait(5000));
    }
}

TEST_F(AccountManagerTest, WithoutABrowserTheSignInPageIsOpenedByHand)
{
    browser.works = false;
    AccountManager manager(&network);
    QSignalSpy failed(&manager, &AccountManager::signInFailed);
    QSignalSpy in(&manager, &AccountManager::signedIn);
    QSignalSpy loaded(&manager, &AccountManager::accountInfoLoaded);
    manager.signIn({});
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).value<Oidc::OidcError>(), Oidc::OidcError::BrowserLaunchFailed);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(manager.signInUrl(), browser.opened.at(0));
    ServicesStub::get(manager.signInUrl(), QNetworkRequest::NoLessSafeRedirectPolicy);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(in.size(), 1);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_TRUE(manager.signInUrl().isEmpty());
    EXPECT_EQ(manager.userName(), QStringLiteral("Aki"));
}

TEST_F(AccountManagerTest, UpdatesUseAFreshAccessTokenOrRefreshFirst)
{
    struct Case
    {
        int expiresIn;
        qint64 elapsed;
        bool refreshes;
    };
    for (const Case& c : {Case{3600, 10, false}, Case{3600, 3575, true}, Case{3600, 3569, false}, Case{40, 19, false},
                          Case{40, 20, true}}) {
        SCOPED_TRACE(c.elapsed);
        ASSERT_TRUE(stub.set({{QStringLiteral("expires-in"), QString::number(c.expiresIn)}}));
        AccountManager manager(&network);
        signIn(manager);
        const qsizetype tokenRequests = stub.requestsTo(QStringLiteral("/connect/token")).size();
        manager.setClock([c] { return QDateTime::currentDateTimeUtc().addSecs(c.elapsed); });
        QSignalSpy loaded(&manager, &AccountManager::accountInfoLoaded);
        manager.updateAccount();
        EXPECT_TRUE(manager.isBusy());
        manager.updateAccount(); // busy: nothing
        ASSERT_TRUE(loaded.wait(5000));
        EXPECT_EQ(stub.requestsTo(QStringLiteral("/connect/token")).size() - tokenRequests, c.refreshes ? 1 : 0);
        EXPECT_FALSE(manager.isBusy());
    }
}

TEST_F(AccountManagerTest, UpdatesNeedASession)
{
    AccountManager manager(&network);
    QSignalSpy busy(&manager, &AccountManager::busyChanged);
    manager.updateAccount();
    EXPECT_TRUE(busy.isEmpty());
    EXPECT_TRUE(stub.requests().isEmpty());
}

TEST_F(AccountManagerTest, ARejectedSessionRefreshAsksToSignInAgain)
{
    AccountManager manager(&network);
    signIn(manager);
    ASSERT_TRUE(stub.set({{QStringLiteral("token-status"), QStringLiteral("400")}}));
    manager.setClock([] { return QDateTime::currentDateTimeUtc().addSecs(7200); });
    QSignalSpy failed(&manager, &AccountManager::authenticationFailed);
    manager.updateAccount();
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_FALSE(manager.isBusy());
    EXPECT_TRUE(store.entries().isEmpty());

    // A transient failure keeps the session.
    AccountManager second(&network);
    ASSERT_TRUE(stub.set({{QStringLiteral("token-status"), QStringLiteral("0")}}));
    signIn(second);
    ASSERT_TRUE(stub.set({{QStringLiteral("token-status"), QStringLiteral("503")}}));
    second.setClock([] { return QDateTime::currentDateTimeUtc().addSecs(7200); });
    QSignalSpy busy(&second, &AccountManager::busyChanged);
    QSignalSpy secondFailed(&second, &AccountManager::authenticationFailed);
    second.updateAccount();
    ASSERT_TRUE(waitUntil([&] { return busy.size() == 2; }));
    EXPECT_TRUE(secondFailed.isEmpty());
    EXPECT_FALSE(store.entries().value(tokenKey).isEmpty());
}

TEST_F(AccountManagerTest, AFailedAccountFetchKeepsWhatIsShown)
{
    AccountManager manager(&network);
    signIn(manager);
    for (const char* status : {"401", "503"}) {
        SCOPED_TRACE(status);
        ASSERT_TRUE(stub.set({{QStringLiteral("account-status"), QString::fromLatin1(status)},
                              {QStringLiteral("account-name"), QStringLiteral("Other")}}));
        QSignalSpy loaded(&manager, &AccountManager::accountInfoLoaded);
        manager.updateAccount();
        ASSERT_TRUE(loaded.wait(5000));
        EXPECT_EQ(manager.userName(), QStringLiteral("Aki"));
        EXPECT_FALSE(manager.isBusy());
    }
}

TEST_F(AccountManagerTest, SignsOutEverywhere)
{
    AccountManager manager(&network);
    signIn(manager);
    const QString refreshToken = Viza::Keychain::readChunkedPassword(tokenKey);
    QSignalSpy out(&manager, &AccountManager::loggedOut);
    QSignalSpy ids(&manager, &AccountManager::userIdChanged);
    manager.logOut();
    EXPECT_EQ(out.size(), 1);
    ASSERT_EQ(ids.size(), 1);
    EXPECT_TRUE(ids.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(manager.planId(), -1);
    EXPECT_TRUE(store.entries().isEmpty());
    EXPECT_FALSE(iniValue(QStringLiteral("accountJson")).isValid());
    EXPECT_FALSE(iniValue(QStringLiteral("lastAuthTime")).isValid());
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(QUrlQuery(browser.opened.at(1)).queryItemValue(QStringLiteral("post_logout_redirect_uri"), QUrl::FullyDecoded),
              stub.url() + QStringLiteral("/signed-out"));
    ASSERT_TRUE(waitUntil([&] { return stub.requestsTo(QStringLiteral("/connect/revocation")).size() == 1; }));
    EXPECT_TRUE(stub.requestsTo(QStringLiteral("/connect/revocation")).at(0).toObject().value(QStringLiteral("form"))
                    .toString().contains(QString::fromLatin1(QUrl::toPercentEncoding(refreshToken))));

    // Without an id_token the browser is left alone.
    Viza::Keychain::writeChunkedPassword(tokenKey, QStringLiteral("only-a-refresh-token"));
    AccountManager bare(&network);
    bare.logOut();
    EXPECT_EQ(browser.opened.size(), 2);
    EXPECT_TRUE(store.entries().isEmpty());
}

TEST_F(AccountManagerTest, UiReadyComesOnce)
{
    AccountManager manager(&network);
    QSignalSpy ready(&manager, &AccountManager::uiReady);
    QSignalSpy failed(&manager, &AccountManager::signInFailed);
    manager.startupCheck();
    signIn(manager);
    manager.logOut();
    manager.startupCheck();
    browser.works = false;
    manager.signIn({});
    EXPECT_EQ(ready.size(), 1);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).value<Oidc::OidcError>(), Oidc::OidcError::BrowserLaunchFailed);
}

TEST_F(AccountManagerTest, AnAnswerAfterSignOutIsDropped)
{
    AccountManager manager(&network);
    signIn(manager);
    ASSERT_TRUE(stub.set({{QStringLiteral("account-delay-ms"), QStringLiteral("300")},
                          {QStringLiteral("account-name"), QStringLiteral("Late")}}));
    QSignalSpy loaded(&manager, &AccountManager::accountInfoLoaded);
    manager.updateAccount();
    manager.logOut();
    QTest::qWait(600);
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(manager.userName().isEmpty());
    EXPECT_FALSE(iniValue(QStringLiteral("accountJson")).isValid());
}

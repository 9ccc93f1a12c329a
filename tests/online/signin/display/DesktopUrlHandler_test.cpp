#include <gtest/gtest.h>

#include "online/signin/SignInSupport.h"

// The program's own default opener, QDesktopServices, hands the sign-in page to the browser the
// desktop names (here through BROWSER, as on a desktop without its own handler).
TEST(DesktopUrlHandler, OpensTheSignInPageInTheBrowserTheDesktopNames)
{
    OidcProvider provider;
    ASSERT_TRUE(provider.isInstalled()) << "the OpenID provider is not installed: run ./dev setup";
    ASSERT_TRUE(provider.isRunning());
    ServicesStub stub({QStringLiteral("--account-any-token")});
    ASSERT_TRUE(qEnvironmentVariableIsSet("DISPLAY"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BROWSER"), QStringLiteral(VIZA_BROWSER_SCRIPT));
    const DriverRun run = runDriver({QStringLiteral("--issuer"), provider.url(), QStringLiteral("--api"), stub.url(),
                                     QStringLiteral("--version"), stub.url(), QStringLiteral("--mode"),
                                     QStringLiteral("signin"), QStringLiteral("--default-opener")},
                                    environment);
    ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.said(QStringLiteral("signedIn")));
    EXPECT_EQ(provider.log(QStringLiteral("grant.success")).size(), 1);
}

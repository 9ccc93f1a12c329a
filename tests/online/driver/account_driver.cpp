// One start of the program's account side, as the shell wires it: the start-up check, the
// browser sign-in when signed out, the version check on every account update, and sign-out.
// Prints what happens, one line each, and exits when its mode is done.
//
//   viza-account-driver --issuer URL --api URL --version URL --mode signin|startup|signout
//                       [--app-name NAME] [--browser SCRIPT | --default-opener]
//                       [--tamper-verifier] [--forged-callback-first]
#include <clocale>
#include <cstdio>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <QUrlQuery>

#include "online/NetworkSeams.h"
#include "online/account/AccountManager.h"
#include "online/account/AccountServices.h"
#include "online/account/UrlOpener.h"
#include "online/update/UpdateChecker.h"

using namespace Vexalo::Orvena;

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // The desktop's URL handler needs a real display; without one the driver runs offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QCommandLineParser parser;
    const QCommandLineOption issuer(QStringLiteral("issuer"), {}, QStringLiteral("url"));
    const QCommandLineOption api(QStringLiteral("api"), {}, QStringLiteral("url"));
    const QCommandLineOption version(QStringLiteral("version"), {}, QStringLiteral("url"));
    const QCommandLineOption mode(QStringLiteral("mode"), {}, QStringLiteral("mode"));
    const QCommandLineOption appName(QStringLiteral("app-name"), {}, QStringLiteral("name"), QStringLiteral("orvena VIZA"));
    const QCommandLineOption browser(QStringLiteral("browser"), {}, QStringLiteral("script"));
    const QCommandLineOption defaultOpener(QStringLiteral("default-opener"));
    const QCommandLineOption tamper(QStringLiteral("tamper-verifier"));
    const QCommandLineOption forged(QStringLiteral("forged-callback-first"));
    parser.addOptions({issuer, api, version, mode, appName, browser, defaultOpener, tamper, forged});
    parser.process(app);

    QCoreApplication::setOrganizationName(QStringLiteral("orvena"));
    QCoreApplication::setApplicationName(parser.value(appName));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    Viza::accountServices().signIn.production = parser.value(issuer);
    Viza::accountServices().accountApi.production = parser.value(api);
    VersionChecker::versionService().productionUrl = parser.value(version);

    SeamNetworkManager network;
    if (parser.isSet(tamper)) {
        network.rewriteBody = [](const QUrl&, QByteArray body) {
            const qsizetype at = body.indexOf("code_verifier=");
            if (at >= 0)
                body[at + 14] = body[at + 14] == 'A' ? 'B' : 'A';
            return body;
        };
    }
    if (!parser.isSet(defaultOpener)) {
        const QString script = parser.value(browser);
        const bool forgeFirst = parser.isSet(forged);
        Oidc::setUrlOpener([script, forgeFirst](const QUrl& url) {
            if (forgeFirst && url.path().endsWith(QLatin1String("/authorize"))) {
                // A page of another origin tries its own code on the loopback receiver first.
                const QUrlQuery query(url);
                QUrl callback(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
                callback.setQuery(QStringLiteral("code=forged&state=forged"));
                QProcess curl;
                curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                                    QStringLiteral("-w"), QStringLiteral("%{http_code}"),
                                                    callback.toString(QUrl::FullyEncoded)});
                // The receiver answers from this event loop, so wait for curl while running it.
                while (!curl.waitForFinished(10))
                    QCoreApplication::processEvents();
                say(QStringLiteral("forged callback %1").arg(QString::fromLatin1(curl.readAllStandardOutput())));
            }
            return QProcess::startDetached(script, {url.toString(QUrl::FullyEncoded)});
        });
    }

    Viza::AccountManager manager(&network);
    VersionChecker::UpdateChecker checker;
    const QString what = parser.value(mode);
    QObject::connect(&manager, &Viza::AccountManager::uiReady, [] { say(QStringLiteral("uiReady")); });
    QObject::connect(&manager, &Viza::AccountManager::signedIn, [] { say(QStringLiteral("signedIn")); });
    QObject::connect(&manager, &Viza::AccountManager::loggedOut, [&] {
        say(QStringLiteral("loggedOut offline=%1").arg(manager.isStartupOffline()));
        if (what == QLatin1String("signin"))
            manager.signIn({});
        else if (what == QLatin1String("startup"))
            QCoreApplication::exit(4);
    });
    QObject::connect(&manager, &Viza::AccountManager::signInFailed, [](Oidc::OidcError error) {
        say(QStringLiteral("signInFailed %1").arg(static_cast<int>(error)));
        QCoreApplication::exit(3);
    });
    QObject::connect(&manager, &Viza::AccountManager::accountInfoLoaded, [&] {
        say(QStringLiteral("accountInfoLoaded planId=%1 user=%2").arg(manager.planId()).arg(manager.userId()));
        if (what == QLatin1String("signout")) {
            manager.logOut();
            // The revocation and the browser's logout page run on their own.
            QTimer::singleShot(3000, [] { QCoreApplication::exit(0); });
            return;
        }
        checker.setPlanId(manager.planId());
        checker.requestInfo(&network);
    });
    QObject::connect(&checker, &VersionChecker::UpdateChecker::infoReceived,
                     [](VersionChecker::Status status, const QString&, const QDateTime&) {
                         say(QStringLiteral("infoReceived %1").arg(static_cast<int>(status)));
                         QCoreApplication::exit(0);
                     });
    QTimer::singleShot(90000, [] {
        say(QStringLiteral("timeout"));
        QCoreApplication::exit(5);
    });
    QTimer::singleShot(0, [&] { manager.startupCheck(); });
    const int code = app.exec();
    say(QStringLiteral("done %1").arg(code));
    return code;
}

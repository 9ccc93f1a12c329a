#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QUrlQuery>

#include "online/ServicesStub.h"
#include "online/account/AccountManager.h"

// The real OpenID provider, on a loopback port of its own for one test.
class OidcProvider
{
public:
    OidcProvider()
    {
        const QString dir = QStringLiteral(VIZA_OIDC_PROVIDER_DIR);
        installed = QFileInfo::exists(dir + QStringLiteral("/node_modules/oidc-provider/package.json"));
        if (!installed)
            return;
        process.setWorkingDirectory(dir);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral("node"), {QStringLiteral("provider.mjs")});
        if (process.waitForStarted(10000) && process.waitForReadyRead(20000)) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("port "))
                ownPort = line.mid(5).toInt();
        }
    }
    ~OidcProvider() { stop(); }

    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool isInstalled() const { return installed; }
    bool isRunning() const { return ownPort > 0; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(ownPort); }

    QJsonArray log(const QString& event) const
    {
        QJsonArray matching;
        const QJsonArray all = QJsonDocument::fromJson(ServicesStub::get(QUrl(url() + QStringLiteral("/_log"))).second)
                                   .object()
                                   .value(QStringLiteral("requests"))
                                   .toArray();
        for (const QJsonValue& entry : all) {
            if (entry.toObject().value(QStringLiteral("event")).toString() == event)
                matching.append(entry);
        }
        return matching;
    }

    QJsonArray requestsTo(const QString& path) const
    {
        QJsonArray matching;
        for (const QJsonValue& entry : log(QStringLiteral("request"))) {
            if (entry.toObject().value(QStringLiteral("path")).toString() == path)
                matching.append(entry);
        }
        return matching;
    }

private:
    QProcess process;
    bool installed = false;
    int ownPort = 0;
};

struct DriverRun
{
    int exitCode = -1;
    bool crashed = false;
    QStringList lines;

    bool said(const QString& line) const { return lines.contains(line); }
};

// One start of the account side in a process of its own, sharing this test's HOME and bus.
inline DriverRun runDriver(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(QStringLiteral(VIZA_ACCOUNT_DRIVER), arguments);
    driver.waitForFinished(120000);
    DriverRun run;
    run.crashed = driver.exitStatus() == QProcess::CrashExit;
    run.exitCode = driver.exitCode();
    for (const QByteArray& line : driver.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            run.lines.append(QString::fromUtf8(line));
    }
    return run;
}

inline QByteArray secretToolLookup(const QString& key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("user"), key,
                                               QStringLiteral("server"), QStringLiteral("orvena VIZA")});
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput();
}

inline void secretToolStore(const QString& key, const QByteArray& value, bool binary = false)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("store"), QStringLiteral("--label=orvena VIZA"), QStringLiteral("xdg:schema"),
                QStringLiteral("org.qt.keychain"), QStringLiteral("user"), key, QStringLiteral("server"),
                QStringLiteral("orvena VIZA"), QStringLiteral("type"),
                binary ? QStringLiteral("base64") : QStringLiteral("plaintext")});
    tool.waitForStarted(5000);
    tool.write(binary ? value.toBase64() : value);
    tool.closeWriteChannel();
    tool.waitForFinished(10000);
}

// Removes a stored secret, so a test starts from a keyring without what an earlier test left.
inline void secretToolClear(const QString& key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("clear"), QStringLiteral("user"), key,
                                               QStringLiteral("server"), QStringLiteral("orvena VIZA")});
    tool.waitForFinished(10000);
}

// account.ini of the drivers' default names, as the program finds it.
inline QString driverAccountIni(const QString& appName = QStringLiteral("orvena VIZA"))
{
    const QString previousOrg = QCoreApplication::organizationName();
    const QString previousApp = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(QStringLiteral("orvena"));
    QCoreApplication::setApplicationName(appName);
    const QString path = Vexalo::Orvena::Viza::AccountManager::accountIniPath();
    QCoreApplication::setOrganizationName(previousOrg);
    QCoreApplication::setApplicationName(previousApp);
    return path;
}

#include "online/account/UrlOpener.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace Vexalo::Orvena::Oidc {

namespace {

UrlOpener& installed()
{
    static UrlOpener opener;
    return opener;
}

// Runs the desktop's opener and reports what its exit status says. It may run as long as the
// browser it started, so it is never waited for; its output goes where the program's goes, so
// that a browser it leaves behind at exit keeps a place to write to.
void openWithDesktopOpener(const QUrl& url, const UrlOpened& report)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        qWarning() << "[openUrl] The desktop has no opener (xdg-open) for" << url.scheme() << "addresses";
        report(false);
        return;
    }
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qWarning() << "[openUrl] The desktop's opener did not start:" << process->errorString();
        report(false);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, report](int code, QProcess::ExitStatus status) {
        const bool opened = status == QProcess::NormalExit && code == 0;
        if (!opened)
            qWarning() << "[openUrl] The desktop's opener found no browser, exit status" << code;
        report(opened);
        process->deleteLater();
    });
    process->start();
}

} // namespace

UrlOpener setUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(installed());
    installed() = std::move(opener);
    return previous;
}

void openUrl(const QUrl& url, QObject* context, UrlOpened done)
{
    const bool bound = context != nullptr;
    const UrlOpened report = [guard = QPointer<QObject>(context), bound, done = std::move(done)](bool opened) {
        if (done && (!bound || guard))
            done(opened);
    };
    if (const UrlOpener& opener = installed()) {
        report(opener(url));
        return;
    }
    openWithDesktopOpener(url, report);
}

} // namespace Vexalo::Orvena::Oidc

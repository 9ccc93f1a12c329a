// One run of the program's download manager for the two-process tests:
//
//   viza-content-run <catalogue base URL> <application name> <package file>
//
// Reads the catalogue, downloads and installs the package, prints "installed", then writes
// update.json over and over (printing "writing" after the first write) until it is killed.
#include <cstdio>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QStandardPaths>

#include "online/content/DownloadManager.h"

using namespace Vexalo::Orvena::Viza;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[2]));
    QStandardPaths::setTestModeEnabled(true);
    DownloadManager::setCatalogueBaseUrl(QString::fromLocal8Bit(argv[1]));
    QNetworkAccessManager network;
    DownloadManager manager(&network);
    const QString file = QString::fromLocal8Bit(argv[3]);
    QObject::connect(&manager, &DownloadManager::updateInfoChanged, &manager,
                     [&] { manager.download(manager.contentUrl(0, file)); });
    QObject::connect(&manager, &DownloadManager::downloadFinished, &manager, [&](const QUrl& url, bool ok) {
        if (url.fileName() != file)
            return;
        std::printf(ok ? "installed\n" : "failed\n");
        std::fflush(stdout);
        if (!ok)
            QCoreApplication::exit(1);
        manager.saveUpdateInfo();
        std::printf("writing\n");
        std::fflush(stdout);
        for (;;)
            manager.saveUpdateInfo();
    });
    manager.requestVersionInfo();
    return app.exec();
}

// The links a participant hands over for a shared archive: which the downloader takes, and what
// a list that names one part twice gives.
#include <memory>

#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "online/ServicesStub.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/model_uploader/SplitDownloader.h"
#include "online/model_uploader/SplitUploader.h"

using namespace Vexalo::Orvena::ModelUploader;

namespace {

TEST(SplitLinks, PlainLinksOnlyWhileTheStorageItselfIsOnThisMachine)
{
    struct Case
    {
        const char* storage;
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://storage.example.test/storage", "http://storage.example.test/storage/room/a_1_0", false},
        {"http://192.168.1.2:8080/storage", "http://192.168.1.2:8080/storage/room/a_1_0", false},
        {"http://127.0.0.1:8080/storage", "http://127.0.0.1:8080/storage/room/a_1_0", true},
        {"http://localhost:8080/storage", "http://localhost:8080/storage/room/a_1_0", true},
        {"http://127.0.0.1:8080/storage", "http://127.0.0.1:8081/storage/room/a_1_0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitDownloader::isStorageUrl(QUrl(QString::fromLatin1(c.url)), QUrl(QString::fromLatin1(c.storage))),
                  c.accepted)
            << c.storage << " " << c.url;
    }
}

// A list naming one part twice: each place is filled once, and the archive is announced once.
TEST(SplitLinks, ALinkListedTwiceFillsEachPlaceOnce)
{
    ServicesStub stub;
    ASSERT_TRUE(stub.isRunning());
    const StorageService saved = storageService();
    const auto restore = qScopeGuard([&] { storageService() = saved; });
    storageService().productionUrl = stub.url();
    storageService().accessKey = QStringLiteral("k3y-of-14-char");
    QNetworkAccessManager network;
    FileApiManager files;

    SplitUploader uploader(&network, &files);
    ASSERT_TRUE(uploader.upload(QStringLiteral("room"), 1, QByteArray(3000, 'd'), QStringLiteral("d")));
    ASSERT_TRUE(waitUntil([&] { return uploader.isUploaded(); }));
    ASSERT_FALSE(uploader.downloadUrls().isEmpty());
    const QUrl part = uploader.downloadUrls().first();

    SplitDownloader downloader(&network, &files);
    QSignalSpy replies(&files, &FileApiManager::downloaded);
    QSignalSpy progress(&downloader, &SplitDownloader::downloadProgressed);
    QSignalSpy downloaded(&downloader, &SplitDownloader::downloaded);
    ASSERT_TRUE(downloader.download({part, part}));
    // Both requests answered: every reply has reached the downloader.
    ASSERT_TRUE(waitUntil([&] { return replies.count() == 2; }));
    EXPECT_EQ(downloaded.count(), 1);
    ASSERT_FALSE(progress.isEmpty());
    for (const QList<QVariant>& step : std::as_const(progress))
        EXPECT_LE(step.at(0).toLongLong(), 2);
    EXPECT_EQ(progress.last().at(0).toLongLong(), 2);
}

} // namespace

#include <memory>
#include <stdexcept>

#include <QDirIterator>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "framework/FrameworkStartup.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "framework/loading/ModelLoadRequest.h"
#include "framework/loading/ModelLoader.h"
#include "online/ServicesStub.h"
#include "online/model_uploader/FileApiManager.h"
#include "online/model_uploader/SplitDownloader.h"
#include "online/model_uploader/SplitUploader.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::ModelUploader;

namespace {

QByteArray archive(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    return bytes;
}

// Every answer the storage client hands on, counted: once the count has reached the requests
// made, whatever an answer causes has happened.
struct Answers
{
    explicit Answers(FileApiManager* files)
        : uploaded(files, &FileApiManager::uploaded),
          uploadFailed(files, &FileApiManager::uploadFailed),
          downloaded(files, &FileApiManager::downloaded),
          downloadFailed(files, &FileApiManager::downloadFailed)
    {}
    qsizetype count() const
    {
        return uploaded.count() + uploadFailed.count() + downloaded.count() + downloadFailed.count();
    }
    QSignalSpy uploaded, uploadFailed, downloaded, downloadFailed;
};

// A storage stub of the test's own, which the storage client points at.
class SplitTransfer : public ::testing::Test
{
protected:
    void start(const QStringList& switches = {})
    {
        stub = std::make_unique<ServicesStub>(switches);
        ASSERT_TRUE(stub->isRunning());
        saved = storageService();
        storageService().productionUrl = stub->url();
        storageService().accessKey = QStringLiteral("k3y-of-14-char");
    }
    void TearDown() override { storageService() = saved; }

    // The uploads the stub stored, as "folder/file" in the order they arrived.
    QStringList stored(const char* method = "POST")
    {
        QStringList names;
        for (const QJsonValue& entry : stub->requestsTo(QStringLiteral("/storage"))) {
            const QJsonObject request = entry.toObject();
            if (request.value(QStringLiteral("method")).toString() == QLatin1String(method))
                names << request.value(QStringLiteral("folder")).toString() + QLatin1Char('/') +
                             request.value(QStringLiteral("file")).toString();
        }
        return names;
    }

    // Stores an object in the stub past the storage client, which would refuse its size.
    QUrl storeDirectly(const QString& name, const QByteArray& bytes)
    {
        const QUrl link = stub->storeObject(QStringLiteral("room"), name, bytes, storageService().accessKey);
        EXPECT_FALSE(link.isEmpty());
        return link;
    }

    std::unique_ptr<ServicesStub> stub;
    StorageService saved;
    QNetworkAccessManager network;
    FileApiManager files;
};

TEST_F(SplitTransfer, ArchivesAreCutIntoTheirPartsAndJoinedAgainInOrder)
{
    start();
    struct Case
    {
        qsizetype size;
        int parts;
    };
    for (const Case c : {Case{5000001, 3}, Case{100000000, 21}}) {
        SCOPED_TRACE(c.size);
        const QByteArray data = archive(c.size);
        SplitUploader uploader(&network, &files);
        QSignalSpy uploaded(&uploader, &SplitUploader::uploaded);
        ASSERT_TRUE(uploader.upload(QStringLiteral("room%1").arg(c.parts), 2, data, QStringLiteral("model3")));
        EXPECT_TRUE(uploader.isUploading());
        ASSERT_TRUE(waitUntil([&] { return uploaded.count() == 1; }, 60000));
        EXPECT_FALSE(uploader.isUploading());
        const QList<QUrl> urls = uploader.downloadUrls();
        ASSERT_EQ(urls.size(), c.parts);
        EXPECT_EQ(uploaded[0][0].value<QList<QUrl>>(), urls);
        EXPECT_TRUE(stored().contains(QStringLiteral("room%1/model3_2_0").arg(c.parts)));

        SplitDownloader downloader(&network, &files);
        QSignalSpy downloaded(&downloader, &SplitDownloader::downloaded);
        QSignalSpy progressed(&downloader, &SplitDownloader::downloadProgressed);
        ASSERT_TRUE(downloader.download(urls));
        EXPECT_TRUE(downloader.downloadedData().isEmpty()) << "nothing before every part is in";
        ASSERT_TRUE(waitUntil([&] { return downloaded.count() == 1; }, 60000));
        EXPECT_TRUE(downloaded[0][0].toByteArray() == data);
        EXPECT_TRUE(downloader.downloadedData() == data);
        ASSERT_EQ(progressed.count(), c.parts);
        EXPECT_EQ(progressed.last()[0].toLongLong(), c.parts);
    }
}

TEST_F(SplitTransfer, RefusedArchivesSendNothingOrStopAtTheEmptyPart)
{
    start();
    SplitUploader uploader(&network, &files);
    {
        CaptureLog log;
        EXPECT_FALSE(uploader.upload(QStringLiteral("room"), 1, archive(100000001), QStringLiteral("model1")));
        EXPECT_TRUE(log.has(QtWarningMsg, "Too Large File! 100000001"));
    }
    for (qsizetype size : {0, 1}) {
        CaptureLog log;
        EXPECT_FALSE(uploader.upload(QStringLiteral("room"), 1, archive(size), QStringLiteral("model1"))) << size;
        EXPECT_TRUE(log.has(QtWarningMsg, "Failed to upload")) << size;
        EXPECT_FALSE(uploader.isUploading());
    }
    EXPECT_THROW(uploader.upload(QString(), 1, archive(10), QStringLiteral("m")), std::invalid_argument);
    EXPECT_THROW(uploader.upload(QStringLiteral("room"), -1, archive(10), QStringLiteral("m")), std::invalid_argument);
    EXPECT_THROW(uploader.downloadUrls(), std::logic_error);
    SplitUploader orphan(&network, nullptr);
    EXPECT_THROW(orphan.upload(QStringLiteral("room"), 1, archive(10), QStringLiteral("m")), std::logic_error);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(SplitTransfer, PartsAnsweredLastFirstGiveOneUploadInPartOrder)
{
    start({QStringLiteral("--storage-reverse-ms"), QStringLiteral("40")});
    SplitUploader uploader(&network, &files);
    // Another uploader in the same folder under another name touches nothing of this one.
    SplitUploader neighbour(&network, &files);
    QSignalSpy uploaded(&uploader, &SplitUploader::uploaded);
    const Answers answers(&files);
    ASSERT_TRUE(uploader.upload(QStringLiteral("room"), 4, archive(12000000), QStringLiteral("item7")));
    ASSERT_TRUE(neighbour.upload(QStringLiteral("room"), 4, archive(100), QStringLiteral("item8")));
    ASSERT_TRUE(waitUntil([&] { return uploaded.count() == 1 && neighbour.isUploaded(); }));
    // Every part the storage took is answered: no later answer can make a second upload.
    ASSERT_TRUE(waitUntil([&] { return answers.count() == stored().size(); }));
    EXPECT_EQ(uploaded.count(), 1);
    const QList<QUrl> urls = uploader.downloadUrls();
    ASSERT_EQ(urls.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(urls[i].path().endsWith(QStringLiteral("item7_4_%1").arg(i))) << urls[i].toString().toStdString();

    SplitDownloader downloader(&network, &files);
    QSignalSpy downloaded(&downloader, &SplitDownloader::downloaded);
    QSignalSpy progressed(&downloader, &SplitDownloader::downloadProgressed);
    ASSERT_TRUE(downloader.download(urls));
    // Counted as parts arrive, not as requests go out.
    EXPECT_EQ(progressed.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return downloaded.count() == 1; }));
    EXPECT_TRUE(downloaded[0][0].toByteArray() == archive(12000000));
    QList<qlonglong> counts;
    for (const QList<QVariant>& signal : progressed)
        counts << signal[0].toLongLong();
    EXPECT_EQ(counts, (QList<qlonglong>{1, 2, 3, 4}));
}

TEST_F(SplitTransfer, TwoFailingPartsFailOnceAndAPartialUploadRemovesOnlyItsStoredParts)
{
    start({QStringLiteral("--storage-fail-requests"), QStringLiteral("2,3")});
    auto uploader = std::make_unique<SplitUploader>(&network, &files);
    QSignalSpy failed(uploader.get(), &SplitUploader::uploadFailed);
    const Answers answers(&files);
    ASSERT_TRUE(uploader->upload(QStringLiteral("room"), 3, archive(12000000), QStringLiteral("model5")));
    // All four parts answered, both failures among them.
    ASSERT_TRUE(waitUntil([&] { return answers.count() == 4; }));
    EXPECT_EQ(answers.uploadFailed.count(), 2);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(uploader->isUploading());
    EXPECT_FALSE(uploader->isUploaded());
    EXPECT_TRUE(uploader->isUploadStarted());

    // The destructor removes what is stored, each part under its own name, in time.
    CaptureLog log;
    uploader.reset();
    EXPECT_FALSE(log.has(QtWarningMsg, "Failed to delete API for timeout."));
    const QStringList removed = stored("DELETE");
    QStringList kept;
    for (const QString& name : stored())
        kept << name;
    EXPECT_EQ(removed.size(), 2) << removed.join(u' ').toStdString();
    for (const QString& name : removed)
        EXPECT_TRUE(kept.contains(name)) << name.toStdString();
}

// Parts still on their way when the removal comes leave the storage as they arrive; what the
// storage refuses to delete is named in the log.
TEST_F(SplitTransfer, PartsArrivingAfterTheRemovalGoTooAndRefusedRemovalsAreNamed)
{
    start({QStringLiteral("--storage-delay-ms"), QStringLiteral("300")});
    {
        SplitUploader uploader(&network, &files);
        QSignalSpy uploaded(&uploader, &SplitUploader::uploaded);
        ASSERT_TRUE(uploader.upload(QStringLiteral("room"), 2, archive(3000), QStringLiteral("item9")));
        ASSERT_TRUE(uploader.isUploading());
        uploader.removeUploadedData();
        EXPECT_FALSE(uploader.isUploading());
        ASSERT_TRUE(waitUntil([&] { return stored("DELETE").size() == 2; }));
        QStringList removed = stored("DELETE");
        QStringList sent = stored();
        removed.sort();
        sent.sort();
        EXPECT_EQ(removed, sent);
        EXPECT_EQ(uploaded.count(), 0) << "links of removed parts go to nobody";
    }

    ASSERT_TRUE(stub->set({{QStringLiteral("storage-delay-ms"), QStringLiteral("0")}}));
    SplitUploader kept(&network, &files);
    ASSERT_TRUE(kept.upload(QStringLiteral("room"), 2, archive(3000), QStringLiteral("item8")));
    ASSERT_TRUE(waitUntil([&] { return kept.isUploaded(); }));
    ASSERT_TRUE(stub->set({{QStringLiteral("storage-status"), QStringLiteral("500")}}));
    CaptureLog log;
    kept.removeUploadedDataAndWait(10000);
    EXPECT_TRUE(log.has(QtWarningMsg, "part not removed: room/item8_2_0"));
    EXPECT_TRUE(log.has(QtWarningMsg, "part not removed: room/item8_2_1"));
}

TEST_F(SplitTransfer, ALaterDownloadIgnoresTheEarliersRepliesAndForeignLinksSendNothing)
{
    start({QStringLiteral("--storage-delay-ms"), QStringLiteral("200")});
    SplitUploader first(&network, &files);
    SplitUploader second(&network, &files);
    ASSERT_TRUE(first.upload(QStringLiteral("room"), 1, archive(3000), QStringLiteral("a")));
    ASSERT_TRUE(second.upload(QStringLiteral("room"), 1, QByteArray(3000, 'z'), QStringLiteral("b")));
    ASSERT_TRUE(waitUntil([&] { return first.isUploaded() && second.isUploaded(); }));

    SplitDownloader downloader(&network, &files);
    QSignalSpy downloaded(&downloader, &SplitDownloader::downloaded);
    const Answers answers(&files);
    ASSERT_TRUE(downloader.download(first.downloadUrls()));
    ASSERT_TRUE(downloader.download(second.downloadUrls()));
    // Both downloads' parts answered: the first one's too, which the second replaced.
    const qsizetype parts = first.downloadUrls().size() + second.downloadUrls().size();
    ASSERT_TRUE(waitUntil([&] { return answers.count() == parts; }));
    ASSERT_EQ(downloaded.count(), 1);
    EXPECT_TRUE(downloaded[0][0].toByteArray() == QByteArray(3000, 'z'));

    // Links that are not the storage's: nothing is requested, not even the good ones before.
    const qsizetype before = stub->requests().size();
    QUrl elsewhere = first.downloadUrls()[0];
    elsewhere.setPort(stub->port() + 1);
    const QList<QList<QUrl>> refused{
        {first.downloadUrls()[0], elsewhere},
        {first.downloadUrls()[0], QUrl(QStringLiteral("http://10.0.0.1/objects/room/a_1_0"))},
        {QUrl(QStringLiteral("file:///etc/passwd"))},
    };
    for (const QList<QUrl>& urls : refused) {
        CaptureLog log;
        EXPECT_THROW(downloader.download(urls), std::invalid_argument);
        EXPECT_TRUE(log.has(QtWarningMsg, "Invalid URL!"));
    }
    EXPECT_THROW(downloader.download({}), std::invalid_argument);
    EXPECT_EQ(stub->requests().size(), before);
}

TEST_F(SplitTransfer, LinksOnLoopbackAreRefusedWhileTheStorageIsElsewhere)
{
    start();
    storageService().productionUrl = QStringLiteral("https://storage.example.test");
    const QUrl base(files.storageUrl());
    struct Case
    {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://storage.example.test/storage/room/a_1_0", true},
        {"https://storage.orvena.app/storage/room/a_1_0", true},
        {"http://storage.example.test/storage/room/a_1_0", false},
        {"https://storage.example.test:8443/storage/room/a_1_0", false},
        {"http://127.0.0.1:8080/storage/room/a_1_0", false},
        {"https://localhost/storage/room/a_1_0", false},
        {"https://user@storage.example.test/storage/room/a_1_0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitDownloader::isStorageUrl(QUrl(QString::fromLatin1(c.url)), base), c.accepted) << c.url;
    SplitDownloader downloader(&network, &files);
    EXPECT_THROW(downloader.download({QUrl(stub->url() + QStringLiteral("/storage/room/a_1_0"))}),
                 std::invalid_argument);
}

// Only the storage's objects are fetched: nothing else of its host, however the path is written.
TEST_F(SplitTransfer, OnlyLinksBelowTheStoragesEndpointAreObjects)
{
    start();
    const QString host = stub->url();
    struct Case
    {
        QString url;
        bool accepted;
    };
    const Case cases[] = {
        {host + QStringLiteral("/storage/room/a_1_0"), true},
        {host + QStringLiteral("/storage/room/model%201_1_0"), true},
        {host + QStringLiteral("/storage/room/a_1_0?v=2"), true},
        {host + QStringLiteral("/storage"), false},
        {host + QStringLiteral("/storage/"), false},
        {host + QStringLiteral("/storage/../../../etc/passwd"), false},
        {host + QStringLiteral("/storage/%2e%2e/%2E%2E/etc/passwd"), false},
        {host + QStringLiteral("/storage/room/%2e%2e%2f%2e%2e%2f_stub/set"), false},
        {host + QStringLiteral("/storage/room/..%5c..%5cnothing"), false},
        {host + QStringLiteral("/storage/./room/a_1_0"), false},
        {host + QStringLiteral("/storagex/room/a_1_0"), false},
        {host + QStringLiteral("/nothing"), false},
        {host + QStringLiteral("/_stub/set?storage-status=500"), false},
        {host + QStringLiteral("/objects/room/a_1_0"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitDownloader::isStorageUrl(QUrl(c.url), files.storageUrl()), c.accepted) << c.url.toStdString();

    // None of the refused ones reaches the storage's host.
    SplitDownloader downloader(&network, &files);
    const qsizetype before = stub->requests().size();
    for (const Case& c : cases) {
        if (!c.accepted) {
            EXPECT_THROW(downloader.download({QUrl(c.url)}), std::invalid_argument) << c.url.toStdString();
        }
    }
    EXPECT_EQ(stub->requests().size(), before);
}

TEST_F(SplitTransfer, MoreLinksThanAnyArchiveHasFailTheDownload)
{
    start();
    // 22 links: more than any archive of ours has.
    SplitDownloader downloader(&network, &files);
    QSignalSpy failed(&downloader, &SplitDownloader::downloadFailed);
    QList<QUrl> many;
    for (int i = 0; i < 22; ++i)
        many << QUrl(stub->url() + QStringLiteral("/storage/room/x_1_%1").arg(i));
    EXPECT_FALSE(downloader.download(many));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(stub->requestsTo(QStringLiteral("/storage/room/x_1_0")).isEmpty());
}

TEST_F(SplitTransfer, APartOverTheStoragesLimitFailsTheDownload)
{
    start();
    const QList<QUrl> urls{storeDirectly(QStringLiteral("big_1_0"), archive(5000001)),
                           storeDirectly(QStringLiteral("big_1_1"), archive(10))};
    SplitDownloader downloader(&network, &files);
    QSignalSpy failed(&downloader, &SplitDownloader::downloadFailed);
    QSignalSpy downloaded(&downloader, &SplitDownloader::downloaded);
    CaptureLog log;
    const Answers answers(&files);
    ASSERT_TRUE(downloader.download(urls));
    // Both parts answered, the small one after the large one's failure or before it.
    ASSERT_TRUE(waitUntil([&] { return answers.count() == urls.size(); }));
    EXPECT_TRUE(log.has(QtWarningMsg, "over the limit of 5000000 bytes")) << "refused as it arrives";
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(downloaded.count(), 0);
    EXPECT_FALSE(downloader.isDownloading());
    EXPECT_FALSE(downloader.isDownloaded());
}

// The demo character as a participant shares it: zipped, stored in parts, fetched by another
// participant's downloader and loaded from the joined bytes.
TEST_F(SplitTransfer, TheDemoCharactersArchiveComesBackWholeAndLoads)
{
    start({QStringLiteral("--storage-reverse-ms"), QStringLiteral("20")});
    std::vector<ArchiveFixtures::RawEntry> entries;
    const QDir folder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR));
    QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        entries.emplace_back(("Nori/" + folder.relativeFilePath(file.fileName())).toStdString(),
                             file.readAll().toStdString());
    }
    const QByteArray zip = ArchiveFixtures::makeArchive(entries);

    SplitUploader uploader(&network, &files);
    QSignalSpy uploaded(&uploader, &SplitUploader::uploaded);
    ASSERT_TRUE(uploader.upload(QStringLiteral("room"), 0, zip, QStringLiteral("model0")));
    ASSERT_TRUE(waitUntil([&] { return uploaded.count() == 1; }));
    const QList<QUrl> urls = uploaded[0][0].value<QList<QUrl>>();
    EXPECT_EQ(urls.size(), 2);

    FileApiManager otherFiles;
    SplitDownloader downloader(&network, &otherFiles);
    QSignalSpy downloaded(&downloader, &SplitDownloader::downloaded);
    ASSERT_TRUE(downloader.download(urls));
    ASSERT_TRUE(waitUntil([&] { return downloaded.count() == 1; }));
    const QByteArray joined = downloaded[0][0].toByteArray();
    EXPECT_TRUE(joined == zip);
    // As a received model is loaded: from the bytes, by the model loader, whose readers run on
    // the started framework.
    Vexalo::Orvena::Framework::startFramework();
    const auto stop = qScopeGuard([] { Vexalo::Orvena::Framework::disposeFramework(); });
    Vexalo::Orvena::Framework::ModelLoadRequest request;
    request.zipData = joined;
    const auto loaded = Vexalo::Orvena::Framework::loadModelFiles(request, nullptr);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FALSE(loaded->fileData(QString::fromStdString(loaded->moc)).isEmpty());
}

} // namespace

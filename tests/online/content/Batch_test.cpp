#include <QElapsedTimer>
#include <QSignalSpy>

#include "online/content/ContentFixture.h"
#include "support/CaptureLog.h"

using namespace content_test;

namespace {

class BatchTest : public ContentTest
{
protected:
    // Six official models on the stand-in, and a manager that has read their catalogue.
    void SetUp() override
    {
        QJsonArray models;
        for (int i = 1; i <= 6; ++i) {
            const QString name = QStringLiteral("M%1").arg(i);
            models.append(entry(name + ".zip"));
            const std::string top = name.toStdString();
            folder.putPackage("models", name + ".zip", makeArchive({RawEntry(top + "/" + top + ".model3.json", "{}")}));
        }
        folder.setVersions(versions("1"));
        folder.setEmptyLists();
        folder.setList("modelInfo.json", "models", models);
    }

    void start(QStringList switches = {})
    {
        serve(folder, switches);
        manager = std::make_unique<DownloadManager>(&network);
        QSignalSpy catalogue(manager.get(), &DownloadManager::downloadFinished);
        manager->requestVersionInfo();
        ASSERT_TRUE(waitUntil([&] { return catalogue.size() == 8; }));
    }

    QUrl url(int i) const { return manager->contentUrl(0, QStringLiteral("M%1.zip").arg(i)); }

    int packageRequests()
    {
        int n = 0;
        for (const QJsonValue& r : stub->requests())
            n += r.toObject().value("path").toString().startsWith("/content/models/");
        return n;
    }

    ContentFolder folder;
    std::unique_ptr<DownloadManager> manager;
};

} // namespace

TEST_F(BatchTest, SixPackagesGoFourAtATimeAndCountUpToTheEnd)
{
    start({"--content-delay-ms", "400"});
    QList<QUrl> urls;
    for (int i = 1; i <= 6; ++i)
        urls.append(url(i));
    QSignalSpy progress(manager.get(), &DownloadManager::batchProgress);
    QSignalSpy finished(manager.get(), &DownloadManager::batchFinished);
    QSignalSpy installed(manager.get(), &DownloadManager::modelInstalled);
    QSignalSpy single(manager.get(), &DownloadManager::downloadFinished);
    ASSERT_TRUE(manager->downloadBatch(urls));
    EXPECT_TRUE(manager->isBatchRunning());
    QTest::qWait(200);
    EXPECT_EQ(packageRequests(), 4);
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    ASSERT_EQ(progress.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(progress[i][0].toInt(), i + 1);
        EXPECT_EQ(progress[i][1].toInt(), 6);
    }
    EXPECT_EQ(finished[0], (QList<QVariant>{6, 0}));
    EXPECT_EQ(installed.size(), 6);
    EXPECT_TRUE(single.isEmpty()) << "batch replies have no per-URL signals";
    EXPECT_FALSE(manager->isBatchRunning());
}

TEST_F(BatchTest, DuplicatesUnknownFilesAndASecondBatchAreCountedOrRefused)
{
    start({"--content-delay-ms", "200"});
    QSignalSpy finished(manager.get(), &DownloadManager::batchFinished);
    const QUrl unknown = manager->contentUrl(0, "Nobody.zip");
    folder.putPackage("models", "Nobody.zip", makeArchive({RawEntry("N/N.model3.json", "{}")}));
    CaptureLog log;
    ASSERT_TRUE(manager->downloadBatch({url(1), url(1), unknown}));
    EXPECT_FALSE(manager->downloadBatch({url(2)}));
    EXPECT_TRUE(log.has(QtWarningMsg, "downloadBatch failed: batch already running"));
    EXPECT_FALSE(manager->downloadBatch({}));

    // A single download beside the batch keeps its own signals.
    QSignalSpy single(manager.get(), &DownloadManager::downloadFinished);
    QSignalSpy singleProgress(manager.get(), &DownloadManager::downloadProgress);
    manager->download(url(3));
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty() && !single.isEmpty(); }));
    EXPECT_EQ(finished[0], (QList<QVariant>{2, 1}));
    EXPECT_TRUE(log.has(QtWarningMsg, "Unknown file \"Nobody.zip\""));
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0][0].toUrl(), url(3));
    EXPECT_TRUE(single[0][1].toBool());
    EXPECT_FALSE(singleProgress.isEmpty());
    for (const QList<QVariant>& p : singleProgress)
        EXPECT_EQ(p[0].toUrl(), url(3));
}

TEST_F(BatchTest, AnAddressThatCannotBeReachedCountsAsOneFailure)
{
    start();
    QSignalSpy progress(manager.get(), &DownloadManager::batchProgress);
    QSignalSpy done(manager.get(), &DownloadManager::batchFinished);
    ASSERT_TRUE(manager->downloadBatch({QUrl("http://127.0.0.1:1/models/M1.zip")}));
    EXPECT_TRUE(done.isEmpty()) << "it ends after the call has returned";
    ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
    EXPECT_EQ(done[0], (QList<QVariant>{0, 1}));
    EXPECT_EQ(progress.size(), 1);
    EXPECT_FALSE(manager->isBatchRunning());
}

TEST_F(BatchTest, AStalledReplyFailsAfterTheTransferTimeoutAndTheBatchEnds)
{
    DownloadManager::setTransferTimeout(std::chrono::milliseconds(700));
    start({"--content-stall", "models/M2.zip"});
    QSignalSpy finished(manager.get(), &DownloadManager::batchFinished);
    CaptureLog log;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(manager->downloadBatch({url(1), url(2), url(3)}));
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 15000));
    EXPECT_EQ(finished[0], (QList<QVariant>{2, 1}));
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_TRUE(log.has(QtWarningMsg, "Download failed:"));

    // A body cut short is a failed download too.
    stub->set({{"content-stall", ""}, {"content-truncate", "models/M4.zip"}});
    QSignalSpy single(manager.get(), &DownloadManager::downloadFinished);
    manager->download(url(4));
    ASSERT_TRUE(waitUntil([&] { return !single.isEmpty(); }));
    EXPECT_FALSE(single[0][1].toBool());
}

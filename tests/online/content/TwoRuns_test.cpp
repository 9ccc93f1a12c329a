#include <QProcess>
#include <QRandomGenerator>

#include "online/content/ContentFixture.h"

using namespace content_test;

// A run killed while it writes update.json leaves the earlier file or the new one, whole, and
// the next run's catalogue agrees with what was installed.
TEST_F(ContentTest, AKillDuringTheCacheWritesLeavesAWholeCacheThatMatchesTheInstalledModel)
{
    ContentFolder folder;
    // A long list, so that many kills land inside a write.
    QJsonArray models;
    for (int i = 0; i < 3000; ++i)
        models.append(entry(QStringLiteral("Other%1.zip").arg(i)));
    QJsonObject nori = entry("Nori.zip", "2.0");
    models.append(nori);
    folder.setVersions(versions("1"));
    folder.setEmptyLists();
    folder.setList("modelInfo.json", "models", models);
    folder.putPackage("models", "Nori.zip", makeArchive({RawEntry("Nori/Nori.model3.json", "{}")}));
    serve(folder);
    // The earlier cache holds the same catalogue, with Nori marked as having a newer version
    // until it is installed.
    QJsonArray cached = models;
    QJsonObject marked = nori;
    marked.insert("newVersion", true);
    cached.replace(cached.size() - 1, marked);
    writeJson(updateJson(), {{"versions", versions("1")}, {"models", cached}});

    for (int run = 0; run < 20; ++run) {
        QProcess process;
        process.setProgram(QStringLiteral(VIZA_CONTENT_RUN));
        process.setArguments({DownloadManager::catalogueBaseUrl(), QCoreApplication::applicationName(), "Nori.zip"});
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        ASSERT_TRUE(process.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return process.canReadLine() && process.peek(64).contains("writing"); }, 30000))
            << process.readAll().toStdString();
        QTest::qWait(int(QRandomGenerator::global()->bounded(40)));
        process.kill();
        process.waitForFinished(5000);

        const QJsonDocument document = QJsonDocument::fromJson(ArchiveFixtures::readFile(updateJson()));
        ASSERT_FALSE(document.isNull()) << "run " << run << ": the cache is whole";
        const OfficialContentInfo cache = OfficialContentInfo::fromJson(document, {});
        ASSERT_EQ(cache.models.size(), 3001) << "run " << run;
        EXPECT_EQ(cache.models.last().file, "Nori.zip");
        EXPECT_FALSE(cache.models.last().newVersion) << "run " << run << ": installed, so not marked";
        EXPECT_TRUE(QFileInfo::exists(DownloadManager::modelsDir() + "/orvena_official_Nori/Nori.model3.json"));
        const QStringList left = QDir(dataFolder()).entryList({"update.json*"}, QDir::Files | QDir::Hidden);
        EXPECT_LE(left.size(), 2) << "at most the cache and the write the kill interrupted";
    }
}

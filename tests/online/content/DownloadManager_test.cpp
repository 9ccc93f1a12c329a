#include <QSignalSpy>

#include "online/content/ContentFixture.h"
#include "support/CaptureLog.h"

using namespace content_test;

namespace {

class DownloadManagerTest : public ContentTest
{
protected:
    void publishAll(const QString& version)
    {
        folder.setVersions(versions(version));
        folder.setEmptyLists();
        folder.setList("modelInfo.json", "models", {entry("Nori.zip")});
        folder.setList("aiModelInfo.json", "aiModels", {entry("Helper.zip")});
        folder.setList("itemInfo.json", "items", {entry("leaf.zip")});
    }

    ContentFolder folder;
};

} // namespace

TEST_F(DownloadManagerTest, TheFirstRunFetchesEveryListInOrderAndTheNextOnlyWhatGrew)
{
    publishAll("1.0");
    serve(folder);
    {
        CaptureLog log;
        DownloadManager manager(&network);
        EXPECT_TRUE(log.has(QtWarningMsg, "update.json not found"));
        SignalLog emitted(&manager);
        QSignalSpy finished(&manager, &DownloadManager::downloadFinished);
        manager.requestVersionInfo();
        ASSERT_TRUE(waitUntil([&] { return finished.size() == 8; }));
        EXPECT_EQ(infoRequests(),
                  QStringList({"version.json", "modelInfo.json", "aiModelInfo.json", "itemInfo.json",
                               "backgroundInfo.json", "effectInfo.json", "pluginInfo.json", "scriptInfo.json"}));
        EXPECT_EQ(emitted.names.first(), "updateInfoChanged");
        ASSERT_TRUE(manager.info());
        EXPECT_EQ(manager.info()->models.value(0).file, "Nori.zip");
        EXPECT_FALSE(manager.info()->models.value(0).newVersion);
        EXPECT_FALSE(QFileInfo::exists(updateJson())) << "written at shut-down only";
    }
    ASSERT_TRUE(QFileInfo::exists(updateJson()));

    // Unchanged versions: no list is fetched, the cached ones stay.
    const qsizetype seen = infoRequests().size();
    {
        DownloadManager manager(&network);
        QSignalSpy changed(&manager, &DownloadManager::updateInfoChanged);
        manager.requestVersionInfo();
        ASSERT_TRUE(waitUntil([&] { return !changed.isEmpty(); }));
        QTest::qWait(300);
        EXPECT_EQ(infoRequests().mid(seen), QStringList({"version.json"}));
        EXPECT_EQ(manager.info()->models.value(0).file, "Nori.zip");
    }

    // Only the items grew, with a newer leaf: only their list comes, and the leaf is marked.
    folder.setVersions(versions("1.0", {{"item", "1.1"}}));
    folder.setList("itemInfo.json", "items", {entry("leaf.zip", "1.0.1")});
    const qsizetype seen2 = infoRequests().size();
    {
        DownloadManager manager(&network);
        QSignalSpy items(&manager, &DownloadManager::itemInfoDownloaded);
        manager.requestVersionInfo();
        ASSERT_TRUE(waitUntil([&] { return !items.isEmpty(); }));
        EXPECT_EQ(infoRequests().mid(seen2), QStringList({"version.json", "itemInfo.json"}));
        EXPECT_TRUE(manager.info()->items.value(0).newVersion);
    }
    const OfficialContentInfo saved =
        OfficialContentInfo::fromJson(QJsonDocument::fromJson(ArchiveFixtures::readFile(updateJson())), {});
    EXPECT_TRUE(saved.items.value(0).newVersion) << "the mark lasts into the next run";
    EXPECT_EQ(saved.versionOf(CatalogueList::Item), QVersionNumber(1, 1));
}

TEST_F(DownloadManagerTest, AFailedOrUnreadableVersionDocumentLeavesTheCacheAlone)
{
    publishAll("1.0");
    writeJson(updateJson(), {{"versions", versions("0.5")}, {"models", QJsonArray{entry("Old.zip")}}});
    const QByteArray cache = ArchiveFixtures::readFile(updateJson());
    for (const QStringList& switches : {QStringList{"--content-status", "info/version.json=503"}, QStringList{}}) {
        if (switches.isEmpty())
            folder.putPackage("info", "version.json", "not json {");
        serve(folder, switches);
        CaptureLog log;
        {
            DownloadManager manager(&network);
            QSignalSpy finished(&manager, &DownloadManager::downloadFinished);
            manager.requestVersionInfo();
            ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
            EXPECT_FALSE(finished.first().at(1).toBool());
            EXPECT_FALSE(manager.info());
            EXPECT_TRUE(manager.contentUrl(0, "Old.zip").isEmpty());
            EXPECT_TRUE(manager.pluginInfos().isEmpty());
        }
        EXPECT_TRUE(log.has(QtWarningMsg, "Update info is empty"));
        EXPECT_EQ(ArchiveFixtures::readFile(updateJson()), cache);
    }
}

TEST_F(DownloadManagerTest, UrlsFollowTheCatalogueAndItsMatchingRules)
{
    DownloadManager manager(&network);
    EXPECT_TRUE(manager.contentUrl(0, "abc.zip").isEmpty()) << "before any catalogue";
    EXPECT_TRUE(manager.downloadUrl(0, "abc").isEmpty());
    OfficialContentInfo catalogue;
    OfficialModelInfo abc;
    abc.file = "abc.zip";
    catalogue.models = {abc};
    OfficialEffectInfo rain;
    rain.name = "Rain";
    rain.file = "rain-pack.zip";
    catalogue.effects = {rain};
    OfficialBackgroundInfo sky;
    sky.file = "sky.png";
    catalogue.backgrounds = {sky};
    manager.setCatalogue(QUrl("https://c.test"), catalogue);
    CaptureLog log;
    struct Case
    {
        int kind;
        QString name;
        QString url;
    } cases[] = {
        {0, "abc", "https://c.test/models/abc.zip"},
        {0, "orvena_official_abc", "https://c.test/models/abc.zip"},
        {0, "abc.zip", ""},
        {4, "Rain", "https://c.test/effects/rain-pack.zip"},
        {4, "rain-pack", ""},
        {3, "orvena_official_sky.png", "https://c.test/backgrounds/sky.png"},
        {6, "abc", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.downloadUrl(c.kind, c.name).toString(), c.url) << c.kind << " " << c.name.toStdString();
    EXPECT_TRUE(log.has(QtWarningMsg, "Download url not found for kind: 6 name: \"abc\""));
    EXPECT_EQ(manager.contentUrl(7, "x").toString(), "https://c.test//x");
}

TEST_F(DownloadManagerTest, PackagesGoToTheKindTheirFolderAndTheListsChoose)
{
    DownloadManager manager(&network);
    OfficialContentInfo catalogue;
    catalogue.models = {OfficialModelInfo()};
    catalogue.models[0].file = "both.zip";
    catalogue.aiModels = {OfficialModelInfo(), OfficialModelInfo()};
    catalogue.aiModels[0].file = "both.zip";
    catalogue.aiModels[1].file = "aionly.zip";
    catalogue.items = {OfficialItemInfo()};
    catalogue.items[0].file = "item.zip";
    OfficialModelInfo modelOnly;
    modelOnly.file = "modelonly.zip";
    catalogue.models.append(modelOnly);
    manager.setCatalogue(QUrl("https://c.test"), catalogue);
    const QByteArray model = makeArchive({RawEntry("M/M.model3.json", "{}"), RawEntry("M/M.moc3", "moc")});
    SignalLog emitted(&manager);
    CaptureLog log;
    struct Case
    {
        const char* url;
        bool installed;
        QString signal;
    } cases[] = {
        {"https://c.test/ai_models/both.zip", true, "aiModelInstalled"},
        {"https://c.test/models/both.zip", true, "modelInstalled"},
        {"https://c.test/ai_models/item.zip", true, "itemInstalled"},
        {"https://c.test/ai_models/modelonly.zip", false, ""},
        {"https://c.test/models/aionly.zip", false, ""},
    };
    for (const Case& c : cases) {
        emitted.names.clear();
        EXPECT_EQ(DownloadManagerProbe::handle(manager, QUrl(c.url), model), c.installed) << c.url;
        EXPECT_EQ(emitted.names.value(0), c.signal) << c.url;
    }
    EXPECT_EQ(log.count(QtWarningMsg, "Unknown file"), 2);
}

TEST_F(DownloadManagerTest, AnEmptyCurrentListFallsBackToTheCachedOne)
{
    OfficialContentInfo cached;
    cached.effects = {OfficialEffectInfo()};
    cached.effects[0].file = "fx.zip";
    ArchiveFixtures::writeFile(updateJson(), cached.toJson().toJson());
    DownloadManager manager(&network);
    const QByteArray effect = makeArchive({RawEntry("Fx/Fx.effect.json", "{}")});
    manager.setCatalogue(QUrl("https://c.test"), OfficialContentInfo());
    QSignalSpy installed(&manager, &DownloadManager::effectInstalled);
    EXPECT_TRUE(DownloadManagerProbe::handle(manager, QUrl("https://c.test/effects/fx.zip"), effect));
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(installed[0][1].toString(), DownloadManager::effectsDir() + "/orvena_official_Fx/Fx.effect.json");

    // A current list that is not empty is searched alone.
    OfficialContentInfo current;
    current.effects = {OfficialEffectInfo()};
    current.effects[0].file = "other.zip";
    manager.setCatalogue(QUrl("https://c.test"), current);
    CaptureLog log;
    EXPECT_FALSE(DownloadManagerProbe::handle(manager, QUrl("https://c.test/effects/fx.zip"), effect));
    EXPECT_TRUE(log.has(QtWarningMsg, "Unknown file"));
}

TEST_F(DownloadManagerTest, WithTheNetworkGoneNothingIsAsked)
{
    auto gone = std::make_unique<QNetworkAccessManager>();
    DownloadManager manager(gone.get());
    gone.reset();
    QSignalSpy finished(&manager, &DownloadManager::downloadFinished);
    manager.requestVersionInfo();
    EXPECT_FALSE(manager.download(QUrl("http://127.0.0.1:1/x.zip")));
    CaptureLog log;
    EXPECT_FALSE(manager.downloadBatch({QUrl("http://127.0.0.1:1/x.zip")}));
    EXPECT_TRUE(log.has(QtWarningMsg, "downloadBatch failed: network manager is null"));
    QTest::qWait(50);
    EXPECT_TRUE(finished.isEmpty());
}

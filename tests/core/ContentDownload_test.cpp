// An official model downloaded through the live core's download manager: it joins the model
// library as local content, loads, and the next run's cache no longer marks it.
#include <QSignalSpy>

#include "core/settings/Settings.h"
#include "framework/loading/Archive.h"
#include "online/content/ContentFixture.h"
#include "CoreFixture.h"

using namespace Vexalo::Orvena::Viza;
using content_test::ContentFolder;

namespace {

class ContentDownloadTest : public CoreTest
{
protected:
    ContentDownloadTest()
    {
        // The earlier run's cache knew Nori in an older version.
        QDir().mkpath(content_test::dataFolder());
        content_test::writeJson(content_test::updateJson(),
                                {{"versions", content_test::versions("0")},
                                 {"models", QJsonArray{content_test::entry("Nori.zip", "1.0")}}});
        // The package: the demo character under a top folder named as the package.
        QTemporaryDir staging;
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), staging.filePath("Nori"));
        QStringList files;
        QDirIterator it(staging.filePath("Nori"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(staging.path()).relativeFilePath(it.next()));
        folder.putPackage("models", "Nori.zip", Vexalo::Orvena::Framework::writeZip(files, staging.path()));
        folder.setVersions(content_test::versions("1"));
        folder.setEmptyLists();
        folder.setList("modelInfo.json", "models", {content_test::entry("Nori.zip", "2.0")});
        stub = std::make_unique<ServicesStub>(QStringList{"--content", folder.path()});
        DownloadManager::setCatalogueBaseUrl(stub->url() + "/content");
    }

    ContentFolder folder;
    std::unique_ptr<ServicesStub> stub;
};

} // namespace

TEST_F(ContentDownloadTest, ADownloadedOfficialModelIsLocalLoadsAndLosesItsMark)
{
    ASSERT_TRUE(stub->isRunning());
    DownloadManager* downloads = core->downloadManager();
    Settings* settings = core->settings();
    QSignalSpy lists(downloads, &DownloadManager::modelInfoDownloaded);
    downloads->requestVersionInfo();
    ASSERT_TRUE(waitUntil([&] { return !lists.isEmpty(); }));
    ASSERT_TRUE(downloads->info()->models.value(0).newVersion) << "2.0 over the cached 1.0";
    const int listed = settings->modelSize(ModelKind::Ordinary);
    bool offered = false;
    for (int row = 0; row < listed; ++row)
        offered |= !settings->modelLocal(row, ModelKind::Ordinary)
                   && settings->modelUrl(row, ModelKind::Ordinary) == downloads->contentUrl(0, "Nori.zip");
    EXPECT_TRUE(offered) << "offered for download before it is installed";

    QSignalSpy installed(downloads, &DownloadManager::modelInstalled);
    QSignalSpy finished(downloads, &DownloadManager::downloadFinished);
    const QUrl package = downloads->contentUrl(0, "Nori.zip");
    downloads->download(package);
    // The catalogue's other lists may still be arriving, each with its own finish.
    const auto packageFinish = [&]() -> const QList<QVariant>* {
        for (const QList<QVariant>& call : std::as_const(finished))
            if (call[0].toUrl() == package)
                return &call;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return packageFinish() != nullptr; }));
    ASSERT_TRUE(packageFinish()->at(1).toBool());
    ASSERT_EQ(installed.size(), 1);
    const QString path = installed[0][1].toString();
    EXPECT_EQ(path, DownloadManager::modelsDir() + "/orvena_official_Nori/Nori.model3.json");
    const int row = settings->modelIndex(path, ModelKind::Ordinary);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(settings->modelLocal(row, ModelKind::Ordinary));
    EXPECT_EQ(settings->modelSize(ModelKind::Ordinary), listed) << "the local copy takes the offer's place";

    const auto [model, scene] = core->loadModelFromUrl(QUrl::fromLocalFile(path));
    EXPECT_NE(model, nullptr);
    EXPECT_NE(scene, nullptr);

    core.reset();
    const OfficialContentInfo cache = OfficialContentInfo::fromJson(
        QJsonDocument::fromJson(ArchiveFixtures::readFile(content_test::updateJson())), {});
    ASSERT_EQ(cache.models.size(), 1);
    EXPECT_FALSE(cache.models[0].newVersion);
    EXPECT_EQ(cache.models[0].version, QVersionNumber(2, 0));
}

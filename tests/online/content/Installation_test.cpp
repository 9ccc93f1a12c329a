#include <archive_entry.h>

#include <QSignalSpy>

#include "online/content/ContentFixture.h"
#include "support/CaptureLog.h"

using namespace content_test;

namespace {

// A manager whose catalogue names the packages of the test; installs go through its reply
// handler as a downloaded package would.
class InstallationTest : public ContentTest
{
protected:
    InstallationTest()
        : manager(&network)
    {
        OfficialContentInfo catalogue;
        for (const char* file : {"Foo.zip", "orvena_official_Foo.zip", ".zip", "Pkg.zip"}) {
            OfficialModelInfo m;
            m.file = QLatin1String(file);
            m.newVersion = true;
            catalogue.models.append(m);
        }
        for (const char* file : {"Item.zip", "Bar.zip"}) {
            OfficialItemInfo i;
            i.file = QLatin1String(file);
            catalogue.items.append(i);
        }
        for (const char* file : {"bg.png", ""}) {
            OfficialBackgroundInfo b;
            b.file = QLatin1String(file);
            b.newVersion = true;
            catalogue.backgrounds.append(b);
        }
        OfficialEffectInfo fx;
        fx.file = "Fx.zip";
        catalogue.effects = {fx};
        OfficialPluginInfo plugin;
        plugin.file = "Plug.zip";
        plugin.program = "plug.exe";
        OfficialPluginInfo any;
        any.file = "Any.zip";
        catalogue.plugins = {plugin, any};
        manager.setCatalogue(QUrl("https://c.test"), catalogue);
    }

    bool install(const QString& kindFolder, const QString& file, const QByteArray& data)
    {
        return DownloadManagerProbe::handle(manager, QUrl("https://c.test/" + kindFolder + "/" + file), data);
    }

    DownloadManager manager;
};

QByteArray model(const std::string& top)
{
    return makeArchive(
        {RawEntry(top + "/" + top + ".model3.json", "{\"Version\": 3}"), RawEntry(top + "/" + top + ".moc3", "moc")});
}

} // namespace

TEST_F(InstallationTest, ModelsTakeTheirLastModelFileAndLandUnderTheOfficialPrefix)
{
    SignalLog emitted(&manager);
    CaptureLog log;
    QSignalSpy installed(&manager, &DownloadManager::modelInstalled);
    ASSERT_TRUE(install("models", "Foo.zip",
                        makeArchive({RawEntry("A/a.model3.json", "{}"), RawEntry("__MACOSX/B/._b.model3.json", "fork"),
                                     RawEntry("B/b.model3.json", "{}")})));
    EXPECT_TRUE(log.has(QtWarningMsg, "Too many model.json files found in zip."));
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(installed[0][0].toString(), "B/b.model3.json");
    EXPECT_EQ(installed[0][1].toString(), DownloadManager::modelsDir() + "/orvena_official_B/b.model3.json");
    EXPECT_TRUE(QFileInfo::exists(DownloadManager::modelsDir() + "/orvena_official_A/a.model3.json"));
    EXPECT_FALSE(QFileInfo::exists(DownloadManager::modelsDir() + "/orvena_official___MACOSX"))
        << "resource forks are no part of the package";
    EXPECT_EQ(emitted.names, QStringList({"modelInstalled", "modelDownloaded"}));
    EXPECT_FALSE(manager.info()->models[0].newVersion) << "installing clears the mark";
    EXPECT_TRUE(manager.info()->models[1].newVersion);

    // A model file at the top of the archive is refused without a word, and nothing is written.
    installed.clear();
    const QStringList before = QDir(DownloadManager::modelsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_FALSE(install("models", "Pkg.zip", makeArchive({RawEntry("top.model3.json", "{}")})));
    EXPECT_EQ(QDir(DownloadManager::modelsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(installed.isEmpty());
}

TEST_F(InstallationTest, ItemsChooseTheirMainFileByTheCandidateRules)
{
    struct Case
    {
        const char* what;
        const char* package;
        std::vector<RawEntry> entries;
        QString candidate;
        QString result; // under the items folder
    } cases[] = {
        {"icon beside",
         "Item.zip",
         {RawEntry("Item/ico_foo.png", "i"), RawEntry("Item/foo.png", "p")},
         "Item/foo.png",
         "orvena_official_Item/foo.png"},
        {"several pictures",
         "Item.zip",
         {RawEntry("Item/a.png", "a"), RawEntry("Item/b.png", "b")},
         "",
         "orvena_official_Item"},
        {"gif after png",
         "Item.zip",
         {RawEntry("Item/x.png", "a"), RawEntry("Item/x.gif", "b")},
         "Item/x.gif",
         "orvena_official_Item/x.gif"},
        {"nested model",
         "Item.zip",
         {RawEntry("Item/sub/x.model3.json", "{}")},
         "Item/sub/x.model3.json",
         "orvena_official_Item/x.model3.json"},
        {"another top folder", "Bar.zip", {RawEntry("Foo/x.png", "a")}, "Foo/x.png", "orvena_official_Bar/x.png"},
    };
    for (Case& c : cases) {
        QDir(DownloadManager::itemsDir()).removeRecursively();
        QSignalSpy installed(&manager, &DownloadManager::itemInstalled);
        ASSERT_TRUE(install("items", c.package, makeArchive(c.entries))) << c.what;
        ASSERT_EQ(installed.size(), 1) << c.what;
        EXPECT_EQ(installed[0][0].toString(), c.candidate) << c.what;
        EXPECT_EQ(installed[0][1].toString(), DownloadManager::itemsDir() + "/" + c.result) << c.what;
    }
    EXPECT_TRUE(QFileInfo::exists(DownloadManager::itemsDir() + "/orvena_official_Foo/x.png"))
        << "the archive's own top folder is written";
    CaptureLog log;
    EXPECT_FALSE(
        install("items", "Item.zip", makeArchive({RawEntry("Item/ico_a.png", "i"), RawEntry("Item/a.txt", "t")})));
    EXPECT_TRUE(log.has(QtWarningMsg, "Not exists candidate in zip."));
}

TEST_F(InstallationTest, AnEarlierCopyIsReplacedByItsPrefixedOrElseItsOldFormName)
{
    const QString models = DownloadManager::modelsDir();
    const auto mark = [](const QString& folder) { ArchiveFixtures::writeFile(folder + "/mine.txt", "kept?"); };
    struct Case
    {
        const char* what;
        QStringList present;
        const char* package;
        QStringList gone;
        QStringList kept;
    } cases[] = {
        {"both: the prefixed one goes",
         {"orvena_official_Foo", "Foo"},
         "Foo.zip",
         {"orvena_official_Foo/mine.txt"},
         {"Foo/mine.txt"}},
        {"old form only", {"Foo"}, "Foo.zip", {"Foo"}, {}},
        {"a prefixed package name removes nothing", {"Foo"}, "orvena_official_Foo.zip", {}, {"Foo/mine.txt"}},
    };
    for (const Case& c : cases) {
        QDir(models).removeRecursively();
        for (const QString& folder : c.present)
            mark(models + "/" + folder);
        ASSERT_TRUE(install("models", c.package, model("Foo"))) << c.what;
        for (const QString& path : c.gone)
            EXPECT_FALSE(QFileInfo::exists(models + "/" + path)) << c.what << " " << path.toStdString();
        for (const QString& path : c.kept)
            EXPECT_TRUE(QFileInfo::exists(models + "/" + path)) << c.what << " " << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(models + "/orvena_official_Foo/Foo.model3.json")) << c.what;
        EXPECT_EQ(QDir(models).entryList({".*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
            << "no staging folder is left behind";
    }
}

TEST_F(InstallationTest, BackgroundsReplaceTheirPrefixedOrOldFormCopyAndClearTheMarkOnSuccess)
{
    const QString folder = DownloadManager::backgroundsDir();
    ArchiveFixtures::writeFile(folder + "/orvena_official_bg.png", "old prefixed");
    QSignalSpy installed(&manager, &DownloadManager::backgroundInstalled);
    ASSERT_TRUE(install("backgrounds", "bg.png", "new picture"));
    EXPECT_EQ(ArchiveFixtures::readFile(folder + "/orvena_official_bg.png"), "new picture");
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(installed[0][0].toString(), "https://c.test/backgrounds/bg.png");
    EXPECT_FALSE(manager.info()->backgrounds[0].newVersion);

    QDir(folder).removeRecursively();
    ArchiveFixtures::writeFile(folder + "/bg.png", "old format");
    ASSERT_TRUE(install("backgrounds", "bg.png", "newer"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/bg.png"));
    EXPECT_EQ(ArchiveFixtures::readFile(folder + "/orvena_official_bg.png"), "newer");
}

TEST_F(InstallationTest, PluginsNeedACatalogueAndTakeTheEntryEndingWithTheirProgram)
{
    QSignalSpy installed(&manager, &DownloadManager::pluginInstalled);
    ASSERT_TRUE(install("plugins", "Plug.zip",
                        makeArchive({RawEntry("Plug/readme.txt", "r"), RawEntry("Plug/plug.exe", "x")})));
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(installed[0][0].toString(), "Plug/plug.exe");
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(DownloadManager::pluginsDir() + "/orvena_official_Plug")}));

    // An empty program name takes the archive's last entry.
    CaptureLog log;
    ASSERT_TRUE(install("plugins", "Any.zip", makeArchive({RawEntry("Any/a", "a"), RawEntry("Any/b", "b")})));
    EXPECT_TRUE(log.has(QtWarningMsg, "Too many \"\" files found in zip."));
    EXPECT_EQ(installed.last()[0].toString(), "Any/b");

    // Before any catalogue a plug-in is not installed, although the cache knows it.
    OfficialContentInfo cached;
    cached.plugins = {OfficialPluginInfo()};
    cached.plugins[0].file = "Plug.zip";
    ArchiveFixtures::writeFile(updateJson(), cached.toJson().toJson());
    QDir(DownloadManager::pluginsDir()).removeRecursively();
    DownloadManager fresh(&network);
    EXPECT_FALSE(DownloadManagerProbe::handle(fresh, QUrl("https://c.test/plugins/Plug.zip"),
                                              makeArchive({RawEntry("Plug/plug.exe", "x")})));
    EXPECT_FALSE(QFileInfo::exists(DownloadManager::pluginsDir()));
    QFile::remove(updateJson());
}

TEST_F(InstallationTest, HostileArchivesAndNamesAreRefusedBeforeAnythingIsRemoved)
{
    const QString models = DownloadManager::modelsDir();
    ArchiveFixtures::writeFile(models + "/Mine/Mine.model3.json", "{}");
    ArchiveFixtures::writeFile(models + "/orvena_official_Foo/Foo.model3.json", "installed");
    struct Case
    {
        const char* what;
        const char* package;
        std::vector<RawEntry> entries;
    } cases[] = {
        {"a parent component", "Foo.zip", {RawEntry("Foo/Foo.model3.json", "{}"), RawEntry("Foo/../../evil.txt", "x")}},
        {"a contained parent component", "Foo.zip", {RawEntry("Foo/sub/../Foo.model3.json", "{}")}},
        {"an absolute path", "Foo.zip", {RawEntry("Foo/Foo.model3.json", "{}"), RawEntry("/tmp/evil.txt", "x")}},
        {"a drive letter", "Foo.zip", {RawEntry("Foo/Foo.model3.json", "{}"), RawEntry("C:/evil.txt", "x")}},
        {"a link", "Foo.zip", {RawEntry("Foo/Foo.model3.json", "{}"), RawEntry("Foo/out", "", AE_IFLNK, "/etc")}},
        {"an empty base name", ".zip", {RawEntry("Foo/Foo.model3.json", "{}")}},
    };
    for (const Case& c : cases) {
        CaptureLog log;
        EXPECT_FALSE(install("models", c.package, makeArchive(c.entries))) << c.what;
        EXPECT_EQ(ArchiveFixtures::readFile(models + "/orvena_official_Foo/Foo.model3.json"), "installed") << c.what;
        EXPECT_TRUE(QFileInfo::exists(models + "/Mine/Mine.model3.json")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(models + "/evil.txt")) << c.what;
    }
    CaptureLog log;
    EXPECT_FALSE(install("backgrounds", "", "bytes"));
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid url:"));
    EXPECT_FALSE(install("backgrounds", "%2E%2E", "bytes"));
    EXPECT_FALSE(DownloadManagerProbe::handle(manager, QUrl("https://c.test/models/Foo.zip"), "not an archive"));
    EXPECT_TRUE(log.has(QtWarningMsg, "Install failed for \"Foo.zip\" :"));
}

TEST_F(InstallationTest, AnUpdateThatFailsWritingKeepsTheInstalledModelWhole)
{
    const QString models = DownloadManager::modelsDir();
    ASSERT_TRUE(install("models", "Foo.zip", model("Foo")));
    const QMap<QString, QByteArray> installed = ArchiveFixtures::folderContents(models);
    // The new version cannot be written: a folder stands where one of its files goes.
    const QByteArray update = makeArchive({RawEntry("Foo/Foo.model3.json", "{\"Version\": 4}"),
                                           RawEntry("Foo/Foo.moc3", "moc2"), RawEntry("Foo/Foo.moc3/x", "clash")});
    QSignalSpy signalled(&manager, &DownloadManager::modelInstalled);
    EXPECT_FALSE(install("models", "Foo.zip", update));
    EXPECT_TRUE(signalled.isEmpty());
    EXPECT_EQ(ArchiveFixtures::folderContents(models), installed) << "the old copy is whole, no staging left";
}

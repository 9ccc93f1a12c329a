#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/settings/ContentRegistration.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsIni.h"
#include "online/content/DownloadManager.h"
#include "online/content/RegisteredModelList.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::Viza;

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

void writePicture(const QString& path, int size = 4)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

QString demoFolder()
{
    return QStringLiteral(VIZA_DEMO_CHARACTER_DIR);
}

QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// A core over an empty library, with an installation folder of the test's own that brings the
// demo character and one background picture.
class ContentLibraryTest : public CoreTest
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir(appData()).removeRecursively();
        copyFolder(demoFolder(), QDir(install.path()).filePath("models/Nori"));
        writePicture(QDir(install.path()).filePath("backgrounds/01_purple.png"));
        setInstallDir(install.path());
        CoreTest::SetUp();
        settings()->setSingleFrameRender([this](const QString& path, int height, const QSize&, const QSize& canvas) {
            rendered << path;
            renderedHeights << height;
            QImage icon(canvas, QImage::Format_RGBA8888_Premultiplied);
            icon.fill(Qt::green);
            return icon;
        });
    }
    void TearDown() override
    {
        CoreTest::TearDown();
        setInstallDir({});
    }

    Settings* settings() const { return core->settings(); }
    void restart()
    {
        core.reset();
        core = std::make_unique<VizaCore>(&network);
    }

    QTemporaryDir install;
    QTemporaryDir outside;
    QStringList rendered;
    QList<int> renderedHeights;
};

} // namespace

TEST_F(ContentLibraryTest, FirstStartFillsTheLibraryFromTheInstallationAndASecondStartCopiesNothing)
{
    ASSERT_EQ(settings()->modelSize(ModelKind::Ordinary), 1);
    EXPECT_EQ(settings()->modelName(0, ModelKind::Ordinary), "Nori");
    EXPECT_EQ(settings()->modelUrl(0, ModelKind::Ordinary), QUrl::fromLocalFile(modelsDir() + "/Nori/Nori.model3.json"));
    EXPECT_TRUE(settings()->modelLocal(0, ModelKind::Ordinary));
    ASSERT_EQ(settings()->backgroundSize(), 1);
    EXPECT_EQ(settings()->backgroundName(0), "01_purple.png");
    EXPECT_EQ(settings()->backgroundMimeType(0), "image/png");
    EXPECT_TRUE(QFileInfo(aiModelsDir()).isDir());
    EXPECT_TRUE(QFileInfo(effectsDir()).isDir());
    EXPECT_FALSE(QFileInfo::exists(itemsDir()));
    EXPECT_EQ(QDir(appScriptsDir() + "/template").entryList(QDir::Files).size(), 5);
    EXPECT_EQ(settings()->modelSize(ModelKind::Ai), 0);
    EXPECT_EQ(defaultBackgroundPath(), backgroundsDir() + "/01_purple.png");

    CaptureLog log;
    restart();
    EXPECT_EQ(log.count(QtDebugMsg, "Write file:"), 0);
    EXPECT_EQ(log.count(QtDebugMsg, "Copy dir:"), 0);
    EXPECT_EQ(settings()->modelSize(ModelKind::Ordinary), 1);
}

TEST_F(ContentLibraryTest, WithoutInstalledContentTheStartWarnsAndGoesOn)
{
    core.reset();
    QDir(appData()).removeRecursively();
    setInstallDir(outside.path());
    CaptureLog log;
    restart();
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to copy dir!! "));
    EXPECT_EQ(settings()->modelSize(ModelKind::Ordinary), 0);
    EXPECT_FALSE(QFileInfo::exists(modelsDir()));
}

TEST_F(ContentLibraryTest, RegisteredBackgroundsAndItemsTakeTheNextFreeName)
{
    const QString sky = QDir(outside.path()).filePath("sky.png");
    writePicture(sky);
    QSignalSpy listChanged(settings(), &Settings::backgroundListChanged);
    QSignalSpy registered(settings(), &Settings::backgroundRegistered);
    EXPECT_EQ(settings()->registerBackground(sky), backgroundsDir() + "/sky.png");
    EXPECT_EQ(settings()->registerBackground(sky), backgroundsDir() + "/sky (1).png");
    EXPECT_EQ(settings()->registerBackground(sky), backgroundsDir() + "/sky (2).png");
    EXPECT_EQ(listChanged.size(), 0);
    EXPECT_EQ(registered.size(), 3);
    const QString dotted = QDir(outside.path()).filePath("a.b.png");
    writePicture(dotted);
    settings()->registerBackground(dotted);
    EXPECT_EQ(settings()->registerBackground(dotted), backgroundsDir() + "/a (1).png");
    writePicture(QDir(outside.path()).filePath("wall"));
    settings()->registerBackground(QDir(outside.path()).filePath("wall"));
    EXPECT_EQ(settings()->registerBackground(QDir(outside.path()).filePath("wall")), backgroundsDir() + "/wall (1).");
    EXPECT_THROW(settings()->registerBackground(backgroundsDir() + "/sky.png"), std::invalid_argument);

    QSignalSpy items(settings(), &Settings::itemRegistered);
    const QString model = demoFolder() + "/Nori.model3.json";
    EXPECT_EQ(settings()->registerItem(model), itemsDir() + "/Nori/Nori.model3.json");
    EXPECT_EQ(settings()->registerItem(model), itemsDir() + "/Nori (1)/Nori.model3.json");
    // The automatic icon keeps the model's name and is drawn at height 600.
    EXPECT_TRUE(QFileInfo(itemsDir() + "/Nori (1)/ico_Nori.png").isFile());
    EXPECT_EQ(QImage(itemsDir() + "/Nori (1)/ico_Nori.png").size(), QSize(184, 184));
    EXPECT_EQ(renderedHeights, QList<int>({600, 600}));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1][2].toBool(), false);
    EXPECT_EQ(settings()->itemCount(), 2);
    EXPECT_EQ(settings()->itemType(0), int(ItemKind::Vexalo));

    writePicture(itemsDir() + "/direct.png");
    EXPECT_THROW(settings()->registerItem(itemsDir() + "/direct.png"), std::invalid_argument);
    QDir().mkpath(QDir(outside.path()).filePath("empty"));
    EXPECT_THROW(settings()->registerItem(QDir(outside.path()).filePath("empty")), NoSequenceImageDir);
    EXPECT_FALSE(QFileInfo::exists(itemsDir() + "/empty")) << "a refused registration leaves no folder";
    EXPECT_EQ(QDir(itemsDir()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(ContentLibraryTest, ModelsRegisterIntoTheirFolderWithAnIconOnce)
{
    QSignalSpy registered(settings(), &Settings::modelRegistered);
    const QString source = demoFolder() + "/Nori.model3.json";
    const QString result = settings()->registerModel(source, "Second", false, ModelKind::Ordinary);
    EXPECT_EQ(result, modelsDir() + "/Second/Nori.model3.json");
    EXPECT_TRUE(QFileInfo(modelsDir() + "/Second/ico_Nori.png").isFile());
    EXPECT_EQ(QImage(modelsDir() + "/Second/ico_Nori.png").size(), QSize(184, 240));
    EXPECT_EQ(settings()->modelSize(ModelKind::Ordinary), 2);
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered[0][3].value<ModelKind>(), ModelKind::Ordinary);
    // Again into the same folder: files replaced, no second icon drawn.
    settings()->registerModel(source, "Second", false, ModelKind::Ordinary);
    EXPECT_EQ(rendered.size(), 1);
    EXPECT_EQ(settings()->modelSize(ModelKind::Ordinary), 2);

    settings()->registerModel(source, {}, false, ModelKind::Ai);
    EXPECT_TRUE(QFileInfo(aiModelsDir() + "/Nori/Nori.model3.json").isFile());
    EXPECT_EQ(settings()->modelSize(ModelKind::Ai), 1);
    settings()->unregisterModel(aiModelsDir() + "/Nori", ModelKind::Ai);
    EXPECT_EQ(settings()->modelSize(ModelKind::Ai), 0);
}

TEST_F(ContentLibraryTest, NamesAndPathsThatLeaveTheirFolderAreRefused)
{
    const QString source = demoFolder() + "/Nori.model3.json";
    for (const QString& bad : {QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral(".."),
                               QStringLiteral("tab\there"), QStringLiteral("back\\slash")}) {
        EXPECT_THROW(settings()->registerModel(source, bad, false, ModelKind::Ordinary), std::invalid_argument)
            << bad.toStdString();
        EXPECT_THROW(settings()->createEffect(bad, "img", "{}", 0, 0, 1, 1), std::invalid_argument) << bad.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(appData() + "/escape"));

    // A link in the items folder that leads elsewhere: removing it must not empty its target.
    writePicture(QDir(outside.path()).filePath("keep/pic.png"));
    QDir().mkpath(itemsDir());
    ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath("keep"), itemsDir() + "/linked"));
    EXPECT_THROW(settings()->unregisterItem(itemsDir() + "/linked"), std::invalid_argument);
    EXPECT_THROW(settings()->unregisterItem(itemsDir() + "/linked/pic.png"), std::invalid_argument);
    EXPECT_TRUE(QFileInfo(QDir(outside.path()).filePath("keep/pic.png")).isFile());
    // A path that climbs out of the items folder, and a folder deeper inside it.
    EXPECT_THROW(settings()->unregisterItem(itemsDir() + "/../models/Nori"), std::invalid_argument);
    EXPECT_TRUE(QFileInfo(modelsDir() + "/Nori/Nori.model3.json").isFile());

    QSignalSpy modelGone(settings(), &Settings::modelUnregistered);
    QSignalSpy effectGone(settings(), &Settings::effectUnregistered);
    settings()->unregisterModel(outside.path(), ModelKind::Ordinary);
    settings()->unregisterModel(modelsDir() + "/Nori/Nori.model3.json", ModelKind::Ordinary);
    settings()->unregisterModel(modelsDir() + "/../models/Nori/..", ModelKind::Ordinary);
    settings()->unregisterEffect(outside.path());
    EXPECT_EQ(modelGone.size(), 0);
    EXPECT_EQ(effectGone.size(), 0);
    EXPECT_TRUE(QFileInfo(modelsDir() + "/Nori/Nori.model3.json").isFile());

    // An item's picture removes the item's own folder.
    writePicture(QDir(outside.path()).filePath("star.png"));
    const QString star = settings()->registerItem(QDir(outside.path()).filePath("star.png"));
    settings()->unregisterItem(star);
    EXPECT_FALSE(QFileInfo::exists(itemsDir() + "/star"));
}

TEST_F(ContentLibraryTest, AnUnfinishedRegistrationIsRemovedAtTheNextScan)
{
    // What a registration killed while copying leaves: a hidden staging folder of a process
    // that no longer runs.
    copyFolder(demoFolder(), modelsDir() + "/.staging-999999999-1");
    settings()->refreshModelList(ModelKind::Ordinary);
    EXPECT_EQ(settings()->modelSize(ModelKind::Ordinary), 1);
    EXPECT_FALSE(QFileInfo::exists(modelsDir() + "/.staging-999999999-1"));
}

TEST_F(ContentLibraryTest, EffectsAreCreatedAndRegistered)
{
    const QString file = settings()->createEffect("glow", "img", R"({"names": {"en": "Glow"}})", 0, 0, 1, 1);
    EXPECT_EQ(file, effectsDir() + "/glow/glow.effect.json");
    ASSERT_EQ(settings()->effectSize(), 1);
    EXPECT_EQ(settings()->effectName(0), "Glow");

    writeText(QDir(outside.path()).filePath("fx/rain.effect.json"), "{}");
    writePicture(QDir(outside.path()).filePath("fx/ico_rain.png"));
    writePicture(QDir(outside.path()).filePath("fx/other.png"));
    EXPECT_EQ(settings()->registerEffect(QDir(outside.path()).filePath("fx/rain.effect.json")), effectsDir() + "/rain");
    EXPECT_TRUE(QFileInfo(effectsDir() + "/rain/ico_rain.png").isFile());
    EXPECT_FALSE(QFileInfo::exists(effectsDir() + "/rain/other.png"));
    QSignalSpy registered(settings(), &Settings::effectRegistered);
    settings()->registerEffect(effectsDir() + "/rain/rain.effect.json");
    EXPECT_EQ(registered.size(), 0) << "the effect's own document is already in place";
    settings()->unregisterEffect(effectsDir() + "/rain");
    EXPECT_EQ(settings()->effectSize(), 1);
}

TEST_F(ContentLibraryTest, TheCatalogueJoinsTheListsAndRaisesTheNewFlags)
{
    OfficialContentInfo catalogue;
    OfficialItemInfo still;
    still.name = "Leaf";
    still.file = "leaf.zip";
    still.type = "still";
    still.date = QDate::currentDate().addDays(-10);
    catalogue.items = {still};
    OfficialModelInfo nori;
    nori.name = "Nori";
    nori.file = "Nori.zip";
    nori.newVersion = true;
    nori.date = QDate::currentDate().addDays(-400);
    OfficialModelInfo fresh;
    fresh.name = "Fresh";
    fresh.file = "fresh.zip";
    catalogue.models = {nori, fresh};
    QSignalSpy newStill(settings(), &Settings::hasNewStillItemChanged);
    QSignalSpy newModel(settings(), &Settings::hasNewModelChanged);
    core->downloadManager()->setCatalogue(QUrl("https://content.test/"), catalogue);

    ASSERT_EQ(settings()->modelSize(ModelKind::Ordinary), 2);
    EXPECT_TRUE(settings()->modelLocal(0, ModelKind::Ordinary));
    EXPECT_TRUE(settings()->modelNewVersion(0, ModelKind::Ordinary));
    EXPECT_EQ(settings()->modelDownloadUrl(0, ModelKind::Ordinary), QUrl("https://content.test/models/Nori.zip"));
    EXPECT_FALSE(settings()->modelLocal(1, ModelKind::Ordinary));
    EXPECT_TRUE(settings()->modelNewest(1, ModelKind::Ordinary));
    EXPECT_EQ(settings()->modelUrl(1, ModelKind::Ordinary), QUrl("https://content.test/models/fresh.zip"));
    EXPECT_EQ(newModel.size(), 1);
    ASSERT_EQ(settings()->itemCount(), 1);
    EXPECT_TRUE(settings()->itemNewest(0));
    EXPECT_EQ(newStill.size(), 1);
    EXPECT_TRUE(settings()->hasNewStillItem());
}

TEST_F(ContentLibraryTest, EditsArePerLanguageAndSavedIntoTheVizaJson)
{
    writePicture(QDir(outside.path()).filePath("star.png"));
    const QString star = settings()->registerItem(QDir(outside.path()).filePath("star.png"));
    const QUrl url = QUrl::fromLocalFile(star);
    QSignalSpy renamed(settings(), &Settings::itemNameChanged);
    settings()->setLanguageIndex(1); // "en"
    settings()->setItemName(0, "Star");
    settings()->setLanguageIndex(0); // "ja"
    settings()->setItemName(0, "星");
    ASSERT_EQ(renamed.size(), 2);
    EXPECT_EQ(renamed[1][1].toUrl(), url);
    QSignalSpy fps(settings(), &Settings::itemFpsChanged);
    settings()->setItemFps(0, settings()->itemFps(0));
    EXPECT_EQ(fps.size(), 1);
    settings()->setItemIcon(0, itemsDir() + "/star/ico_star.png");
    settings()->saveItem(url);
    settings()->saveItem(QUrl::fromLocalFile("/nothing/here.png"));
    EXPECT_THROW(settings()->saveItem(QUrl("https://content.test/x.png")), std::invalid_argument);

    const QJsonObject item = QJsonDocument::fromJson([&] {
        QFile file(itemsDir() + "/star/star.viza.json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }()).object().value("item").toObject();
    EXPECT_EQ(item.value("names").toObject().value("en").toString(), "Star");
    EXPECT_EQ(item.value("names").toObject().value("ja").toString(), "星");
    EXPECT_EQ(item.value("icon").toString(), "ico_star.png");
    settings()->refreshItemList();
    EXPECT_EQ(settings()->itemName(0), "星");

    // The model that came with the installation has no .viza.json yet.
    try {
        settings()->saveModel(settings()->modelUrl(0, ModelKind::Ordinary), ModelKind::Ordinary);
        ADD_FAILURE() << "no viza.json path";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No viza.json path!");
    }
    EXPECT_THROW(settings()->loadItemVizaJson(QUrl("https://content.test/x"), "x"), std::invalid_argument);
}

TEST_F(ContentLibraryTest, WhatOtherProgramsWroteShowsInTheLists)
{
    core.reset();
    // Three languages in plain JSON text, favourites through plain QSettings.
    writeText(modelsDir() + "/Nori/Nori.viza.json", R"({"major": 3, "minor": 0, "model": {"name": "Nori",
        "names": {"en": "Nori", "ja": "のり", "ko": "노리"}}})");
    copyFolder(demoFolder(), modelsDir() + "/Alpha");
    {
        QSettings ini(settingsIniPath(), QSettings::IniFormat);
        ini.setValue("favoriteModels", QStringList{"Nori"});
        ini.setValue("language", "ko");
    }
    restart();
    ASSERT_EQ(settings()->modelSize(ModelKind::Ordinary), 2);
    EXPECT_EQ(settings()->modelName(0, ModelKind::Ordinary), "노리");
    EXPECT_TRUE(settings()->modelFavorite(0, ModelKind::Ordinary));
    EXPECT_EQ(settings()->modelName(1, ModelKind::Ordinary), "Alpha");

    // A favourite changes the order only at the next sort, and is kept for the next start.
    settings()->setModelFavorite(1, true, ModelKind::Ordinary);
    EXPECT_EQ(settings()->modelName(1, ModelKind::Ordinary), "Alpha");
    settings()->setModelFavorite(0, false, ModelKind::Ordinary);
    settings()->sortModels(ModelKind::Ordinary);
    EXPECT_EQ(settings()->modelName(0, ModelKind::Ordinary), "Alpha");
    restart();
    EXPECT_EQ(settings()->modelName(0, ModelKind::Ordinary), "Alpha");
    EXPECT_TRUE(settings()->modelFavorite(0, ModelKind::Ordinary));
    EXPECT_EQ(settings()->modelName(99, ModelKind::Ordinary), "");
}

TEST_F(ContentLibraryTest, TheLibraryViewsPutWhatTheUserAddsAmongTheFavourites)
{
    Qml::RegisteredModelList models(settings(), ModelKind::Ordinary);
    Qml::RegisteredModelList aiModels(settings(), ModelKind::Ai);
    QAbstractItemModelTester modelsTester(&models);
    QSignalSpy aiReloaded(&aiModels, &Qml::RegisteredModelList::reloaded);
    settings()->registerModel(demoFolder() + "/Nori.model3.json", "Zed", false, ModelKind::Ordinary);
    ASSERT_EQ(models.rowCount(), 2);
    const int zed = models.modelIndex(QUrl::fromLocalFile(modelsDir() + "/Zed/Nori.model3.json").toString());
    ASSERT_GE(zed, 0);
    EXPECT_EQ(models.data(models.index(zed), Qml::RegisteredModelList::NameRole).toString(), "Zed");
    EXPECT_EQ(aiReloaded.size(), 0);
    EXPECT_EQ(aiModels.rowCount(), 0);
}

TEST_F(ContentLibraryTest, EffectAndImportedIconsArePlacedInTheContentFolder)
{
    QImage wide(400, 100, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    settings()->setImageLookup([&](const QString& id) { return id == "wide" ? wide : QImage(); });
    settings()->createEffect("glow", "wide", "{}", 0.5f, 0.0f, 0.75f, 1.0f); // reaches past the right edge
    EXPECT_EQ(QImage(effectsDir() + "/glow/ico_glow.png").size(), QSize(800, 200)) << "whole picture, 200 high";
    settings()->createEffect("half", "wide", "{}", 0.0f, 0.0f, 0.25f, 1.0f);
    EXPECT_EQ(QImage(effectsDir() + "/half/ico_half.png").size(), QSize(200, 200));
    settings()->createEffect("none", "missing", "{}", 0, 0, 1, 1);
    EXPECT_FALSE(QFileInfo::exists(effectsDir() + "/none/ico_none.png"));
    EXPECT_EQ(cropIconImage(wide, -0.1f, 0, 1, 1).size(), wide.size());

    writePicture(QDir(outside.path()).filePath("star.png"));
    writePicture(QDir(outside.path()).filePath("badge.png"));
    settings()->registerItem(QDir(outside.path()).filePath("star.png"));
    EXPECT_EQ(settings()->registerItemIcon(0, QDir(outside.path()).filePath("badge.png")), itemsDir() + "/star/ico_badge.png");
    EXPECT_EQ(settings()->registerItemIcon(0, itemsDir() + "/star/ico_badge.png"), itemsDir() + "/star/ico_badge.png");
    EXPECT_THROW(settings()->registerItemIcon(0, QDir(outside.path()).filePath("none.png")), std::invalid_argument);
    EXPECT_EQ(settings()->registerModelIcon(0, QDir(outside.path()).filePath("badge.png"), ModelKind::Ordinary),
              modelsDir() + "/Nori/ico_badge.png");
    settings()->setModelIcon(0, modelsDir() + "/Nori/ico_badge.png", ModelKind::Ordinary);
    EXPECT_EQ(settings()->modelIconUrl(0, ModelKind::Ordinary), QUrl::fromLocalFile(modelsDir() + "/Nori/ico_badge.png"));
}

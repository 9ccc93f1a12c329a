// The effect context of a scene window over a live core: the scene's background while effects
// are on, the presets (create, register, remove, apply), the preset list and the downloads of
// official presets from a loopback HTTP server.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "HttpServer.h"
#include "app/ImageProvider.h"
#include "core/CoreFixture.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "framework/LogCapture.h"
#include "framework/loading/Archive.h"
#include "framework/rendering/SceneRenderer.h"
#include "online/content/DownloadManager.h"
#include "qml/effect/Effect.h"
#include "qml/effectwindow/EffectContext.h"
#include "qml/effectwindow/EffectList.h"
#include "qtex/Dialogs.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::Effect;
using Viza::Qml::EffectContext;
using Viza::Qml::EffectList;

class EffectContextTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request);
            return QMessageBox::Ok;
        });
        scene = core->createScene();
        context = std::make_unique<EffectContext>(core.get(), quint64(scene->id()));
    }
    void TearDown() override
    {
        context.reset();
        QtEx::setMessageBoxPresenter(nullptr);
        QtEx::setOpenFilePresenter(nullptr);
        QtEx::setOpenFolderPresenter(nullptr);
        CoreTest::TearDown();
    }

    Settings* settings() const { return core->settings(); }
    int rowOf(const QString& name) const
    {
        for (int row = 0; row < settings()->effectSize(); ++row) {
            if (settings()->effectName(row) == name)
                return row;
        }
        return -1;
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A preset of the effects folder whose overall target inverts the picture.
    void installPreset(const QString& name)
    {
        write(effectsDir() + "/" + name + "/" + name + ".effect.json",
              R"({"overall": {"shaderEffect": [{"id": "Negation", "enabled": true, "value": {}}]}})");
        settings()->refreshEffectList();
    }

    QList<QtEx::MessageBoxRequest> boxes;
    Scene* scene = nullptr;
    std::unique_ptr<EffectContext> context;
};

} // namespace

TEST_F(EffectContextTest, ItHandsOutTheScenesTargetsAndAppliesWhatTheSceneAnnounces)
{
    EXPECT_EQ(context->objectName(), "Effect");
    EXPECT_EQ(context->list()->objectName(), "Effect List");
    EXPECT_EQ(context->backgroundEffect(), scene->backgroundEffect());
    EXPECT_EQ(context->modelEffect(), scene->modelEffect());
    EXPECT_EQ(context->overallEffect(), scene->overallEffect());

    const QJsonObject document{
        {"model",
         QJsonObject{{"colorCorrection",
                      QJsonArray{QJsonObject{{"id", "Saturation"}, {"value", QJsonObject{{"saturation", 0.5}}}}}}}},
        {"overall", QJsonObject{{"shaderEffect", QJsonArray{QJsonObject{{"id", "Negation"}}}}}}};
    scene->loadEffect(document);
    EXPECT_EQ(scene->modelEffect()->colorCorrection()->saturation()->getParameter("saturation"), QJsonValue(0.5));
    EXPECT_EQ(scene->overallEffect()->shaderEffect()->list().size(), 1);
    const QJsonObject written = scene->effectJson();
    EXPECT_EQ(written.keys(), (QStringList{"major", "minor", "model", "overall", "type"}));

    // A later document without those targets switches them off again.
    scene->loadEffect(QJsonObject{});
    EXPECT_FALSE(scene->overallEffect()->enabled());
    EXPECT_FALSE(scene->modelEffect()->enabled());
}

TEST_F(EffectContextTest, TheListIsAnnouncedAgainWhenTheOfficialCatalogueArrives)
{
    QSignalSpy reset(context->list(), &QAbstractItemModel::modelReset);
    OfficialContentInfo catalogue;
    OfficialEffectInfo entry;
    entry.name = QStringLiteral("Late");
    entry.file = QStringLiteral("Late.zip");
    catalogue.effects.append(entry);
    core->downloadManager()->setCatalogue(QUrl(QStringLiteral("http://127.0.0.1:9")), catalogue);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_GE(rowOf("Late"), 0);
    EXPECT_EQ(context->list()->rowCount(), settings()->effectSize());
}

TEST_F(EffectContextTest, TheScenesOwnBackgroundIsOffWhileAnyTargetIsOn)
{
    scene->setBackgroundMode(Scene::BackgroundMode::Color);
    scene->setBackgroundColor(QColor(10, 20, 30));
    Effect* background = scene->backgroundEffect();
    Effect* model = scene->modelEffect();

    background->colorCorrection()->setEnabled(true);
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Transparent);
    // More announcements while effects stay on leave the remembered background alone.
    model->shaderEffect()->setEnabled(true);
    model->shaderEffect()->setEnabled(false);
    background->shaderEffect()->setEnabled(true);
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Transparent);

    background->colorCorrection()->setEnabled(false);
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Transparent);
    background->shaderEffect()->setEnabled(false);
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Color);
    EXPECT_EQ(scene->renderer()->backgroundColor().rgb(), QColor(10, 20, 30).rgb());
}

// Effects of the whole picture alone take the scene's picture with its background, drawn in the
// scene's own pass; one of the models beside them parts the two again.
TEST_F(EffectContextTest, EffectsOfTheWholePictureAloneLeaveTheScenesBackground)
{
    scene->setBackgroundMode(Scene::BackgroundMode::Color);
    scene->setBackgroundColor(QColor(10, 20, 30));
    Effect* overall = scene->overallEffect();
    overall->shaderEffect()->setEnabled(true);
    ASSERT_TRUE(overall->enabled());
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Color);

    scene->modelEffect()->shaderEffect()->setEnabled(true);
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Transparent);
    scene->modelEffect()->shaderEffect()->setEnabled(false);
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Color);
    EXPECT_EQ(scene->renderer()->backgroundColor().rgb(), QColor(10, 20, 30).rgb());
    overall->shaderEffect()->setEnabled(false);
    EXPECT_EQ(scene->backgroundMode(), Scene::BackgroundMode::Color);
}

TEST_F(EffectContextTest, AContextWhoseSceneIsGoneHasNoTargets)
{
    EffectContext lonely(core.get(), 9999);
    FrameworkTest::LogCapture log;
    lonely.updateSceneSepareate(true);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Scene is not found!"));
    EXPECT_EQ(lonely.backgroundEffect(), nullptr);
}

TEST_F(EffectContextTest, PropertiesAnnounceAsTheirKindAsks)
{
    QSignalSpy name(context.get(), &EffectContext::fileNameChanged);
    QSignalSpy busy(context.get(), &EffectContext::busyChanged);
    QSignalSpy progress(context.get(), &EffectContext::progressChanged);
    QSignalSpy newEffect(context.get(), &EffectContext::hasNewEffectChanged);
    context->setFileName("Warm");
    context->setFileName("Warm");
    context->setBusy(true);
    context->setBusy(true);
    context->setProgress(0.5f);
    context->setProgress(0.5f);
    context->setProgress(std::nanf(""));
    context->setProgress(std::nanf(""));
    EXPECT_EQ(name.size(), 2);
    EXPECT_EQ(busy.size(), 1);
    EXPECT_EQ(progress.size(), 3);
    // The settings announce the flag and the context once more.
    context->setProperty("hasNewEffect", true);
    EXPECT_EQ(newEffect.size(), 2);
    EXPECT_TRUE(settings()->hasNewEffect());
}

TEST_F(EffectContextTest, ThePresetListAnswersItsSixRoles)
{
    auto* list = qobject_cast<EffectList*>(context->list());
    ASSERT_NE(list, nullptr);
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    settings()->setLanguageIndex(1);
    EXPECT_EQ(changed.size(), 0);

    installPreset("Warm");
    ASSERT_EQ(list->rowCount(), 1);
    const QModelIndex row = list->index(0);
    EXPECT_EQ(list->data(row, 0), list->data(row, 256));
    EXPECT_EQ(list->data(row, 256).toString(), "Warm");
    EXPECT_EQ(list->data(row, 257).toUrl(), QUrl::fromLocalFile(effectsDir() + "/Warm/Warm.effect.json"));
    EXPECT_TRUE(list->data(row, 259).toBool());
    EXPECT_FALSE(list->data(row, 262).isValid());
    EXPECT_FALSE(list->data(list->index(1), 256).isValid());
    QStringList names;
    for (const QByteArray& role : list->roleNames())
        names << QString::fromLatin1(role);
    names.sort();
    EXPECT_EQ(names, (QStringList{"fileName", "icon", "jsonPath", "local", "newVersion", "newest"}));

    settings()->setLanguageIndex(0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{256});
}

TEST_F(EffectContextTest, APresetIsFoundByItsFileNameInItsOwnCase)
{
    installPreset("Warm");
    context->setFileName("Warm");
    EXPECT_TRUE(context->existEffect());
    context->setFileName("warm");
    EXPECT_FALSE(context->existEffect());
}

TEST_F(EffectContextTest, CreatingAPresetWritesTheEffectsWithTheirNameAndIcon)
{
    settings()->setLanguageIndex(1);
    core->imageProvider()->setImage("screenshot/0/1", QImage(400, 300, QImage::Format_ARGB32), core.get());
    scene->overallEffect()->shaderEffect()->setEnabled(true);
    scene->overallEffect()->shaderEffect()->addShader(0, "Negation");
    QSignalSpy added(context.get(), &EffectContext::presetAdded);
    QSignalSpy reset(context->list(), &QAbstractItemModel::modelReset);

    context->setFileName("Inverted");
    context->setImagePath("screenshot/0/1");
    context->createEffect(0.0f, 0.0f, 0.5f, 0.5f);

    const QString file = effectsDir() + "/Inverted/Inverted.effect.json";
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    const QJsonObject document = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(document.value("names").toObject(), (QJsonObject{{"en", "Inverted"}}));
    EXPECT_EQ(document.value("overall"), scene->effectJson().value("overall"));
    EXPECT_TRUE(bytes.startsWith("{\n    \"major\": 2,"));
    EXPECT_TRUE(QFileInfo::exists(effectsDir() + "/Inverted/ico_Inverted.png"));
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_TRUE(boxes.isEmpty());

    context->setFileName("");
    context->createEffect(0, 0, 1, 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).title, "Error");
    EXPECT_EQ(boxes.at(0).icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.at(0).text, "[E003]Failed to create effect. Empty path!");
}

TEST_F(EffectContextTest, RegisteringWalksTheTreeForPresetFilesOnly)
{
    QTemporaryDir dir;
    write(dir.filePath("a.effect.json"), "{}");
    write(dir.filePath("c.json"), "{}");
    write(dir.filePath("x.y.effect.json"), "{}");
    write(dir.filePath("sub/b.effect.json"), "{}");
    // A link back up must not send the walk round for ever.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("sub/loop")));
    QSignalSpy added(context.get(), &EffectContext::presetAdded);

    QtEx::setOpenFolderPresenter([&](const QString& caption, const QString&) {
        EXPECT_EQ(caption, "Open Folder");
        return dir.path();
    });
    context->registerEffects();

    QStringList folders = QDir(effectsDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.sort();
    EXPECT_EQ(folders, (QStringList{"a", "b"}));
    EXPECT_EQ(added.size(), 2);
    EXPECT_EQ(QDir(settings()->lastOpenedDir()), QDir(dir.path()));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(EffectContextTest, ARegistrationThatFailsIsShownAndEndsOnlyItsFolder)
{
    QTemporaryDir dir;
    QtEx::setOpenFilePresenter([&](const QString& caption, const QString&) {
        EXPECT_EQ(caption, "Open Effect json file");
        return dir.filePath("gone.effect.json");
    });
    context->registerEffect();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).text, "[E003]Failed to register effect. Invalid Path!");

    // A name that trims to nothing cannot be registered.
    write(dir.filePath("sub/ .effect.json"), "{}");
    write(dir.filePath("other/fine.effect.json"), "{}");
    context->registerEffects(dir.path());
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(effectsDir() + "/fine/fine.effect.json"));
}

TEST_F(EffectContextTest, APresetIsRemovedByTheAddressOfItsFile)
{
    installPreset("Warm");
    QSignalSpy reset(context->list(), &QAbstractItemModel::modelReset);
    context->unregisterEffect(settings()->effectFileUrl(rowOf("Warm")).toString());
    EXPECT_FALSE(QFileInfo::exists(effectsDir() + "/Warm"));
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(rowOf("Warm"), -1);
}

TEST_F(EffectContextTest, PresetsApplyByRowOrNameAndAnUnreadableOneAppliesNothing)
{
    installPreset("Warm");
    context->loadEffect(rowOf("Warm"));
    ASSERT_EQ(scene->overallEffect()->shaderEffect()->list().size(), 1);
    EXPECT_EQ(scene->overallEffect()->shaderEffect()->list().at(0)->shaderId(), "Negation");

    context->resetAllEffect();
    EXPECT_FALSE(scene->overallEffect()->enabled());
    context->loadEffectByName("Warm");
    EXPECT_TRUE(scene->overallEffect()->enabled());
    context->resetOverallEffect();
    context->loadEffectByName("Cold");
    EXPECT_FALSE(scene->overallEffect()->enabled());

    scene->modelEffect()->colorCorrection()->setEnabled(true);
    QFile::remove(effectsDir() + "/Warm/Warm.effect.json");
    FrameworkTest::LogCapture log;
    context->loadEffect(rowOf("Warm"));
    context->loadEffect(57);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Failed to open json file!"));
    EXPECT_TRUE(scene->modelEffect()->enabled());
}

// --- Downloads of official presets -------------------------------------------------------------

namespace {

// An official preset package as the catalogue serves it: the preset's folder in a zip, with a
// picture large enough for the download to report progress on the way.
const QByteArray& sparklePackage()
{
    static const QByteArray zip = [] {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Sparkle"));
        QFile json(dir.filePath("Sparkle/Sparkle.effect.json"));
        json.open(QIODevice::WriteOnly);
        json.write("{}");
        json.close();
        QFile picture(dir.filePath("Sparkle/ico_Sparkle.png"));
        picture.open(QIODevice::WriteOnly);
        QByteArray noise(256 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) ^ (i >> 3));
        picture.write(noise);
        picture.close();
        return Vexalo::Orvena::Framework::writeZip({"Sparkle/Sparkle.effect.json", "Sparkle/ico_Sparkle.png"},
                                                   dir.path());
    }();
    return zip;
}

class EffectDownloadsTest : public EffectContextTest
{
protected:
    void SetUp() override
    {
        EffectContextTest::SetUp();
        server = std::make_unique<HttpServer>([](const HttpRequest& request) {
            HttpResponse response;
            response.contentType = "application/zip";
            if (request.url.path() == "/effects/Sparkle.zip") {
                response.body = sparklePackage();
                response.delayMs = 50;
            } else if (request.url.path() == "/effects/Other.zip") {
                response.body = "other";
            } else {
                response.status = 404;
            }
            return response;
        });
        ASSERT_TRUE(server->listen(0));
        base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server->port()));
        OfficialContentInfo catalogue;
        for (const char* name : {"Sparkle", "Haze"}) {
            OfficialEffectInfo entry;
            entry.name = QString::fromLatin1(name);
            entry.file = entry.name + ".zip";
            catalogue.effects.append(entry);
        }
        core->downloadManager()->setCatalogue(base, catalogue);
        settings()->setHasNewEffect(true);
    }

    std::unique_ptr<HttpServer> server;
    QUrl base;
};

} // namespace

TEST_F(EffectDownloadsTest, ProgressAndCompletionReachTheWindowByRowForKnownAddressesOnly)
{
    const int sparkle = rowOf("Sparkle");
    ASSERT_GE(sparkle, 0);
    EXPECT_EQ(context->indexOfDownloadUrl(QUrl(base.toString() + "/effects/Sparkle.zip")), sparkle);
    EXPECT_EQ(context->indexOfDownloadUrl(QUrl(base.toString() + "/effects/Other.zip")), -1);
    QSignalSpy progress(context.get(), &EffectContext::downloadProgress);
    QSignalSpy finished(context.get(), &EffectContext::downloadFinished);

    // An address no entry has is not the window's business.
    QSignalSpy managerFinished(core->downloadManager(), &DownloadManager::downloadFinished);
    core->downloadManager()->download(QUrl(base.toString() + "/effects/Other.zip"));
    ASSERT_TRUE(managerFinished.wait(10000));
    EXPECT_EQ(finished.size(), 0);
    EXPECT_EQ(progress.size(), 0);

    // The installed preset becomes a local row without a download address, so its completion
    // shows as the list's new entry rather than as a finished row.
    QSignalSpy registered(settings(), &Settings::effectRegistered);
    context->downloadEffect(sparkle);
    EXPECT_FALSE(settings()->hasNewEffect());
    ASSERT_TRUE(registered.wait(10000));
    EXPECT_TRUE(QFileInfo::exists(effectsDir() + "/orvena_official_Sparkle/Sparkle.effect.json"));
    EXPECT_EQ(finished.size(), 0);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), sparkle);
    EXPECT_EQ(progress.last().at(1).toLongLong(), sparklePackage().size());

    settings()->setHasNewEffect(true);
    context->updateEffect(rowOf("Haze"));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.last().at(1).toBool());
    EXPECT_TRUE(settings()->hasNewEffect());
}

TEST_F(EffectDownloadsTest, ABatchFetchesEveryPresetNotOnDiskOneAfterTheOther)
{
    installPreset("Warm");
    DownloadManager* downloads = core->downloadManager();
    QList<float> progress;
    QObject::connect(context.get(), &EffectContext::progressChanged, context.get(),
                     [&] { progress.append(context->progress()); });
    QSignalSpy batchFinished(downloads, &DownloadManager::batchFinished);
    QSignalSpy fetched(downloads, &DownloadManager::downloadFinished);

    context->downloadAllEffects();
    EXPECT_TRUE(context->busy());
    EXPECT_FALSE(settings()->hasNewEffect());
    // While one runs, neither the window nor anyone else starts another.
    FrameworkTest::LogCapture log;
    context->downloadAllEffects();
    EXPECT_FALSE(downloads->downloadBatch({QUrl(base.toString() + "/effects/Other.zip")}));
    EXPECT_TRUE(log.contains(QtWarningMsg, "downloadBatch failed: batch already running"));

    ASSERT_TRUE(batchFinished.wait(10000));
    EXPECT_EQ(batchFinished.at(0).at(0).toInt(), 1);
    EXPECT_EQ(batchFinished.at(0).at(1).toInt(), 1);
    EXPECT_EQ(fetched.size(), 0) << "a batch's downloads have no signals of their own";
    EXPECT_TRUE(QFileInfo::exists(effectsDir() + "/orvena_official_Sparkle/Sparkle.effect.json"));
    EXPECT_FALSE(context->busy());
    EXPECT_EQ(context->progress(), 0.0f);
    EXPECT_EQ(progress, (QList<float>{0.5f, 1.0f, 0.0f}));

    // A new batch may start once the last has ended.
    EXPECT_TRUE(downloads->downloadBatch({QUrl(base.toString() + "/effects/Other.zip")}));
    ASSERT_TRUE(batchFinished.wait(10000));
}

TEST_F(EffectDownloadsTest, WithEveryPresetOnDiskABatchDoesNothing)
{
    core->downloadManager()->setCatalogue(base, {});
    installPreset("Warm");
    context->downloadAllEffects();
    EXPECT_FALSE(context->busy());
    EXPECT_FALSE(core->downloadManager()->downloadBatch({}));
}

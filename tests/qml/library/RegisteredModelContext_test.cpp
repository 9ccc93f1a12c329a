#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "core/CoreFixture.h"
#include "core/settings/Settings.h"
#include "online/ServicesStub.h"
#include "online/account/UrlOpener.h"
#include "online/content/DownloadManager.h"
#include "online/content/RegisteredModelList.h"
#include "qml/library/RegisteredModelContext.h"
#include "qtex/Dialogs.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::Viza;
using Vexalo::Orvena::Viza::Qml::RegisteredModelContext;
using Vexalo::Orvena::Viza::Qml::RegisteredModelList;
namespace QtEx = Vexalo::Orvena::QtEx;

namespace {

QString demoFolder()
{
    return QStringLiteral(VIZA_DEMO_CHARACTER_DIR);
}

// A model folder of the demo character under another name, outside the library, with the
// settings file its texts are saved in.
QString demoCopy(const QTemporaryDir& where, const QString& name)
{
    const QString folder = QDir(where.path()).filePath(name);
    copyFolder(demoFolder(), folder);
    const QString model = folder + "/" + name + ".model3.json";
    QFile::rename(folder + "/Nori.model3.json", model);
    QFile settings(folder + "/" + name + ".viza.json");
    if (settings.open(QIODevice::WriteOnly))
        settings.write(R"({"major": 3, "minor": 0})");
    return model;
}

OfficialModelInfo official(const QString& name, const QDate& date = QDate::currentDate())
{
    OfficialModelInfo m;
    m.name = name;
    m.file = name + ".zip";
    m.icon = "iVBOR";
    m.date = date;
    return m;
}

// Both model libraries over one live core, their dialogs answered by the test.
class RegisteredModelContextTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        QtEx::setOpenFilePresenter([this](const QString& caption, const QString&) {
            captions.append(caption);
            return answer;
        });
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request.text);
            return QMessageBox::Ok;
        });
        models = std::make_unique<RegisteredModelContext>(core.get(), 0);
        aiModels = std::make_unique<RegisteredModelContext>(core.get(), 1);
        tester = std::make_unique<QAbstractItemModelTester>(models->list(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        tester.reset();
        models.reset();
        aiModels.reset();
        QtEx::setOpenFilePresenter({});
        QtEx::setMessageBoxPresenter({});
        CoreTest::TearDown();
    }

    Settings* settings() const { return core->settings(); }
    RegisteredModelList* list() const { return static_cast<RegisteredModelList*>(models->list()); }
    RegisteredModelList* aiList() const { return static_cast<RegisteredModelList*>(aiModels->list()); }
    QVariant role(int row, int r) const { return list()->data(list()->index(row), r); }
    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < list()->rowCount(); ++row)
            out.append(role(row, RegisteredModelList::NameRole).toString());
        return out;
    }
    void setCatalogue(const QString& base, const QList<OfficialModelInfo>& officials,
                      const QList<OfficialModelInfo>& aiOfficials = {})
    {
        OfficialContentInfo catalogue;
        catalogue.models = officials;
        catalogue.aiModels = aiOfficials;
        core->downloadManager()->setCatalogue(QUrl(base), catalogue);
        list()->reload();
        aiList()->reload();
    }

    QTemporaryDir sources;
    std::unique_ptr<RegisteredModelContext> models;
    std::unique_ptr<RegisteredModelContext> aiModels;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QString answer;
    QStringList captions;
    QStringList boxes;
};

} // namespace

TEST_F(RegisteredModelContextTest, EachKindHasItsNamesAndOnlyTheCharacterModelsTheNewMark)
{
    EXPECT_EQ(models->objectName(), "Select");
    EXPECT_EQ(aiModels->objectName(), "SelectAi");
    EXPECT_EQ(list()->objectName(), "Registered Model List");
    EXPECT_EQ(aiList()->objectName(), "Registered AI Model List");
    const QHash<int, QByteArray> roles = list()->roleNames();
    const QList<std::pair<int, QByteArray>> expected = {{256, "name"},       {257, "iconSrc"}, {258, "modelSrc"},
                                                        {259, "local"},      {260, "newVersion"}, {261, "newest"},
                                                        {262, "description"}, {263, "favorite"}};
    EXPECT_EQ(roles.size(), 8);
    for (const auto& [number, name] : expected)
        EXPECT_EQ(roles.value(number), name) << number;

    settings()->setHasNewModel(true);
    QSignalSpy aiChanged(aiModels.get(), &RegisteredModelContext::hasNewModelChanged);
    EXPECT_TRUE(models->hasNewModel());
    EXPECT_FALSE(aiModels->hasNewModel());
    aiModels->setHasNewModel(false);
    EXPECT_TRUE(settings()->hasNewModel());
    models->setHasNewModel(false);
    EXPECT_FALSE(settings()->hasNewModel());
    EXPECT_FALSE(aiModels->hasNewModel());
}

TEST_F(RegisteredModelContextTest, WhatTheUserRegistersIsAFavouriteInFrontAndADownloadIsNot)
{
    const QString zed = demoCopy(sources, "Zed");
    const QString amy = demoCopy(sources, "Amy");
    answer = zed;
    EXPECT_EQ(models->selectModel(), zed);
    EXPECT_EQ(captions.last(), "Open model3.json");
    EXPECT_EQ(settings()->lastOpenedDir(), sources.path() + "/Zed");
    EXPECT_FALSE(models->existModel(zed));
    QSignalSpy reloaded(list(), &RegisteredModelList::reloaded);
    QSignalSpy aiReloaded(aiList(), &RegisteredModelList::reloaded);
    const QString registered = models->registerModel(zed);
    EXPECT_EQ(registered, DownloadManager::modelsDir() + "/Zed/Zed.model3.json");
    EXPECT_TRUE(models->existModel(zed));
    EXPECT_FALSE(aiModels->existModel(zed)) << "the AI library has a folder of its own";
    EXPECT_EQ(aiReloaded.size(), 0) << "a registration of the other kind";
    EXPECT_GE(reloaded.size(), 1);

    // An official package that finished downloading comes in as "downloaded".
    settings()->registerModel(amy, "orvena_official_Amy", true, ModelKind::Ordinary);
    ASSERT_EQ(names(), QStringList({"Zed", "orvena_official_Amy"})) << "the favourite first, though later by name";
    EXPECT_TRUE(role(0, RegisteredModelList::FavoriteRole).toBool());
    EXPECT_FALSE(role(1, RegisteredModelList::FavoriteRole).toBool());
    EXPECT_EQ(role(0, RegisteredModelList::ModelSrcRole).toUrl(), QUrl::fromLocalFile(registered));
    EXPECT_EQ(list()->modelIndex(QUrl::fromLocalFile(registered).toString()), 0);
    EXPECT_EQ(list()->modelIndex(registered), 0);
    EXPECT_EQ(list()->modelIndex("file:///nowhere.model3.json"), -1);

    // A registration signal whose path is not listed changes nothing.
    CaptureLog log;
    reloaded.clear();
    emit settings()->modelRegistered("src", "/not/listed.model3.json", false, ModelKind::Ordinary);
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid model-signal!!"));
    EXPECT_EQ(reloaded.size(), 0);

    // A failure is reported with its code, and nothing comes back.
    answer.clear();
    EXPECT_EQ(models->selectModel(), "");
    EXPECT_EQ(models->registerModel(sources.path() + "/none.model3.json"), "");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "[E000]登録に失敗しました。");
}

TEST_F(RegisteredModelContextTest, UnregisteringRemovesOnlyALocalFolderOfTheLibrary)
{
    const QString registered = models->registerModel(demoCopy(sources, "Zed"));
    ASSERT_FALSE(registered.isEmpty());
    setCatalogue("https://content.test/viza", {official("Far")});
    const int far = names().indexOf("Far");
    ASSERT_GE(far, 0);

    CaptureLog log;
    models->unregisterModel(role(far, RegisteredModelList::ModelSrcRole).toUrl().toString());
    EXPECT_TRUE(log.has(QtWarningMsg, "Not Impl unregisterModel"));
    models->unregisterModel(QUrl::fromLocalFile(sources.path() + "/gone/gone.model3.json").toString());
    // A model file outside the library: its folder is not the library's to remove.
    const QString outside = demoCopy(sources, "Out");
    models->unregisterModel(QUrl::fromLocalFile(outside).toString());
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(names().size(), 2);

    QSignalSpy unregistered(settings(), &Settings::modelUnregistered);
    models->unregisterModel(QUrl::fromLocalFile(registered).toString());
    EXPECT_EQ(unregistered.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(registered).absolutePath()));
    EXPECT_EQ(names(), QStringList({"Far"}));
    EXPECT_FALSE(settings()->modelFavorite(0, ModelKind::Ordinary));
}

TEST_F(RegisteredModelContextTest, RowsOutsideTheListReadAsInvalidAndEditsOfTheSameValueDoNothing)
{
    const QString registered = models->registerModel(demoCopy(sources, "Zed"));
    ASSERT_EQ(list()->rowCount(), 1);
    for (int row : {-1, 1, 99}) {
        const QVariantMap map = list()->get(row);
        EXPECT_EQ(map.size(), 8) << row;
        for (auto it = map.begin(); it != map.end(); ++it)
            EXPECT_FALSE(it.value().isValid()) << row << " " << it.key().toStdString();
    }
    EXPECT_EQ(list()->get(0).value("name").toString(), "Zed");
    EXPECT_FALSE(role(0, Qt::UserRole - 1).isValid());
    EXPECT_FALSE(role(0, 264).isValid());

    QSignalSpy changed(list(), &QAbstractItemModel::dataChanged);
    struct Case
    {
        int role;
        QVariant value;
        bool accepted;
    } cases[] = {
        {RegisteredModelList::NameRole, "Zed", false},
        {RegisteredModelList::FavoriteRole, true, false},
        {RegisteredModelList::DescriptionRole, QVariant(), false},
        {RegisteredModelList::DescriptionRole, "A quiet one", true},
        {RegisteredModelList::DescriptionRole, "A quiet one", false},
        {RegisteredModelList::LocalRole, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list()->setData(list()->index(0), c.value, c.role), c.accepted) << c.role;
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(role(0, RegisteredModelList::LocalRole).toBool()) << "the role is shown, not stored";
    EXPECT_FALSE(list()->setData(list()->index(3), "x", RegisteredModelList::NameRole));

    // The name is stored for the language and the row may move; the texts reach the .viza.json.
    const QString icon = sources.filePath("face.png");
    QImage(4, 4, QImage::Format_RGB32).save(icon);
    const QString stored = list()->registerIcon(0, QUrl::fromLocalFile(icon));
    EXPECT_EQ(stored, DownloadManager::modelsDir() + "/Zed/ico_face.png");
    EXPECT_TRUE(list()->setData(list()->index(0), stored, RegisteredModelList::IconSrcRole));
    EXPECT_TRUE(list()->setData(list()->index(0), "Zedd", RegisteredModelList::NameRole));
    models->saveModel(QUrl::fromLocalFile(registered).toString());
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? "" : boxes[0].toStdString());
    settings()->refreshModelList(ModelKind::Ordinary);
    list()->reload();
    EXPECT_EQ(role(0, RegisteredModelList::NameRole).toString(), "Zedd");
    EXPECT_EQ(role(0, RegisteredModelList::DescriptionRole).toString(), "A quiet one");
    EXPECT_EQ(role(0, RegisteredModelList::IconSrcRole).toUrl(), QUrl::fromLocalFile(stored));

    EXPECT_EQ(list()->registerIcon(0, QUrl::fromLocalFile(sources.filePath("none.png"))), "");
    CaptureLog log;
    models->saveModel("");
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid URL!!"));
    models->saveModel("https://content.test/x.model3.json");
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], "[E302]モデルアイコンの登録に失敗しました。");
    EXPECT_TRUE(boxes[1].startsWith("[L100]保存に失敗しました。 ")) << boxes[1].toStdString();
}

TEST_F(RegisteredModelContextTest, DownloadsReportTheRowsOfTheirOwnKindAndBatchesRunOneAtATime)
{
    // Packages that are no archives: each download ends, and fails to install.
    for (const char* file : {"models/Far.zip", "models/Near.zip", "ai_models/Helper.zip"}) {
        QDir().mkpath(QFileInfo(sources.filePath(file)).absolutePath());
        QFile package(sources.filePath(file));
        ASSERT_TRUE(package.open(QIODevice::WriteOnly));
        package.write(QByteArray(2048, 'x'));
    }
    ServicesStub stub({"--content", sources.path(), "--content-delay-ms", "200"});
    ASSERT_TRUE(stub.isRunning());
    setCatalogue(stub.url() + "/content", {official("Far"), official("Near")}, {official("Helper")});
    settings()->setHasNewModel(true);
    ASSERT_EQ(names(), QStringList({"Far", "Near"}));

    QSignalSpy finished(models.get(), &RegisteredModelContext::downloadFinished);
    QSignalSpy aiFinished(aiModels.get(), &RegisteredModelContext::downloadFinished);
    QSignalSpy progress(models.get(), &RegisteredModelContext::downloadProgress);
    models->downloadModel(role(1, RegisteredModelList::ModelSrcRole).toUrl().toString());
    EXPECT_FALSE(models->hasNewModel());
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(finished[0], (QList<QVariant>{1, false}));
    EXPECT_TRUE(aiFinished.isEmpty()) << "a download of the other kind";
    for (const QList<QVariant>& step : progress)
        EXPECT_EQ(step[0].toInt(), 1);

    CaptureLog log;
    models->updateModel(-1);
    models->updateModel(2);
    EXPECT_EQ(log.count(QtWarningMsg, "Invalid index"), 2);
    EXPECT_TRUE(log.has(QtWarningMsg, "Invalid index -1"));

    // A batch of the AI library runs: the other library's batch is refused with its box.
    QSignalSpy aiProgress(aiModels.get(), &RegisteredModelContext::progressChanged);
    aiModels->downloadAllModels();
    EXPECT_TRUE(aiModels->busy());
    aiModels->downloadAllModels();
    QSignalSpy busy(models.get(), &RegisteredModelContext::busyChanged);
    models->downloadAllModels();
    EXPECT_FALSE(models->busy());
    EXPECT_EQ(busy.size(), 0);
    EXPECT_TRUE(log.has(QtWarningMsg, "Failed to start model download batch"));
    EXPECT_EQ(boxes, QStringList({"別のダウンロードが実行中のため、ダウンロードを開始できませんでした。"}));
    ASSERT_TRUE(waitUntil([&] { return !aiModels->busy(); }));
    EXPECT_EQ(aiModels->progress(), 0.0f);
    EXPECT_GE(aiProgress.size(), 2) << "progress of the batch, then back to 0";

    // The ordinary library's own batch follows completed / total.
    QList<float> steps;
    QObject::connect(models.get(), &RegisteredModelContext::progressChanged, [&] { steps.append(models->progress()); });
    models->downloadAllModels();
    EXPECT_TRUE(models->busy());
    ASSERT_TRUE(waitUntil([&] { return !models->busy(); }));
    EXPECT_TRUE(steps.contains(0.5f)) << steps.size();
    EXPECT_EQ(steps.last(), 0.0f);
}

TEST_F(RegisteredModelContextTest, NothingToFetchWhenEveryModelIsLocal)
{
    models->registerModel(demoCopy(sources, "Zed"));
    QSignalSpy busy(models.get(), &RegisteredModelContext::busyChanged);
    models->downloadAllModels();
    EXPECT_FALSE(models->busy());
    EXPECT_EQ(busy.size(), 0);
    EXPECT_TRUE(boxes.isEmpty());

    QList<QUrl> opened;
    const auto previous = Vexalo::Orvena::Oidc::setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    models->openFolder();
    aiModels->openFolder();
    Vexalo::Orvena::Oidc::setUrlOpener(previous);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(DownloadManager::modelsDir()),
                                    QUrl::fromLocalFile(DownloadManager::aiModelsDir())}));
    EXPECT_TRUE(QFileInfo(DownloadManager::aiModelsDir()).isDir());

    answer = sources.filePath("face.png");
    EXPECT_EQ(models->selectImage(), QUrl::fromLocalFile(answer));
    EXPECT_EQ(captions.last(), "Open Image file");
    answer.clear();
    EXPECT_EQ(models->selectImage(), QUrl());
    EXPECT_EQ(models->addScene("file:///nowhere/none.model3.json"), -1);
    EXPECT_EQ(boxes.last(), "[L010]読み込みに失敗しました。");
}

// A model registered without a settings file gets one when it first goes onto the stage; a
// rename in the same run is saved into it, and a rename that cannot be saved is not shown.
TEST_F(RegisteredModelContextTest, ARenameAfterTheFirstLoadIsSavedAndAFailedOneIsNotShown)
{
    const QString plain = sources.filePath("Mika");
    copyFolder(demoFolder(), plain);
    QFile::rename(plain + "/Nori.model3.json", plain + "/Mika.model3.json");
    const QString registered = models->registerModel(plain + "/Mika.model3.json");
    ASSERT_FALSE(registered.isEmpty());
    const QDir folder = QFileInfo(registered).dir();
    ASSERT_TRUE(folder.entryList({"*.viza.json"}, QDir::Files).isEmpty());
    ASSERT_EQ(names(), QStringList({"Mika"}));

    // Never loaded: nothing to save into, the user is told and the card keeps its name.
    EXPECT_TRUE(list()->setData(list()->index(0), "Zed", RegisteredModelList::NameRole));
    EXPECT_EQ(names(), QStringList({"Zed"}));
    models->saveModel(QUrl::fromLocalFile(registered).toString());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "[L100]保存に失敗しました。 No viza.json path!");
    EXPECT_EQ(names(), QStringList({"Mika"}));

    ASSERT_GE(models->addScene(QUrl::fromLocalFile(registered).toString()), 0);
    ASSERT_FALSE(folder.entryList({"*.viza.json"}, QDir::Files).isEmpty()) << "the stage wrote no settings file";
    EXPECT_TRUE(list()->setData(list()->index(0), "Zed", RegisteredModelList::NameRole));
    models->saveModel(QUrl::fromLocalFile(registered).toString());
    EXPECT_EQ(boxes.size(), 1) << boxes.last().toStdString();
    // What a restart reads.
    settings()->refreshModelList(ModelKind::Ordinary);
    list()->reload();
    EXPECT_EQ(names(), QStringList({"Zed"}));
}

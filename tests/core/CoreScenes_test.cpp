#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Image.h"
#include "core/scene/Item.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"
#include "framework/LogCapture.h"
#include "framework/image/Image.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "online/rooms/CollaborationManager.h"
#include "script/FrameworkScriptManager.h"
#include "script/ScriptContext.h"
#include "script/ScriptManager.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

// Records what the core hands to a script, as a runtime would receive it.
class RecordingContext : public Framework::ScriptContext
{
public:
    RecordingContext()
        : ScriptContext(ApplicationScript, nullptr, nullptr)
    {
    }
    QJSValue onModelAdd(Framework::ScriptModel* scriptModel) override
    {
        added.append(scriptModel);
        return {};
    }
    QList<Framework::ScriptModel*> added;

protected:
    void updateGlobals() override {}
};

void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray zipOf(const QString& folder)
{
    std::vector<ArchiveFixtures::RawEntry> entries;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            entries.emplace_back(QDir(folder).relativeFilePath(path).toStdString(), file.readAll().toStdString());
    }
    return ArchiveFixtures::makeArchive(entries);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class CoreScenesTest : public CoreTest
{
protected:
    // Scripts and room participants are managers above the core.
    CoreScenesTest() { withUpperParts(); }

    void SetUp() override
    {
        CoreTest::SetUp();
        qRegisterMetaType<Scene*>();
        qRegisterMetaType<Model*>();
        qRegisterMetaType<Item*>();
        ASSERT_TRUE(root.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), demoDir());
    }
    void TearDown() override
    {
        processDeferredDeletes();
        CoreTest::TearDown();
    }

    QString demoDir() const { return QDir(root.path()).filePath("Nori"); }
    QUrl demoUrl() const { return QUrl::fromLocalFile(QDir(demoDir()).filePath("Nori.model3.json")); }

    QTemporaryDir root;
};

} // namespace

TEST_F(CoreScenesTest, CreatedSceneBecomesCurrentAndIsAnnouncedOnce)
{
    QSignalSpy added(core.get(), &VizaCore::sceneAdded);
    QSignalSpy current(core.get(), &VizaCore::currentSceneChanged);

    Scene* scene = core->createScene();

    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->parent(), core->sceneManager());
    EXPECT_EQ(core->scenes(), QList<Scene*>{scene});
    EXPECT_EQ(core->currentScene(), scene);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(0).value<Scene*>(), scene);
    EXPECT_EQ(current.size(), 1);
}

TEST_F(CoreScenesTest, LoadedSceneIsAdoptedAfterItsFirstModelAndRelaysLaterModels)
{
    setScripting(core.get(), true);
    auto* script = new RecordingContext;
    script->setFilePath(QDir(root.path()).filePath("watch.js"));
    script->setEnabled(true);
    core->scriptManager()->addContext(script);

    QSignalSpy sceneAdded(core.get(), &VizaCore::sceneAdded);
    QSignalSpy modelAdded(core.get(), &VizaCore::modelAdded);

    const auto [first, scene] = core->loadModelFromUrl(demoUrl());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(core->currentScene(), scene);
    EXPECT_EQ(core->currentModel(), first);
    EXPECT_EQ(sceneAdded.size(), 1);
    // The first model came in before the scene was the core's: neither relayed nor told to scripts.
    EXPECT_EQ(modelAdded.size(), 0);
    EXPECT_TRUE(script->added.isEmpty());

    auto second = scene->addModel(demoUrl());
    ASSERT_TRUE(second.has_value());
    ASSERT_EQ(modelAdded.size(), 1);
    EXPECT_EQ(modelAdded.at(0).at(0).value<Model*>(), *second);
    EXPECT_EQ(script->added, QList<Framework::ScriptModel*>{(*second)->scriptModel()});

    // An inactive script hears nothing.
    script->setEnabled(false);
    ASSERT_TRUE(scene->addModel(demoUrl()).has_value());
    EXPECT_EQ(script->added.size(), 1);
    setScripting(core.get(), false);
}

TEST_F(CoreScenesTest, SceneSignalsOfAnAdoptedSceneAreTheCoresOwn)
{
    Scene* scene = core->createScene();
    auto added = scene->addModel(demoUrl());
    ASSERT_TRUE(added.has_value());
    Model* model = *added;
    const ModelId id = static_cast<ModelId>(model->id());
    core->setAiModel(model);
    ASSERT_EQ(core->aiModel(), model);

    QSignalSpy started(core.get(), &VizaCore::trackingStarted);
    model->setMobileWaiting();
    EXPECT_EQ(started.size(), 1);
    model->clearFaceTrackingSource();
    EXPECT_EQ(started.size(), 1);

    // The core hears the scene drop the model, and with it the AI model.
    QSignalSpy removed(core.get(), &VizaCore::modelRemoved);
    QSignalSpy aiChanged(core.get(), &VizaCore::aiModelChanged);
    QSignalSpy currentModel(core.get(), &VizaCore::currentModelChanged);
    EXPECT_TRUE(scene->removeModel(model));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).value<ModelId>(), id);
    EXPECT_EQ(aiChanged.size(), 1);
    EXPECT_EQ(core->aiModel(), nullptr);
    EXPECT_EQ(currentModel.size(), 1);
    EXPECT_TRUE(scene->models().isEmpty());
    EXPECT_FALSE(scene->removeModel(model));
    EXPECT_FALSE(scene->removeModel(static_cast<Model*>(nullptr)));
}

TEST_F(CoreScenesTest, LoadingFromAUrlTakesOnlyLocalFilesAndNeverReadsOutsideTheModelFolder)
{
    // A model folder whose moc is a link to a copy outside it, and one whose model file names a
    // moc beside the folder: a loader that followed either would load a model.
    const QString linked = QDir(root.path()).filePath("Linked");
    copyFolder(demoDir(), linked);
    const QString outside = QDir(root.path()).filePath("outside.moc3");
    ASSERT_TRUE(QFile::copy(QDir(demoDir()).filePath("Nori.moc3"), outside));
    ASSERT_TRUE(QFile::remove(QDir(linked).filePath("Nori.moc3")));
    ASSERT_TRUE(QFile::link(outside, QDir(linked).filePath("Nori.moc3")));

    const QString climbing = QDir(root.path()).filePath("Climbing");
    copyFolder(demoDir(), climbing);
    QFile json(QDir(climbing).filePath("Nori.model3.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    QByteArray text = json.readAll();
    json.close();
    text.replace("\"Nori.moc3\"", "\"../outside.moc3\"");
    ASSERT_TRUE(writeFile(json.fileName(), text));

    const QString notAModel = QDir(root.path()).filePath("notes.model3.json");
    ASSERT_TRUE(writeFile(notAModel, "not json"));
    const QString localPath = QDir(demoDir()).filePath("Nori.model3.json");

    struct Case
    {
        const char* name;
        QUrl url;
        const char* error; // null: loads
    };
    const QList<Case> cases = {
        {"empty", QUrl(), "Invalid URL!!"},
        {"http", QUrl("http://127.0.0.1:9/Nori.model3.json"), "Invalid URL!!"},
        {"https", QUrl("https://example.invalid/Nori.zip"), "Invalid URL!!"},
        {"ftp", QUrl("ftp://127.0.0.1/Nori.model3.json"), "Invalid URL!!"},
        {"resource", QUrl("qrc:/Nori.model3.json"), "Invalid URL!!"},
        {"data", QUrl("data:application/json,{}"), "Invalid URL!!"},
        {"file on another host", QUrl("file://fileserver" + localPath), "Invalid URL!!"},
        {"relative, no scheme", QUrl("Nori/Nori.model3.json"), "Invalid URL!!"},
        {"missing file", QUrl::fromLocalFile(QDir(root.path()).filePath("gone.model3.json")), "File not found!!"},
        {"not a model", QUrl::fromLocalFile(notAModel), "Failed to load model!"},
        {"moc linked out of the folder", QUrl::fromLocalFile(QDir(linked).filePath("Nori.model3.json")),
         "Failed to load model!"},
        {"moc named above the folder", QUrl::fromLocalFile(QDir(climbing).filePath("Nori.model3.json")),
         "Failed to load model!"},
        {"local file", QUrl::fromLocalFile(localPath), nullptr},
        {"file://localhost", QUrl("file://localhost" + localPath), nullptr},
        {"dot segments that end in the folder", QUrl::fromLocalFile(demoDir() + "/../Nori/Nori.model3.json"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Scene*> before = core->scenes();
        QSignalSpy sceneAdded(core.get(), &VizaCore::sceneAdded);
        QSignalSpy modelAdded(core.get(), &VizaCore::modelAdded);
        if (c.error) {
            try {
                core->loadModelFromUrl(c.url);
                ADD_FAILURE() << "loaded";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
            processDeferredDeletes();
            EXPECT_EQ(core->scenes(), before);
            EXPECT_EQ(sceneAdded.size(), 0);
        } else {
            const auto [model, scene] = core->loadModelFromUrl(c.url);
            EXPECT_NE(model, nullptr);
            EXPECT_EQ(core->scenes().size(), before.size() + 1);
            EXPECT_EQ(sceneAdded.size(), 1);
        }
        EXPECT_EQ(modelAdded.size(), 0);
    }
}

TEST_F(CoreScenesTest, RemovingTheLastSceneStoresItsLayoutAndEffect)
{
    const auto [model, first] = core->loadModelFromUrl(demoUrl());
    QMatrix4x4 placed;
    placed.translate(0.25f, -0.5f);
    model->setLocalMatrix(placed);
    model->setDrawOrder(4);
    const QJsonObject effect{{"major", 2}, {"minor", 1}, {"type", "orvena VIZA Effect"},
                             {"background", QJsonObject{{"shaderEffect", QJsonArray{QJsonObject{{"id", "blur"}}}}}}};
    emit first->effectLoaded(effect);
    Scene* second = core->createScene();
    // The scene that goes holds a model of its own, so a layout stored by mistake would show.
    ASSERT_TRUE(second->addModel(demoUrl()).has_value());

    QSignalSpy removed(core.get(), &VizaCore::sceneRemoved);
    QSignalSpy effectChanged(core->settings(), &Settings::lastEffectChanged);
    auto storedPaths = [&] {
        QStringList paths;
        for (const ModelGroupSetting& group : core->settings()->sceneIniLayout().modelGroups)
            paths << group.path;
        return paths;
    };
    // Without a settings file the stored layout is the default model alone.
    const QStringList loaded = storedPaths();

    // With another scene left, nothing is stored.
    EXPECT_TRUE(core->removeScene(second));
    EXPECT_EQ(effectChanged.size(), 0);
    EXPECT_EQ(storedPaths(), loaded);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).value<SceneId>(), second->id());
    // Still an object until the event loop turns, but no longer the core's.
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_FALSE(core->scenes().contains(second));
    EXPECT_FALSE(core->removeScene(second));
    EXPECT_EQ(removed.size(), 1);

    EXPECT_TRUE(first->close());
    const SceneIniLayout stored = core->settings()->sceneIniLayout();
    ASSERT_EQ(stored.modelGroups.size(), 1);
    EXPECT_EQ(stored.modelGroups[0].path, demoUrl().toLocalFile());
    EXPECT_EQ(stored.modelGroups[0].order, 4);
    EXPECT_TRUE(qFuzzyCompare(stored.modelGroups[0].matrix, model->localMatrix()));
    EXPECT_EQ(core->settings()->lastEffect(), effect);
    EXPECT_EQ(effectChanged.size(), 1);
    EXPECT_TRUE(core->scenes().isEmpty());

    QPointer<Scene> gone = first;
    processDeferredDeletes();
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(core->removeScene(nullptr));
}

TEST_F(CoreScenesTest, RemovingTheAiModelsSceneClearsTheAiModelFirst)
{
    const auto [model, scene] = core->loadModelFromUrl(demoUrl());
    core->createScene();
    core->setAiModel(model);
    ASSERT_EQ(core->aiModel(), model);

    QStringList order;
    QObject::connect(core.get(), &VizaCore::aiModelChanged, core.get(), [&] { order << "ai"; });
    QObject::connect(core.get(), &VizaCore::sceneRemoved, core.get(), [&] { order << "removed"; });
    EXPECT_TRUE(core->removeScene(scene));
    EXPECT_EQ(order, (QStringList{"ai", "removed"}));
    EXPECT_EQ(core->aiModel(), nullptr);
}

TEST_F(CoreScenesTest, ParticipantsSceneAndItsReplacementInEveryScene)
{
    const QByteArray zip = zipOf(demoDir());
    QMatrix4x4 matrix;
    matrix.translate(0.5f, 0.0f);

    QSignalSpy sceneAdded(core.get(), &VizaCore::sceneAdded);
    const auto [a, sceneA] = core->addCollaborationScene(zip, 7, matrix);
    const auto [b, sceneB] = core->addCollaborationScene(zip, 7, matrix);
    const auto [other, sceneC] = core->addCollaborationScene(zip, 8, matrix);
    EXPECT_EQ(sceneAdded.size(), 3);
    EXPECT_EQ(core->currentScene(), sceneC);
    ASSERT_EQ(sceneA->collaborationModels(7), QList<Model*>{a});
    const QPointer<Model> oldA = a, oldB = b;
    const int orderA = a->drawOrder();

    QList<Scene*> replacedIn;
    QObject::connect(core.get(), &VizaCore::modelAdded, core.get(),
            [&](Model* m) { replacedIn.append(qobject_cast<Scene*>(m->scene())); });
    QSignalSpy removed(core.get(), &VizaCore::modelRemoved);
    emit core->collaborationManager()->vexaloModelReceived(7, zip, matrix);

    EXPECT_EQ(replacedIn, (QList<Scene*>{sceneA, sceneB}));
    EXPECT_EQ(removed.size(), 2);
    processDeferredDeletes();
    EXPECT_TRUE(oldA.isNull());
    EXPECT_TRUE(oldB.isNull());
    ASSERT_EQ(sceneA->collaborationModels(7).size(), 1);
    Model* newA = sceneA->collaborationModels(7).first();
    EXPECT_EQ(newA->drawOrder(), orderA);
    EXPECT_TRUE(newA->isCollaborationLocked());
    EXPECT_EQ(sceneC->collaborationModels(8), QList<Model*>{other});

    // Damaged bytes: one failure for each model of that participant.
    QSignalSpy failed(core.get(), &VizaCore::collaborationSceneFailed);
    emit core->collaborationManager()->vexaloModelReceived(7, QByteArray("not a zip"), matrix);
    EXPECT_EQ(failed.size(), 2);
    // The model is loaded before the old one goes: damaged bytes leave the participant's model.
    EXPECT_EQ(sceneA->collaborationModels(7), QList<Model*>{newA});

    // No scene created for bytes that are no model.
    const QList<Scene*> before = core->scenes();
    EXPECT_THROW(core->addCollaborationScene(QByteArray("junk"), 9, matrix), std::runtime_error);
    processDeferredDeletes();
    EXPECT_EQ(core->scenes(), before);
}

TEST_F(CoreScenesTest, ParticipantsItemJoinsEachOfTheirModels)
{
    const QByteArray modelZip = zipOf(demoDir());
    QFile png(QDir(demoDir()).filePath("Nori.2048/texture_00.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QByteArray pictureZip = ArchiveFixtures::makeArchive({{"hat.png", png.readAll().toStdString()}});

    const auto [a, sceneA] = core->addCollaborationScene(modelZip, 7, QMatrix4x4());
    const auto [b, sceneB] = core->addCollaborationScene(modelZip, 7, QMatrix4x4());
    const auto [other, sceneC] = core->addCollaborationScene(modelZip, 8, QMatrix4x4());
    QSignalSpy itemAdded(core.get(), &VizaCore::itemAdded);

    emit core->collaborationManager()->itemReceived(7, 3, modelZip, QMatrix4x4());
    emit core->collaborationManager()->itemReceived(7, 4, pictureZip, QMatrix4x4());

    EXPECT_EQ(itemAdded.size(), 4);
    for (auto [scene, owner] : {std::pair{sceneA, a}, std::pair{sceneB, b}}) {
        const QList<Item*> items = scene->items();
        ASSERT_EQ(items.size(), 2);
        EXPECT_NE(items[0]->model(), nullptr);
        EXPECT_EQ(items[0]->collaborationLinkId(), 3);
        EXPECT_NE(items[1]->image(), nullptr);
        EXPECT_EQ(items[1]->collaborationLinkId(), 4);
        for (Item* item : items) {
            EXPECT_EQ(item->ownerModel(), owner);
            // On top of everything that was there.
            EXPECT_GT(item->model() ? item->model()->drawOrder() : item->image()->drawOrder(), owner->drawOrder());
        }
    }
    EXPECT_TRUE(sceneC->items().isEmpty());

    // Bytes that are no archive add nothing anywhere and break nothing.
    FrameworkTest::LogCapture log;
    emit core->collaborationManager()->itemReceived(7, 5, QByteArray("junk"), QMatrix4x4());
    EXPECT_EQ(itemAdded.size(), 4);
    EXPECT_EQ(sceneA->items().size(), 2);
    EXPECT_GT(log.count(QtWarningMsg), 0);
}

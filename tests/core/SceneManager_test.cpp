#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ScenesFolderFixture.h"
#include "core/scene/Scene.h"
#include "framework/LogCapture.h"
#include "actions/HotkeysManager.h"
#include "actions/SceneAction.h"
#include "core/scene/SceneFile.h"
#include "core/scene/SceneManager.h"
#include "core/settings/Settings.h"

using namespace Vexalo::Orvena::Viza;

namespace {

using SceneManagerTest = ScenesFolderTest;

} // namespace

TEST_F(SceneManagerTest, SceneFilesFollowTheSavedOrderThenTheirNames)
{
    for (const char* name : {"c.scene.json", "A.scene.json", "b.scene.json", ".hidden.scene.json", "notes.txt"})
        write(scenePath(name), "{}");
    ASSERT_TRUE(QDir().mkpath(scenePath("folder.scene.json")));
    const QString a = scenePath("A.scene.json");
    const QString b = scenePath("b.scene.json");
    const QString c = scenePath("c.scene.json");
    struct Case
    {
        const char* what;
        QStringList saved;
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing saved", {}, {a, b, c}},
        {"saved order first", {c, a}, {c, a, b}},
        {"a path twice and a deleted file", {b, scenePath("gone.scene.json"), b}, {b, a, c}},
        {"letter case counts in the saved order", {scenePath("B.scene.json")}, {a, b, c}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneManager::sceneFilesInOrder(c.saved), c.expected) << c.what;

    SceneManager* manager = core->sceneManager();
    manager->saveSceneActionOrder({b, a});
    EXPECT_EQ(manager->loadSceneActionOrder(), (QStringList{b, a}));
    SceneManager orphan;
    EXPECT_TRUE(orphan.loadSceneActionOrder().isEmpty());
    orphan.saveSceneActionOrder({c});
}

TEST_F(SceneManagerTest, PropertiesAreReadByTypeAndWrittenBesideTheScene)
{
    const QString path = scenePath("one.scene.json");
    write(path, R"({"models": [{"path": "models/Nori/Nori.model3.json"}], "type": "orvena VIZA Scene",
                    "property": {"name": 5, "shortcut": "F5", "backgroundEnabled": "yes", "extra": 1}})");
    SceneActionProperty read = SceneManager::loadSceneActionProperty(path);
    EXPECT_TRUE(read.displayName.isEmpty());
    EXPECT_EQ(read.shortcut, "F5");
    EXPECT_FALSE(read.backgroundEnabled);

    ASSERT_TRUE(SceneManager::saveSceneActionProperty(path, {"Stage", true, "Ctrl+Shift+F1"}));
    const QJsonObject root = object(path);
    EXPECT_EQ(root.value("type").toString(), "orvena VIZA Scene");
    EXPECT_EQ(root.value("models").toArray().size(), 1);
    EXPECT_EQ(root.value("property").toObject(),
              (QJsonObject{{"name", "Stage"}, {"backgroundEnabled", true}, {"shortcut", "Ctrl+Shift+F1"}}));
    read = SceneManager::loadSceneActionProperty(path);
    EXPECT_EQ(read.displayName, "Stage");
    EXPECT_TRUE(read.backgroundEnabled);

    // A deleted file is not made again; one that does not read is left whole.
    const QString gone = scenePath("gone.scene.json");
    EXPECT_FALSE(SceneManager::saveSceneActionProperty(gone, {"x", false, ""}));
    EXPECT_FALSE(QFile::exists(gone));
    const QString broken = scenePath("broken.scene.json");
    write(broken, "{\"models\": [ cut off");
    EXPECT_FALSE(SceneManager::saveSceneActionProperty(broken, {"x", false, ""}));
    EXPECT_EQ(contents(broken), "{\"models\": [ cut off");
    EXPECT_TRUE(SceneManager::loadSceneActionProperty(broken).shortcut.isEmpty());
}

TEST_F(SceneManagerTest, ExportWritesTheSceneAndKeepsTheActionOfAnOverwrittenFile)
{
    Scene* scene = core->createScene();
    ASSERT_TRUE(scene->addModel(QUrl::fromLocalFile(modelPath())).has_value());
    const QJsonObject window{{"backgroundState", "color"}, {"color", "#ff00ff00"}};
    auto written = SceneManager::exportScene(*scene, "Stage", window, SceneManager::generalBlock({}));
    ASSERT_TRUE(written.has_value()) << written.error().toStdString();
    EXPECT_EQ(*written, scenePath("Stage.scene.json"));
    QJsonObject root = object(*written);
    EXPECT_EQ(root.value("type").toString(), "orvena VIZA Scene");
    EXPECT_EQ(root.value("major").toInt(), 1);
    EXPECT_EQ(root.value("minor").toInt(), 2);
    EXPECT_EQ(root.value("mainWindow").toObject(), window);
    EXPECT_EQ(root.value("models").toArray().at(0)["path"].toString(), "models/Nori/Nori.model3.json");
    EXPECT_FALSE(root.contains("property"));

    ASSERT_TRUE(SceneManager::saveSceneActionProperty(*written, {"My stage", true, "F7"}));
    ASSERT_TRUE(SceneManager::exportScene(*scene, "Stage", {}, {}).has_value());
    root = object(*written);
    EXPECT_EQ(root.value("property").toObject().value("shortcut").toString(), "F7");
    EXPECT_EQ(root.value("property").toObject().value("name").toString(), "My stage");
    EXPECT_TRUE(root.value("mainWindow").toObject().isEmpty());

    // Names that would leave the folder or that the file system refuses write nothing.
    for (const QString& name : {QString(""), QString("../Stage"), QString("a/b"), QString("a\\b"), QString("what?"),
                                QString("a\nb"), QString(".."), QString("  ")}) {
        EXPECT_FALSE(SceneManager::exportScene(*scene, name, {}, {}).has_value()) << name.toStdString();
    }
    EXPECT_EQ(QDir(SceneManager::scenesFolderPath()).entryList(QDir::Files), QStringList{"Stage.scene.json"});
    EXPECT_FALSE(QFile::exists(QDir(applicationDataFolder()).filePath("Stage.scene.json")));
}

TEST_F(SceneManagerTest, OnlySceneFilesOfTheFolderAreRemoved)
{
    const QString inside = scenePath("a.scene.json");
    write(inside, "{}");
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath("b.scene.json");
    write(outside, "{}");
    const QString sibling = SceneManager::scenesFolderPath() + "-old/c.scene.json";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(sibling).absolutePath()));
    write(sibling, "{}");
    const QString other = scenePath("notes.txt");
    write(other, "x");

    EXPECT_FALSE(SceneManager::removeScene(outside));
    EXPECT_FALSE(SceneManager::removeScene(sibling));
    EXPECT_FALSE(SceneManager::removeScene(scenePath("../models/Nori/Nori.model3.json")));
    EXPECT_FALSE(SceneManager::removeScene(other));
    EXPECT_FALSE(SceneManager::removeScene(scenePath("gone.scene.json")));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(sibling));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(modelPath()));
    EXPECT_TRUE(SceneManager::removeScene(inside));
    EXPECT_FALSE(QFile::exists(inside));
    QDir(SceneManager::scenesFolderPath() + "-old").removeRecursively();
}

TEST_F(SceneManagerTest, TheGeneralBlockListsEachScriptOnceRelativeWhereItCan)
{
    const QString inside = QDir(applicationDataFolder()).filePath("scripts/a.js");
    const QJsonObject block = SceneManager::generalBlock({inside, "/opt/b.js", inside});
    EXPECT_EQ(block.value("enabledScriptPaths").toArray(), (QJsonArray{"scripts/a.js", "/opt/b.js"}));
}

namespace {

QStringList paths(const SceneManager* manager)
{
    QStringList out;
    for (const SceneAction* action : manager->sceneActions())
        out.append(action->path());
    return out;
}

} // namespace

TEST_F(SceneManagerTest, TheActionsFollowTheSavedOrderWhichEveryRebuildRenews)
{
    for (const char* name : {"A.scene.json", "B.scene.json", "C.scene.json"})
        write(scenePath(name), "{}");
    const QString a = scenePath("A.scene.json"), b = scenePath("B.scene.json"), c = scenePath("C.scene.json");
    SceneManager* manager = core->sceneManager();
    core->settings()->setSceneActionOrder({b, scenePath("gone.scene.json"), a, b});
    QSignalSpy rebuilt(manager, &SceneManager::sceneActionsChanged);
    QSignalSpy perRow(manager, &SceneManager::keyCombinationChanged);
    manager->fetchSceneActions();
    EXPECT_EQ(rebuilt.size(), 1);
    EXPECT_EQ(paths(manager), (QStringList{b, a, c}));
    EXPECT_EQ(core->settings()->sceneActionOrder(), (QStringList{b, a, c}));
    EXPECT_EQ(manager->sceneActions().at(0)->fileName(), "B.scene.json");

    // A rebuild replaces every action and announces none of the values it reads.
    write(b, R"({"property": {"shortcut": "F5"}})");
    QPointer<SceneAction> old = manager->sceneActions().at(0);
    manager->fetchSceneActions();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(manager->sceneActions().at(0)->trigger()->keyCombinationString(), "F5");
    EXPECT_TRUE(perRow.isEmpty());

    // An empty folder gives no actions, and the order names nothing any more.
    QDir(SceneManager::scenesFolderPath()).removeRecursively();
    manager->fetchSceneActions();
    EXPECT_TRUE(manager->sceneActions().isEmpty());
    EXPECT_TRUE(core->settings()->sceneActionOrder().isEmpty());
}

TEST_F(SceneManagerTest, MovesShiftTheActionsBetweenAndAreSaved)
{
    for (const char* name : {"A.scene.json", "B.scene.json", "C.scene.json"})
        write(scenePath(name), "{}");
    const QString a = scenePath("A.scene.json"), b = scenePath("B.scene.json"), c = scenePath("C.scene.json");
    SceneManager* manager = core->sceneManager();
    manager->fetchSceneActions();
    QSignalSpy moved(manager, &SceneManager::sceneActionMoved);
    for (const auto& [from, to] : std::initializer_list<std::pair<int, int>>{{1, 1}, {-1, 0}, {0, 3}, {3, 0}, {0, -1}})
        manager->moveSceneAction(from, to);
    EXPECT_TRUE(moved.isEmpty());
    EXPECT_EQ(paths(manager), (QStringList{a, b, c}));

    manager->moveSceneAction(0, 2);
    EXPECT_EQ(paths(manager), (QStringList{b, c, a}));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 0);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 2);
    EXPECT_EQ(core->settings()->sceneActionOrder(), (QStringList{b, c, a}));
    manager->moveSceneAction(2, 0);
    EXPECT_EQ(paths(manager), (QStringList{a, b, c}));
}

TEST_F(SceneManagerTest, TheActionsReadTheirFilesAndTellTheirRowOfEachChange)
{
    write(scenePath("a.scene.json"), R"({"property": {"name": 5, "shortcut": "F5", "backgroundEnabled": true}})");
    write(scenePath("b.scene.json"), R"({"property": {"name": "Second", "shortcut": "F5"}})");
    write(scenePath("c.scene.json"), "not json");
    SceneManager* manager = core->sceneManager();
    manager->fetchSceneActions();
    const QList<SceneAction*> actions = manager->sceneActions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->displayName(), QString());
    EXPECT_TRUE(actions[0]->trigger()->backgroundEnabled());
    EXPECT_EQ(actions[1]->displayName(), "Second");
    EXPECT_FALSE(actions[1]->trigger()->backgroundEnabled());
    EXPECT_EQ(actions[2]->trigger()->keyCombinationString(), QString());
    // The same shortcut twice: both marked.
    EXPECT_TRUE(actions[0]->trigger()->duplicate());
    EXPECT_TRUE(actions[1]->trigger()->duplicate());
    EXPECT_FALSE(actions[2]->trigger()->duplicate());

    QSignalSpy duplicates(manager, &SceneManager::duplicateChanged);
    QSignalSpy keys(manager, &SceneManager::keyCombinationChanged);
    QSignalSpy backgrounds(manager, &SceneManager::backgroundEnabledChanged);
    QSignalSpy names(manager, &SceneManager::displayNameChanged);
    actions[1]->trigger()->setKeyCombinationString("F6");
    EXPECT_FALSE(actions[0]->trigger()->duplicate());
    EXPECT_FALSE(actions[1]->trigger()->duplicate());
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.at(0).at(0).toInt(), 1);
    QList<int> rows;
    for (const QList<QVariant>& d : duplicates)
        rows.append(d.at(0).toInt());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (QList<int>{0, 1}));
    actions[2]->trigger()->setBackgroundEnabled(true);
    actions[2]->setDisplayName("Third");
    ASSERT_EQ(backgrounds.size(), 1);
    EXPECT_EQ(backgrounds.at(0).at(0).toInt(), 2);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names.at(0).at(0).toInt(), 2);

    // Written back beside the scene, then read by a new rebuild.
    ASSERT_TRUE(SceneManager::saveSceneActionProperty(actions[1], actions[1]->path()));
    EXPECT_EQ(object(actions[1]->path()).value("property").toObject(),
              (QJsonObject{{"name", "Second"}, {"backgroundEnabled", false}, {"shortcut", "F6"}}));
    // The file that does not read stays as it is.
    EXPECT_FALSE(SceneManager::saveSceneActionProperty(actions[2], actions[2]->path()));
    EXPECT_EQ(contents(actions[2]->path()), "not json");
}

TEST_F(SceneManagerTest, AShortcutHandsItsFileToTheCurrentScene)
{
    write(scenePath("a.scene.json"), "{}");
    SceneManager* manager = core->sceneManager();
    manager->fetchSceneActions();
    ASSERT_EQ(manager->sceneActions().size(), 1);
    SceneAction* action = manager->sceneActions().first();

    // No scene: a warning and nothing else.
    emit action->triggered();

    Scene* scene = core->createScene();
    core->setCurrentSceneId(scene->id());
    ASSERT_EQ(core->currentScene(), scene);
    QSignalSpy applied(scene, &Scene::sceneActionTriggered);
    emit action->triggered();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.at(0).at(0).toString(), scenePath("a.scene.json"));
}

TEST_F(SceneManagerTest, ASceneKeyHandsItsFileToTheCurrentSceneOnly)
{
    write(scenePath("a.scene.json"), R"({"property": {"shortcut": "Ctrl+F5"}})");
    write(scenePath("m.scene.json"), R"({"property": {"shortcut": "MiddleMouseButton"}})");
    SceneManager* manager = core->sceneManager();
    manager->fetchSceneActions();
    ASSERT_EQ(manager->sceneActions().size(), 2);
    // Scenes are never applied from a mouse button: the text stays but registers nothing.
    EXPECT_EQ(manager->sceneActions().at(1)->trigger()->keyCombinationString(), "MiddleMouseButton");
    EXPECT_EQ(core->hotkeysManager()->countHotkeys(0x01F00003), 0);

    QObject window;
    auto typeCtrlF5 = [&window] {
        for (const auto& [type, key, mods] : {std::tuple{QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier},
                                              std::tuple{QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier},
                                              std::tuple{QEvent::KeyRelease, Qt::Key_F5, Qt::ControlModifier},
                                              std::tuple{QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier}}) {
            QKeyEvent e(type, key, mods);
            QCoreApplication::sendEvent(&window, &e);
        }
    };
    {
        FrameworkTest::LogCapture log;
        typeCtrlF5();
        EXPECT_TRUE(log.contains(QtWarningMsg, "SceneAction Triggered but no current scene found"));
    }
    auto* scene = new Scene(manager);
    core->setCurrentSceneId(scene->id());
    ASSERT_EQ(core->currentScene(), scene);
    QSignalSpy applied(scene, &Scene::sceneActionTriggered);
    typeCtrlF5();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.at(0).at(0).toString(), scenePath("a.scene.json"));
}

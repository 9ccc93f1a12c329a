// The saved scenes as a window sees them: the list's rows and edits, saving, overwriting,
// deleting and applying through the scene context.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include "actions/SceneAction.h"
#include "core/ScenesFolderFixture.h"
#include "core/scene/SceneFile.h"
#include "core/settings/Settings.h"
#include "qml/scene/SceneContext.h"
#include "qml/scene/SceneList.h"
#include "qtex/Dialogs.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Viza::Qml::SceneContext;
using Viza::Qml::SceneList;

class SceneContextTest : public ScenesFolderTest
{
protected:
    void SetUp() override
    {
        ScenesFolderTest::SetUp();
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request.text);
            return QMessageBox::Ok;
        });
        scene = core->createScene();
        core->setCurrentSceneId(scene->id());
    }
    void TearDown() override
    {
        QtEx::setMessageBoxPresenter(nullptr);
        QtEx::setOpenFilePresenter(nullptr);
        ScenesFolderTest::TearDown();
    }

    static QJsonObject property(const QString& path) { return object(path).value("property").toObject(); }
    static QVariant at(SceneList* list, int row, int role) { return list->data(list->index(row), role); }

    QStringList boxes;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(SceneContextTest, ARowShowsItsFileAndWritesOnlyItsThreeEditableValues)
{
    write(scenePath("a.scene.json"), R"({"models": []})");
    SceneContext context(core.get(), scene->id());
    SceneList* list = context.scenes();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(at(list, 0, SceneList::PathRole).toString(), scenePath("a.scene.json"));
    EXPECT_EQ(at(list, 0, SceneList::DisplayNameRole).toString(), "a");
    EXPECT_EQ(at(list, 0, SceneList::NameRole).toString(), "");
    EXPECT_EQ(at(list, 0, SceneList::FileRole).toString(), "a.scene.json");
    EXPECT_EQ(at(list, 0, SceneList::RelativeFileRole).toString(), "a.scene.json");
    EXPECT_EQ(at(list, 0, SceneList::KeyRole).toString(), "");
    EXPECT_EQ(at(list, 0, SceneList::KeySequenceRole).toString(), "");
    EXPECT_FALSE(at(list, 0, SceneList::BackgroundEnabledRole).toBool());
    EXPECT_FALSE(at(list, 0, SceneList::UnnamedRole).isValid());
    EXPECT_FALSE(at(list, 1, SceneList::PathRole).isValid());
    EXPECT_EQ(list->roleNames().value(SceneList::DuplicateRole), "duplicate");
    EXPECT_FALSE(list->roleNames().contains(SceneList::UnnamedRole));

    const QByteArray before = contents(scenePath("a.scene.json"));
    for (int role : {int(SceneList::PathRole), int(SceneList::FileRole), int(SceneList::NameRole),
                     int(SceneList::RelativeFileRole), int(SceneList::KeySequenceRole), int(SceneList::DuplicateRole)})
        EXPECT_FALSE(list->setData(list->index(0), "x", role)) << role;
    // The value the row has already writes nothing.
    EXPECT_FALSE(list->setData(list->index(0), "a", SceneList::DisplayNameRole));
    EXPECT_EQ(contents(scenePath("a.scene.json")), before);

    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(list->setData(list->index(0), "Ctrl+F3", SceneList::KeyRole));
    // The manager's announcement (key and key sequence), then the edit's own.
    ASSERT_GE(changed.size(), 2);
    const auto roles = [&](int i) { return changed.at(i).at(2).value<QList<int>>(); };
    EXPECT_TRUE(roles(0).contains(SceneList::KeySequenceRole) && roles(0).contains(SceneList::KeyRole));
    EXPECT_EQ(roles(changed.size() - 1), QList<int>{SceneList::KeyRole});
    ASSERT_TRUE(list->setData(list->index(0), "Stage", SceneList::DisplayNameRole));
    ASSERT_TRUE(list->setData(list->index(0), true, SceneList::BackgroundEnabledRole));
    EXPECT_EQ(property(scenePath("a.scene.json")),
              (QJsonObject{{"name", "Stage"}, {"backgroundEnabled", true}, {"shortcut", "Ctrl+F3"}}));
    EXPECT_EQ(QJsonDocument::fromJson(contents(scenePath("a.scene.json"))).object().value("models"), QJsonArray());
}

TEST_F(SceneContextTest, MovesAreAnnouncedInTheListsConvention)
{
    for (const char* name : {"a.scene.json", "b.scene.json", "c.scene.json"})
        write(scenePath(name), "{}");
    SceneContext context(core.get(), scene->id());
    SceneList* list = context.scenes();
    QSignalSpy moves(list, &QAbstractItemModel::rowsAboutToBeMoved);
    context.moveScene(1, 1);
    context.moveScene(0, -1);
    EXPECT_TRUE(moves.isEmpty());
    context.moveScene(0, 2);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.at(0).at(1).toInt(), 0);
    EXPECT_EQ(moves.at(0).at(4).toInt(), 3);
    EXPECT_EQ(at(list, 2, SceneList::FileRole).toString(), "a.scene.json");
    EXPECT_EQ(core->settings()->sceneActionOrder().last(), scenePath("a.scene.json"));
}

TEST_F(SceneContextTest, SavingOverwritingAndDeletingAScene)
{
    ASSERT_TRUE(scene->addModel(QUrl::fromLocalFile(modelPath())).has_value());
    QSettings().setValue("mainWindow/backgroundState", "color");
    QSettings().setValue("mainWindow/image", QUrl::fromLocalFile("/elsewhere/picture.png").toString());
    SceneContext context(core.get(), scene->id());
    SceneList* list = context.scenes();
    QSignalSpy resets(list, &QAbstractItemModel::modelReset);
    context.exportScene("Stage");
    EXPECT_EQ(resets.size(), 1);
    ASSERT_EQ(list->rowCount(), 1);
    const QString path = scenePath("Stage.scene.json");
    QJsonObject root = QJsonDocument::fromJson(contents(path)).object();
    EXPECT_EQ(root.value("mainWindow").toObject().value("backgroundState").toString(), "color");
    // A picture outside the data folder stays as stored.
    EXPECT_EQ(root.value("mainWindow").toObject().value("image").toString(), "file:///elsewhere/picture.png");
    EXPECT_EQ(root.value("general").toObject().value("enabledScriptPaths").toArray(), QJsonArray());

    ASSERT_TRUE(list->setData(list->index(0), "F4", SceneList::KeyRole));
    ASSERT_TRUE(list->setData(list->index(0), "My stage", SceneList::DisplayNameRole));
    QSignalSpy messages(&context, &SceneContext::userMessageRequested);
    context.editScene(0);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(at(list, 0, SceneList::KeyRole).toString(), "F4");
    EXPECT_EQ(at(list, 0, SceneList::DisplayNameRole).toString(), "My stage");
    EXPECT_EQ(property(path).value("shortcut").toString(), "F4");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), "シーンを上書きしました");
    EXPECT_EQ(messages.at(0).at(1).toString(), QUrl::fromLocalFile(SceneManager::scenesFolderPath()).toString());

    // A name the folder refuses writes nothing and shows no box; the window never offers it.
    context.exportScene("../outside");
    EXPECT_FALSE(QFile::exists(QDir(applicationDataFolder()).filePath("outside.scene.json")));
    EXPECT_TRUE(boxes.isEmpty());

    EXPECT_FALSE(context.removeScene(scenePath("gone.scene.json")));
    EXPECT_FALSE(context.removeScene(modelPath()));
    EXPECT_TRUE(QFile::exists(modelPath()));
    EXPECT_TRUE(context.removeScene(path));
    EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(SceneContextTest, AnApplyIsBusyUntilItsTailAndDropsCallsMeanwhile)
{
    write(scenePath("one.scene.json"), R"({"type": "orvena VIZA Scene", "major": 1, "minor": 2,
        "models": [{"path": "models/Nori/Nori.model3.json"}], "mainWindow": {"width": 640, "height": 480}})");
    write(scenePath("none.scene.json"), R"({"major": 1, "minor": 2, "models": []})");
    SceneContext context(core.get(), scene->id());
    QSignalSpy busy(&context, &SceneContext::busyChanged);
    QSignalSpy window(&context, &SceneContext::requestUpdateSettings);

    context.applyScene(scenePath("none.scene.json"));
    EXPECT_EQ(busy.size(), 2);
    EXPECT_FALSE(context.busy());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith("No model data!!"));
    EXPECT_TRUE(scene->models().isEmpty());
    EXPECT_TRUE(window.isEmpty());

    busy.clear();
    context.applyScene(scenePath("one.scene.json"));
    EXPECT_TRUE(context.busy());
    ASSERT_EQ(scene->models().size(), 1);
    ASSERT_EQ(window.size(), 1);
    EXPECT_EQ(window.at(0).at(0).toJsonObject().value("width").toInt(), 640);
    // A second press within the tail is dropped and sends nothing.
    context.applyScene(scenePath("one.scene.json"));
    EXPECT_EQ(busy.size(), 1);
    EXPECT_EQ(window.size(), 1);
    EXPECT_TRUE(busy.wait(2000));
    EXPECT_FALSE(context.busy());
}

TEST_F(SceneContextTest, AShortcutReachesTheWindowThroughTheContext)
{
    write(scenePath("one.scene.json"), R"({"property": {"shortcut": "F10"}})");
    SceneContext context(core.get(), scene->id());
    QSignalSpy triggered(&context, &SceneContext::sceneActionTriggered);
    ASSERT_EQ(core->sceneManager()->sceneActions().size(), 1);
    emit core->sceneManager()->sceneActions().first()->triggered();
    ASSERT_EQ(triggered.size(), 1);
    EXPECT_EQ(triggered.at(0).at(0).toString(), scenePath("one.scene.json"));
}

TEST_F(SceneContextTest, ImportAppliesTheChosenFileWhereItLies)
{
    QTemporaryDir elsewhere;
    const QString path = QDir(elsewhere.path()).filePath("shared.scene.json");
    write(path, QStringLiteral(R"({"major": 1, "minor": 2, "models": [{"path": "%1"}]})").arg(modelPath()).toUtf8());
    QString askedFolder;
    QtEx::setOpenFilePresenter([&](const QString&, const QString& folder) {
        askedFolder = folder;
        return path;
    });
    SceneContext context(core.get(), scene->id());
    context.importScene();
    EXPECT_EQ(askedFolder, SceneManager::scenesFolderPath());
    EXPECT_EQ(scene->models().size(), 1);
    EXPECT_EQ(core->settings()->lastOpenedDir(), elsewhere.path());
    // Not copied into the folder, so not listed.
    EXPECT_EQ(context.scenes()->rowCount(), 0);
}

// The window's messages are translated in the scene context's own translation context, so the
// program's translations reach them; the Japanese source shows without a translator.
TEST_F(SceneContextTest, MessagesToTheWindowAreTranslated)
{
    const QByteArray room = R"({"major": 1, "minor": 2,
        "models": [{"path": "", "collaborationUserName": "guest"}, {"path": "models/Nori/Nori.model3.json"}]})";
    write(scenePath("room.scene.json"), room);
    SceneContext context(core.get(), scene->id());
    QSignalSpy messages(&context, &SceneContext::userMessageRequested);
    const struct
    {
        const char* translation;
        const char* absent;
        const char* overwritten;
    } cases[] = {
        {nullptr, "コラボユーザー guest が見つかりません", "シーンを上書きしました"},
        {":/translation/tr_en.qm", "Collaboration user guest was not found", "The scene was overwritten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translation ? c.translation : "ja");
        QTranslator translator;
        if (c.translation) {
            ASSERT_TRUE(translator.load(QString::fromLatin1(c.translation)));
            QCoreApplication::installTranslator(&translator);
        }
        // The overwrite of the case before replaced the file.
        write(scenePath("room.scene.json"), room);
        messages.clear();
        context.applyScene(scenePath("room.scene.json"));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.at(0).at(0).toString(), QString::fromUtf8(c.absent));
        EXPECT_EQ(messages.at(0).at(1).toString(), "");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !context.busy(); }, 2000));

        messages.clear();
        context.editScene(0);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.at(0).at(0).toString(), QString::fromUtf8(c.overwritten));
        QCoreApplication::removeTranslator(&translator);
    }
}

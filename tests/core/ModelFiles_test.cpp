#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "actions/ModelActions.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/model/Expression.h"
#include "framework/model/Motion.h"
#include "framework/vizasettings/VizaSettings.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

QString demoFile(const QString& key)
{
    return QDir(QStringLiteral(VIZA_DEMO_CHARACTER_DIR)).filePath(key);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The error text, or a marker when the add unexpectedly succeeded.
QString errorOf(const std::expected<MotionAction*, QString>& result)
{
    return result ? QStringLiteral("(added)") : result.error();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The demo character in a folder of its own, and files outside it whose names the model does not
// use yet.
class ModelFilesTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(home.isValid() && outside.isValid());
        const QString from = QStringLiteral(VIZA_DEMO_CHARACTER_DIR);
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString key = QDir(from).relativeFilePath(path);
            ASSERT_TRUE(writeFile(QDir(home.path()).filePath(key), contentOf(path)));
        }
        ASSERT_TRUE(writeFile(outside.filePath("Wink.exp3.json"), contentOf(demoFile("expressions/Smile.exp3.json"))));
        ASSERT_TRUE(writeFile(outside.filePath("Wave.motion3.json"), contentOf(demoFile("motions/Nod.motion3.json"))));
        scene = new Scene(core->sceneManager());
        auto added = scene->addModel(QUrl::fromLocalFile(QDir(home.path()).filePath("Nori.model3.json")));
        ASSERT_TRUE(added.has_value());
        model = *added;
        model->setupUi();
        homeDir = model->homeDir();
        ASSERT_FALSE(homeDir.isEmpty());
        if (!homeDir.endsWith('/'))
            homeDir += '/';
    }

    Framework::VizaSettings* live() { return model->vizaSettings(); }
    int actionsFor(const QString& path)
    {
        int n = 0;
        for (QObject* object : model->actionObjects()) {
            if (auto* e = qobject_cast<ExpressionAction*>(object); e && e->path() == path)
                ++n;
            if (auto* m = qobject_cast<MotionAction*>(object); m && m->path() == path)
                ++n;
        }
        return n;
    }

    QTemporaryDir home;
    QTemporaryDir outside;
    QString homeDir;
    Scene* scene = nullptr;
    Model* model = nullptr;
};

} // namespace

TEST_F(ModelFilesTest, AnOutsideExpressionIsCopiedInAndGetsItsEntryAndAction)
{
    QSignalSpy added(model, &Model::expressionAdded);
    QSignalSpy count(model, &Model::expressionCountChanged);
    const int before = model->expressionCount();
    const QString source = outside.filePath("Wink.exp3.json");
    ExpressionAction* action = model->addExpression(source);
    ASSERT_NE(action, nullptr);
    const QString copied = homeDir + "Wink.exp3.json";
    EXPECT_EQ(action->path(), copied);
    EXPECT_EQ(contentOf(copied), contentOf(source));
    EXPECT_EQ(model->expressionCount(), before + 1);
    EXPECT_EQ(action->expression()->name(), "Wink.exp3.json");
    EXPECT_TRUE(live()->hasExpressionProperty("Wink.exp3.json"));
    EXPECT_EQ(model->expressionName("Wink.exp3.json"), "Wink");
    EXPECT_TRUE(model->actionObjects().contains(action));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0][0].toString(), source);
    EXPECT_EQ(added[0][1].toString(), copied);
    EXPECT_EQ(count.size(), 1);

    // The same file again: the same action, and nothing is emitted.
    EXPECT_EQ(model->addExpression(source), action);
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(count.size(), 1);
    EXPECT_EQ(model->expressionCount(), before + 1);
}

TEST_F(ModelFilesTest, AnExpressionInASubfolderIsUsedWhereItLiesAndKeepsAStoredEntry)
{
    const QString inside = homeDir + "exp/smile.exp3.json";
    ASSERT_TRUE(writeFile(inside, contentOf(demoFile("expressions/Smile.exp3.json"))));
    // An entry the live settings kept for this key, say from before the file was deleted.
    live()->addExpressionProperty("exp/smile.exp3.json");
    live()->setExpressionName("exp/smile.exp3.json", "Kept");
    live()->setExpressionIsExclusiveGroup("exp/smile.exp3.json", true);

    ExpressionAction* action = model->addExpression(inside);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->path(), inside);
    EXPECT_EQ(action->expression()->name(), "exp/smile.exp3.json");
    EXPECT_FALSE(QFile::exists(homeDir + "smile.exp3.json"));
    EXPECT_EQ(model->expressionName("exp/smile.exp3.json"), "Kept");
    EXPECT_TRUE(action->expression()->exclusiveGroup());
}

TEST_F(ModelFilesTest, AMotionIsAlwaysCopiedIntoTheHomeFolderItself)
{
    QSignalSpy added(model, &Model::motionAdded);
    const QString inSubfolder = homeDir + "extra/Wave.motion3.json";
    ASSERT_TRUE(writeFile(inSubfolder, contentOf(demoFile("motions/Nod.motion3.json"))));
    const auto action = model->addMotion(inSubfolder);
    ASSERT_TRUE(action.has_value()) << action.error().toStdString();
    EXPECT_EQ((*action)->path(), homeDir + "Wave.motion3.json");
    EXPECT_EQ((*action)->motion()->name(), "Wave.motion3.json");
    EXPECT_TRUE(QFile::exists(inSubfolder));
    EXPECT_TRUE(live()->hasMotionProperty("Wave.motion3.json"));
    EXPECT_EQ(model->motionName("Wave.motion3.json"), "Wave");
    EXPECT_EQ(added.size(), 1);

    // The outside file of the same name and bytes names the existing motion: it is neither
    // copied, reloaded nor announced again.
    const auto again = model->addMotion(outside.filePath("Wave.motion3.json"));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *action);
    EXPECT_EQ(added.size(), 1);
}

TEST_F(ModelFilesTest, APathThatIsNoFileChangesNothing)
{
    QSignalSpy motions(model, &Model::motionCountChanged);
    QSignalSpy expressions(model, &Model::expressionCountChanged);
    const int motionCount = model->motionCount();
    const int expressionCount = model->expressionCount();
    const qsizetype actionCount = model->actionObjects().size();

    EXPECT_EQ(errorOf(model->addMotion(outside.filePath("missing.motion3.json"))), "Invalid motion file.");
    EXPECT_EQ(errorOf(model->addMotion(outside.path())), "Invalid motion file.");
    EXPECT_THROW(model->addExpression(outside.filePath("missing.exp3.json")), std::logic_error);
    EXPECT_THROW(model->addExpression(outside.path()), std::logic_error);

    EXPECT_EQ(model->motionCount(), motionCount);
    EXPECT_EQ(model->expressionCount(), expressionCount);
    EXPECT_EQ(model->actionObjects().size(), actionCount);
    EXPECT_TRUE(motions.isEmpty());
    EXPECT_TRUE(expressions.isEmpty());
}

// A copy that fails never costs the user the file that lay at the destination.
TEST_F(ModelFilesTest, AFailedCopyLeavesTheExistingFileIntact)
{
    const QByteArray original = "the user's own file";
    const QString existingMotion = homeDir + "Wave.motion3.json";
    const QString existingExpression = homeDir + "Wink.exp3.json";
    ASSERT_TRUE(writeFile(existingMotion, original));
    ASSERT_TRUE(writeFile(existingExpression, original));

    const QFile::Permissions writable = QFile::permissions(homeDir);
    ASSERT_TRUE(QFile::setPermissions(homeDir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // Permissions do not stop a privileged user; the read-failure case below still runs then.
    const bool readOnly = !writeFile(homeDir + "probe", "x");
    QFile::remove(homeDir + "probe");
    if (readOnly) {
        EXPECT_EQ(errorOf(model->addMotion(outside.filePath("Wave.motion3.json"))), "Failed to copy motion file.");
        EXPECT_THROW(model->addExpression(outside.filePath("Wink.exp3.json")), std::runtime_error);
        EXPECT_EQ(contentOf(existingMotion), original);
        EXPECT_EQ(contentOf(existingExpression), original);
    }
    QFile::setPermissions(homeDir, writable);

    // A source whose reading fails part-way: the kernel's memory file of this process refuses
    // a read at offset 0.
    const QString memFile = QStringLiteral("/proc/self/mem");
    if (QFileInfo(memFile).isFile()) {
        ASSERT_TRUE(writeFile(homeDir + "mem", original));
        EXPECT_EQ(errorOf(model->addMotion(memFile)), "Failed to copy motion file.");
        EXPECT_THROW(model->addExpression(memFile), std::runtime_error);
        EXPECT_EQ(contentOf(homeDir + "mem"), original);
    }
    EXPECT_FALSE(live()->hasMotionProperty("Wave.motion3.json"));
    EXPECT_FALSE(live()->hasExpressionProperty("Wink.exp3.json"));
    EXPECT_FALSE(live()->hasMotionProperty("mem"));
    const QStringList left = QDir(homeDir).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left)
        EXPECT_FALSE(name.contains(".tmp") || name.startsWith(".")) << name.toStdString();
}

TEST_F(ModelFilesTest, RemovingDropsObjectEntryAndActionsButNotTheFile)
{
    ExpressionAction* expression = model->addExpression(outside.filePath("Wink.exp3.json"));
    const auto motion = model->addMotion(outside.filePath("Wave.motion3.json"));
    ASSERT_TRUE(expression && motion.has_value());
    QPointer<ExpressionAction> expressionAction = expression;
    QPointer<MotionAction> motionAction = *motion;
    const QString expressionPath = expression->path();
    const QString motionPath = (*motion)->path();
    QSignalSpy expressions(model, &Model::expressionCountChanged);
    QSignalSpy motions(model, &Model::motionCountChanged);

    EXPECT_TRUE(model->removeExpression(expressionPath));
    EXPECT_TRUE(model->removeMotion(motionPath));
    EXPECT_EQ(expressions.size(), 1);
    EXPECT_EQ(motions.size(), 1);
    EXPECT_EQ(model->findExpressionByPath(expressionPath), nullptr);
    EXPECT_EQ(model->findMotionByPath(motionPath), nullptr);
    EXPECT_FALSE(live()->hasExpressionProperty("Wink.exp3.json"));
    EXPECT_FALSE(live()->hasMotionProperty("Wave.motion3.json"));
    // No list keeps an action for the removed files, and the actions go with the event loop.
    EXPECT_EQ(actionsFor(expressionPath), 0);
    EXPECT_EQ(actionsFor(motionPath), 0);
    EXPECT_FALSE(model->expressionActions().contains(expressionAction.data()));
    EXPECT_FALSE(model->motionActions().contains(motionAction.data()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(expressionAction.isNull());
    EXPECT_TRUE(motionAction.isNull());
    EXPECT_TRUE(QFile::exists(expressionPath));
    EXPECT_TRUE(QFile::exists(motionPath));

    // Gone already: nothing more happens.
    EXPECT_FALSE(model->removeExpression(expressionPath));
    EXPECT_FALSE(model->removeMotion(motionPath));
    EXPECT_EQ(expressions.size(), 1);
    EXPECT_EQ(motions.size(), 1);
}

TEST_F(ModelFilesTest, AModelFileWithoutAnEntryCanBeRemoved)
{
    ASSERT_FALSE(model->expressions().isEmpty());
    Framework::Expression* first = model->expressions().first();
    const QString key = first->name();
    const QString path = first->path();
    if (live()->hasExpressionProperty(key))
        live()->removeExpressionProperty(key);
    const qsizetype properties = live()->document()->expressions.size();
    EXPECT_TRUE(model->removeExpression(path));
    EXPECT_EQ(live()->document()->expressions.size(), properties);
    EXPECT_EQ(actionsFor(path), 0);
}

// A path that reaches out of the home folder through ".." is not taken as lying inside it.
TEST_F(ModelFilesTest, AnExpressionPathLeavingTheHomeFolderIsCopiedIn)
{
    const QString escaping = homeDir + "../" + QFileInfo(outside.path()).fileName() + "/Wink.exp3.json";
    ASSERT_TRUE(QFileInfo(escaping).isFile());
    ExpressionAction* action = model->addExpression(escaping);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->path(), homeDir + "Wink.exp3.json");
    EXPECT_EQ(action->expression()->name(), "Wink.exp3.json");
}

// A different file under a name the folder already holds is copied beside it, never over it:
// neither the model's own files nor the user's other files are lost, and the add still works.
TEST_F(ModelFilesTest, ADifferentFileOfATakenNameIsCopiedUnderTheNextFreeName)
{
    const QByteArray otherMotion = contentOf(demoFile("motions/ShakeHead.motion3.json"));
    const QByteArray otherExpression = contentOf(demoFile("expressions/Angry.exp3.json"));
    const auto wave = model->addMotion(outside.filePath("Wave.motion3.json"));
    ExpressionAction* wink = model->addExpression(outside.filePath("Wink.exp3.json"));
    ASSERT_TRUE(wave.has_value() && wink);
    const QByteArray ownWave = contentOf(homeDir + "Wave.motion3.json");
    const QByteArray ownWink = contentOf(homeDir + "Wink.exp3.json");
    // "Wave (2)" is taken by a file of the user's that is no copy of this one.
    ASSERT_TRUE(writeFile(homeDir + "Wave (2).motion3.json", "the user's own"));

    QTemporaryDir elsewhere;
    ASSERT_TRUE(writeFile(elsewhere.filePath("Wave.motion3.json"), otherMotion));
    ASSERT_TRUE(writeFile(elsewhere.filePath("Wink.exp3.json"), otherExpression));
    QSignalSpy motions(model, &Model::motionCountChanged);
    const auto second = model->addMotion(elsewhere.filePath("Wave.motion3.json"));
    ASSERT_TRUE(second.has_value()) << second.error().toStdString();
    EXPECT_NE(*second, *wave);
    EXPECT_EQ((*second)->path(), homeDir + "Wave (3).motion3.json");
    EXPECT_EQ((*second)->motion()->name(), "Wave (3).motion3.json");
    EXPECT_EQ(model->motionName("Wave (3).motion3.json"), "Wave (3)");
    EXPECT_EQ(contentOf((*second)->path()), otherMotion);
    EXPECT_EQ(contentOf(homeDir + "Wave.motion3.json"), ownWave);
    EXPECT_EQ(contentOf(homeDir + "Wave (2).motion3.json"), "the user's own");
    EXPECT_EQ(motions.size(), 1);
    // The same file again finds its copy.
    EXPECT_EQ(model->addMotion(elsewhere.filePath("Wave.motion3.json")).value_or(nullptr), *second);
    EXPECT_EQ(motions.size(), 1);

    ExpressionAction* secondWink = model->addExpression(elsewhere.filePath("Wink.exp3.json"));
    ASSERT_NE(secondWink, nullptr);
    EXPECT_NE(secondWink, wink);
    EXPECT_EQ(secondWink->path(), homeDir + "Wink (2).exp3.json");
    EXPECT_EQ(contentOf(homeDir + "Wink.exp3.json"), ownWink);
    EXPECT_EQ(model->addExpression(elsewhere.filePath("Wink.exp3.json")), secondWink);

    // A name without the usual ending is numbered before its last dot.
    ASSERT_TRUE(writeFile(homeDir + "clip.json", "taken"));
    ASSERT_TRUE(writeFile(elsewhere.filePath("clip.json"), otherMotion));
    const auto clip = model->addMotion(elsewhere.filePath("clip.json"));
    ASSERT_TRUE(clip.has_value()) << clip.error().toStdString();
    EXPECT_EQ((*clip)->path(), homeDir + "clip (2).json");
    EXPECT_EQ(contentOf(homeDir + "clip.json"), "taken");
}

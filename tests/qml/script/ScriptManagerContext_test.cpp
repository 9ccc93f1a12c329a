// The script window's context and its four lists over a live core with the program's script
// manager: creating and downloading scripts into the group folders only, switching scripts,
// the console's batched rows, the templates, the groups' filtered lists and the approval of a
// model's scripts.
#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "framework/loading/Archive.h"
#include "framework/scene/SceneObject.h"
#include "online/account/UrlOpener.h"
#include "qml/script/ScriptLists.h"
#include "qml/script/ScriptManagerContext.h"
#include "qtex/Dialogs.h"
#include "script/ScriptContext.h"
#include "script/ScriptDownloadList.h"
#include "script/ScriptLogPool.h"
#include "script/ScriptManager.h"
#include "support/CaptureLog.h"
#include "support/CopyFolder.h"

namespace {

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using Framework::ScriptLogPool;
using Qml::ScriptDirInfoList;
using Qml::ScriptList;

class ScriptManagerContextTest : public FullCoreTest
{
protected:
    void SetUp() override
    {
        FullCoreTest::SetUp();
        ScriptLogPool::instance()->clear();
        QtEx::setMessageBoxPresenter([this](const QtEx::MessageBoxRequest& request) {
            boxes.append(request);
            return answer;
        });
        Oidc::setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return opens;
        });
        context = std::make_unique<Qml::ScriptManagerContext>(core->scriptManager());
        for (QAbstractItemModel* list : {context->templateList(), context->dirList(), context->logList(),
                                         static_cast<QAbstractItemModel*>(context->scriptList())})
            testers.emplace_back(std::make_unique<QAbstractItemModelTester>(
                list, QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    void TearDown() override
    {
        setScripting(core.get(), false);
        testers.clear();
        context.reset();
        Oidc::setUrlOpener({});
        QtEx::setMessageBoxPresenter({});
        FullCoreTest::TearDown();
    }

    ScriptList* scripts() const { return context->scriptList(); }
    QString appDir() const { return appScriptsDir(); }
    int rowOf(const QString& path) const
    {
        for (int row = 0; row < scripts()->rowCount(); ++row) {
            if (scripts()->index(row).data(ScriptList::scriptFile).toString() == path)
                return row;
        }
        return -1;
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const QtEx::MessageBoxRequest& box : boxes)
            texts.append(box.text);
        return texts;
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The demo character with one script, loaded from its folder into a new current scene.
    Model* modelWithScript(const QByteArray& code)
    {
        EXPECT_TRUE(modelFolder.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), modelFolder.path());
        QDir(modelFolder.path()).mkpath(QStringLiteral("scripts"));
        QFile script(QDir(modelFolder.path()).filePath(QStringLiteral("scripts/hello.js")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(code);
        script.close();
        QString json;
        for (const QString& name : QDir(modelFolder.path()).entryList({"*.model3.json"}))
            json = QDir(modelFolder.path()).filePath(name);
        auto* scene = new Scene(core->sceneManager());
        core->setCurrentSceneId(scene->id());
        auto added = scene->addModel(QUrl::fromLocalFile(json));
        EXPECT_TRUE(added.has_value());
        return added.value_or(nullptr);
    }

    std::unique_ptr<Qml::ScriptManagerContext> context;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    QList<QtEx::MessageBoxRequest> boxes;
    QList<QUrl> opened;
    bool opens = true;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QTemporaryDir modelFolder;
};

TEST_F(ScriptManagerContextTest, ExistsNeedsBothTexts)
{
    QFile(QDir(appDir()).filePath("here.js")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(context->exists(appDir(), "here.js"));
    EXPECT_FALSE(context->exists(appDir(), ""));
    EXPECT_FALSE(context->exists("", "here.js"));
    EXPECT_FALSE(context->exists(appDir(), "there.js"));
}

TEST_F(ScriptManagerContextTest, CreatingAnEmptyScriptMakesAnEmptyFileAndASwitchedOffRow)
{
    const int before = scripts()->rowCount();
    context->createScript(appDir(), "fresh.js", "");
    const QString path = QDir(appDir()).filePath("fresh.js");
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray());
    EXPECT_EQ(scripts()->rowCount(), before + 1);
    const int row = rowOf(path);
    ASSERT_GE(row, 0);
    EXPECT_FALSE(scripts()->index(row).data(ScriptList::scriptEnabled).toBool());
    EXPECT_EQ(scripts()->index(row).data(ScriptList::scriptName).toString(), "fresh.js");
    EXPECT_EQ(scripts()->index(row).data(ScriptList::scriptType).toInt(), 0);
    // The folder is shown to the user.
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(appDir()));
}

// Without a file manager that opens it, the folder's path is shown, ready to copy.
TEST_F(ScriptManagerContextTest, AFolderNothingOpensIsNamedInABox)
{
    const QString templates = QDir(appDir()).filePath("template");
    const struct
    {
        const char* what;
        std::function<void()> open;
        QString folder;
    } cases[] = {
        {"a script folder", [&] { context->openScriptDir(appDir()); }, appDir()},
        {"the template folder", [&] { context->openTemplateDir(); }, templates},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool works : {true, false}) {
            opens = works;
            boxes.clear();
            opened.clear();
            c.open();
            EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(c.folder)});
            if (works) {
                EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join('\n').toStdString();
                continue;
            }
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].text.endsWith("\n" + QDir::toNativeSeparators(c.folder))) << boxes[0].text.toStdString();
            EXPECT_TRUE(boxes[0].textSelectable);
        }
    }
}

TEST_F(ScriptManagerContextTest, CreateWritesOnlyNewFilesInListedFolders)
{
    const QString existing = QDir(appDir()).filePath("kept.js");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("original");
    }
    context->createScript(appDir(), "kept.js", "replaced");
    EXPECT_EQ(boxTexts(), QStringList{"File already exists!!" + existing});
    EXPECT_EQ(boxes.value(0).title, "Error");
    EXPECT_EQ(fileBytes(existing), "original");

    boxes.clear();
    context->createScript("", "x.js", "code");
    EXPECT_EQ(boxTexts(), QStringList{"Dir is empty!!"});

    // Folders the window does not list are refused without writing, however they are spelt.
    QTemporaryDir elsewhere;
    const QString sibling = appDir() + "-other";
    for (const QString& dir :
         {elsewhere.path(), sibling, appDir() + "/../" + QFileInfo(appDir()).fileName() + "-other"}) {
        context->createScript(dir, "evil.js", "code");
        EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath("evil.js"))) << dir.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(sibling));

    // A name with folders lands in the chosen folder itself.
    context->createScript(appDir(), "../escaped.js", "code");
    EXPECT_FALSE(QFileInfo::exists(QDir(appDir()).filePath("../escaped.js")));
    EXPECT_EQ(fileBytes(QDir(appDir()).filePath("escaped.js")), "code");
}

TEST_F(ScriptManagerContextTest, DownloadChecksTheDigestAndKeepsOnlyTheFileName)
{
    ScriptDownloadList* list = core->scriptManager()->downloadList();
    ASSERT_NE(list, nullptr);
    const QByteArray code = "function start() { viza.showMessage('hi') }\n";
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(code, QCryptographicHash::Sha256).toHex());
    const QString base64 = QString::fromLatin1(code.toBase64());
    list->clear();
    list->append({"good.js", base64, digest, {}, "app", "1"});
    list->append({"Shouting.js", base64, digest.toUpper(), {}, "app", "1"});
    list->append({"nested/deeper/official.js", base64, digest, {}, "any", "1"});
    list->append({"empty.js", "", digest, {}, "app", "1"});

    context->downloadScript(appDir(), 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(fileBytes(QDir(appDir()).filePath("good.js")), code);
    EXPECT_GE(rowOf(QDir(appDir()).filePath("good.js")), 0);

    struct Case
    {
        qsizetype index;
        QString box;
    };
    for (const Case& c : {Case{1, "The hash of the downloaded script does not match."},
                          Case{3, "Download path is empty!!"}, Case{99, "Download path is empty!!"},
                          Case{0, "File already exists!!" + QDir(appDir()).filePath("good.js")}}) {
        boxes.clear();
        context->downloadScript(appDir(), c.index);
        EXPECT_EQ(boxTexts(), QStringList{c.box}) << c.index;
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(appDir()).filePath("Shouting.js")));

    boxes.clear();
    context->downloadScript(appDir(), 2);
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(fileBytes(QDir(appDir()).filePath("official.js")), code);
    EXPECT_FALSE(QFileInfo::exists(QDir(appDir()).filePath("nested")));
}

TEST_F(ScriptManagerContextTest, SwitchingARowOnRunsItAndChangesOnlyThatRow)
{
    setScripting(core.get(), true);
    core->scriptManager()->start();
    context->createScript(appDir(), "other.js", "");
    context->createScript(appDir(), "traced.js",
                          "function onEnable() { console.log('traced onEnable') }\n"
                          "function start() { console.log('traced start') }\n");
    const QString path = QDir(appDir()).filePath("traced.js");
    const int row = rowOf(path);
    CaptureLog log;
    ASSERT_GE(row, 0);
    QSignalSpy changed(scripts(), &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(scripts()->setData(scripts()->index(row), true, ScriptList::scriptEnabled));
    EXPECT_FALSE(scripts()->setData(scripts()->index(row), true, ScriptList::scriptEnabled)) << "no change";
    EXPECT_FALSE(scripts()->setData(scripts()->index(row), "x", ScriptList::scriptName));

    EXPECT_TRUE(scripts()->index(row).data(ScriptList::scriptEnabled).toBool());
    ASSERT_FALSE(changed.isEmpty());
    for (const QList<QVariant>& signal : changed) {
        EXPECT_EQ(signal.at(0).toModelIndex().row(), row);
        EXPECT_EQ(signal.at(1).toModelIndex().row(), row);
    }
    EXPECT_EQ(log.count(QtDebugMsg, "traced onEnable"), 1);
    EXPECT_EQ(log.count(QtDebugMsg, "traced start"), 1);
    EXPECT_TRUE(core->scriptManager()->enabledScriptPaths().contains(path));
    EXPECT_FALSE(scripts()->index(rowOf(QDir(appDir()).filePath("other.js"))).data(ScriptList::scriptEnabled).toBool());
}

TEST_F(ScriptManagerContextTest, ConsoleRowsArriveInBatches)
{
    QAbstractItemModel* log = context->logList();
    ScriptLogPool* pool = ScriptLogPool::instance();
    QSignalSpy inserted(log, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(log, &QAbstractItemModel::modelReset);
    for (int i = 0; i < 500; ++i)
        pool->append({0, QString("line %1").arg(i), "/somewhere/burst.js", i + 1, true});
    EXPECT_EQ(log->rowCount(), 0) << "the rows wait for the next poll";
    ASSERT_TRUE(inserted.wait(1000));
    QTest::qWait(150);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 499);
    EXPECT_EQ(log->index(7, 0).data().toString(), "line 7");
    EXPECT_EQ(log->index(7, 0).data(Qml::ScriptLogList::location).toString(), "burst.js:8");
    EXPECT_TRUE(log->index(7, 0).data(Qml::ScriptLogList::consoleLog).toBool());
    EXPECT_EQ(log->roleNames().value(Qt::DisplayRole), "display");

    // Enough lines to drop the oldest block: one reset, no insertion.
    inserted.clear();
    for (int i = 0; i < 2 * ScriptLogPool::blockSize; ++i)
        pool->append({1, "flood", "flood.js", 1, false});
    ASSERT_TRUE(reset.wait(1000));
    QTest::qWait(150);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_EQ(log->rowCount(), pool->count());

    context->clearLog();
    EXPECT_EQ(log->rowCount(), 0) << "cleared at once";
}

TEST_F(ScriptManagerContextTest, TemplatesStartWithTheEmptyTemplate)
{
    QAbstractItemModel* templates = context->templateList();
    ASSERT_GE(templates->rowCount(), 6) << "the five templates after the empty one";
    EXPECT_EQ(templates->index(0, 0).data().toString(), QString::fromUtf8("空のテンプレート"));
    QStringList names;
    for (int row = 1; row < templates->rowCount(); ++row)
        names.append(templates->index(row, 0).data().toString());
    for (const char* name :
         {"hello.js", "event.js", "edit_morvex_parameter.js", "edit_tracking_parameter.js", "paint_parameter.js"})
        EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_FALSE(templates->index(1, 0).data(Qt::UserRole).isValid());
    // One role, so that a combo box's delegates get the name as their model data.
    EXPECT_EQ(templates->roleNames(), (QHash<int, QByteArray>{{Qt::DisplayRole, "display"}}));

    const QString hello = context->templateCode("hello.js");
    EXPECT_TRUE(hello.contains("Script Start")) << hello.toStdString();
    // Read once: a later edit of the file shows after a restart.
    QFile file(QDir(appDir()).filePath("template/hello.js"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("changed");
    file.close();
    EXPECT_EQ(context->templateCode("hello.js"), hello);
    EXPECT_EQ(context->templateCode("missing.js"), QString());
}

TEST_F(ScriptManagerContextTest, EachGroupListsTheScriptsOfItsFolderThroughOneProxy)
{
    context->createScript(appDir(), "app.js", "");
    Model* model = modelWithScript("function start() {}\n");
    ASSERT_NE(model, nullptr);
    QAbstractItemModel* dirs = context->dirList();
    ASSERT_EQ(dirs->rowCount(), 2) << "the application group and the model's";
    EXPECT_EQ(dirs->index(0, 0).data(ScriptDirInfoList::scriptGroupName).toString(), "Application");
    EXPECT_EQ(dirs->index(0, 0).data(ScriptDirInfoList::scriptTypeName).toString(), "ApplicationScript");
    EXPECT_EQ(dirs->index(1, 0).data(ScriptDirInfoList::scriptTypeName).toString(), "ModelScript");

    auto proxyOf = [&](int row) {
        return dirs->index(row, 0).data(ScriptDirInfoList::scriptListModel).value<QObject*>();
    };
    auto* app = qobject_cast<QSortFilterProxyModel*>(proxyOf(0));
    auto* own = qobject_cast<QSortFilterProxyModel*>(proxyOf(1));
    ASSERT_NE(app, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(proxyOf(1), own) << "the same proxy twice";
    EXPECT_EQ(proxyOf(0), app);
    ASSERT_EQ(own->rowCount(), 1);
    EXPECT_EQ(own->index(0, 0).data(ScriptList::scriptName).toString(), "hello.js");
    EXPECT_EQ(own->index(0, 0).data(ScriptList::scriptType).toInt(), 1);
    QStringList appNames;
    for (int row = 0; row < app->rowCount(); ++row)
        appNames.append(app->index(row, 0).data(ScriptList::scriptName).toString());
    EXPECT_EQ(appNames, QStringList{"app.js"});

    // A model's group folder is one the context writes into.
    const QString modelDir = dirs->index(1, 0).data(ScriptDirInfoList::scriptDir).toString();
    context->createScript(modelDir, "second.js", "");
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(own->rowCount(), 2);
}

TEST_F(ScriptManagerContextTest, AModelsScriptsRunOnlyOnceTheUserApprovedThem)
{
    setScripting(core.get(), true);
    Model* model = modelWithScript("function onEnable() { console.log('model script on') }\n");
    ASSERT_NE(model, nullptr);
    model->setScriptsApproved(false);
    QAbstractItemModel* dirs = context->dirList();
    ASSERT_EQ(dirs->rowCount(), 2);
    EXPECT_TRUE(dirs->index(0, 0).data(ScriptDirInfoList::scriptsApproved).toBool());
    EXPECT_FALSE(dirs->index(1, 0).data(ScriptDirInfoList::scriptsApproved).toBool());
    const QString path = QDir(modelFolder.path()).filePath("scripts/hello.js");
    auto row = [&] { return scripts()->index(rowOf(path)); };
    ASSERT_TRUE(row().isValid());

    CaptureLog log;
    answer = QMessageBox::No;
    EXPECT_FALSE(scripts()->setData(row(), true, ScriptList::scriptEnabled));
    EXPECT_EQ(log.count(QtDebugMsg, "model script on"), 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(boxes[0].text.contains(model->name())) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("hello.js")) << boxes[0].text.toStdString();
    EXPECT_FALSE(row().data(ScriptList::scriptEnabled).toBool());
    EXPECT_FALSE(model->areScriptsApproved());

    answer = QMessageBox::Yes;
    QSignalSpy approval(dirs, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(scripts()->setData(row(), true, ScriptList::scriptEnabled));
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(model->areScriptsApproved());
    EXPECT_TRUE(row().data(ScriptList::scriptEnabled).toBool());
    EXPECT_TRUE(dirs->index(1, 0).data(ScriptDirInfoList::scriptsApproved).toBool());
    EXPECT_FALSE(approval.isEmpty()) << "the group's notice goes";
    EXPECT_EQ(log.count(QtDebugMsg, "model script on"), 1);

    // A changed folder needs the approval again.
    EXPECT_TRUE(scripts()->setData(row(), false, ScriptList::scriptEnabled));
    QFile added(QDir(modelFolder.path()).filePath("scripts/added.js"));
    ASSERT_TRUE(added.open(QIODevice::WriteOnly));
    added.close();
    model->refreshScripts();
    ASSERT_FALSE(model->areScriptsApproved());
    answer = QMessageBox::No;
    EXPECT_FALSE(scripts()->setData(row(), true, ScriptList::scriptEnabled));
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[2].text.contains("added.js")) << boxes[2].text.toStdString();
    EXPECT_FALSE(row().data(ScriptList::scriptEnabled).toBool());
}

// A model read from a .zip has no folder of its own: its scripts are its archive's entries, and
// its group in the window lists them under the archive's path, so that the user can approve
// them there. The model file may lie at the archive's root or in a folder of it.
TEST_F(ScriptManagerContextTest, AnArchivedModelsScriptsAreItsGroupAndRunOnceApproved)
{
    setScripting(core.get(), true);
    context->createScript(appDir(), "app.js", "");
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    for (const QString& prefix : {QString(), QStringLiteral("Nori/")}) {
        SCOPED_TRACE(prefix.toStdString());
        const QString base = QDir(work.path()).filePath(prefix.isEmpty() ? "root" : "nested");
        const QString folder = QDir(base).filePath(prefix);
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), folder);
        QDir(folder).mkpath("scripts");
        QFile script(QDir(folder).filePath("scripts/hello.js"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("function onEnable() { console.log('archive script on') }\n");
        script.close();
        QStringList names;
        QDirIterator it(base, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            names.append(QDir(base).relativeFilePath(it.next()));
        const QString zipPath = base + ".zip";
        QFile zip(zipPath);
        ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
        zip.write(Framework::writeZip(names, base));
        zip.close();
        QDir(base).removeRecursively();

        auto* scene = new Scene(core->sceneManager());
        core->setCurrentSceneId(scene->id());
        auto added = scene->addModel(QUrl::fromLocalFile(zipPath));
        ASSERT_TRUE(added.has_value());
        Model* model = *added;
        QAbstractItemModel* dirs = context->dirList();
        const int group = dirs->rowCount() - 1;
        ASSERT_GE(group, 1) << "the archive's model has a group";
        EXPECT_EQ(dirs->index(group, 0).data(ScriptDirInfoList::scriptTypeName).toString(), "ModelScript");
        EXPECT_FALSE(dirs->index(group, 0).data(ScriptDirInfoList::scriptsApproved).toBool());
        auto proxyOf = [&](int row) {
            return qobject_cast<QSortFilterProxyModel*>(
                dirs->index(row, 0).data(ScriptDirInfoList::scriptListModel).value<QObject*>());
        };
        auto* own = proxyOf(group);
        ASSERT_NE(own, nullptr);
        ASSERT_EQ(own->rowCount(), 1);
        EXPECT_EQ(own->index(0, 0).data(ScriptList::scriptName).toString(), "hello.js");
        auto* app = proxyOf(0);
        ASSERT_NE(app, nullptr);
        ASSERT_EQ(app->rowCount(), 1) << "the archive's script is not the application's";
        EXPECT_EQ(app->index(0, 0).data(ScriptList::scriptName).toString(), "app.js");

        const QModelIndex row = own->mapToSource(own->index(0, 0));
        CaptureLog log;
        answer = QMessageBox::No;
        EXPECT_FALSE(scripts()->setData(row, true, ScriptList::scriptEnabled));
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes.last().text.contains(model->name())) << boxes.last().text.toStdString();
        EXPECT_TRUE(boxes.last().text.contains("hello.js")) << boxes.last().text.toStdString();
        EXPECT_EQ(log.count(QtDebugMsg, "archive script on"), 0);

        answer = QMessageBox::Yes;
        EXPECT_TRUE(scripts()->setData(row, true, ScriptList::scriptEnabled));
        EXPECT_TRUE(model->areScriptsApproved());
        EXPECT_TRUE(dirs->index(group, 0).data(ScriptDirInfoList::scriptsApproved).toBool());
        EXPECT_EQ(log.count(QtDebugMsg, "archive script on"), 1);
        EXPECT_TRUE(scripts()->setData(row, false, ScriptList::scriptEnabled));
        // Nothing was unpacked or made beside the archive for the group.
        EXPECT_FALSE(QFileInfo::exists(base)) << base.toStdString();
    }
}

TEST_F(ScriptManagerContextTest, RemoveDeletesOnlyListedScriptsAndTheApiPageComesFromTheSetting)
{
    context->createScript(appDir(), "gone.js", "");
    const QString path = QDir(appDir()).filePath("gone.js");
    const QString other = QDir(appDir()).filePath("template/hello.js");
    context->removeScript(other);
    EXPECT_TRUE(QFileInfo::exists(other));
    context->removeScript(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(rowOf(path), -1);

    opened.clear();
    core->settings()->setScriptApiReferenceUrl("http://127.0.0.1:9/script-api");
    EXPECT_TRUE(context->openApiReference());
    EXPECT_EQ(opened, QList<QUrl>{QUrl("http://127.0.0.1:9/script-api")});
}

} // namespace

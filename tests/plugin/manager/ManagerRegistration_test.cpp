// A plug-in registering models in the library: each goes into a folder of its own there, or is
// answered InvalidModelPath with nothing written.
#include <chrono>
#include <optional>

#include <QPointer>
#include <QStandardPaths>

#include "LiveScenes.h"
#include "core/settings/DataFolders.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/loading/ModelLoadProgress.h"
#include "framework/loading/ModelLoadRequest.h"
#include "core/settings/Settings.h"
#include "support/ModelRegistrationCases.h"

using namespace plugin_manager_test;
namespace cases = registration_cases;

namespace {

class RegistrationTest : public LiveScenesTest
{
protected:
    QJsonObject ask(Client& plugin, const QJsonObject& data)
    {
        return answer(plugin, request("RegisterModel", data));
    }
};

} // namespace

TEST_F(RegistrationTest, EachModelGoesIntoAFolderOfItsOwnOrIsAnsweredInvalidModelPath)
{
    auto plugin = served();
    const QString templateJson = demoModelJson();
    const QString moc = cases::fileReferences(cases::readAll(templateJson)).value("Moc").toString();
    ASSERT_FALSE(moc.isEmpty());
    const QString dataFolder =
        QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absoluteFilePath();
    QDir().mkpath(modelsDir());
    // The settings file is the store's to write, later: here it must stay as it is.
    core->settings()->save();
    core->settings()->setSaveDelay(std::chrono::hours(1));
    int index = 0;
    for (const cases::Case& c : cases::cases()) {
        SCOPED_TRACE(c.what);
        QStringList watched;
        const QString path = cases::prepare(c, index++, templateJson, folder.path(), modelsDir(), &watched);
        ASSERT_FALSE(path.isEmpty());
        const auto before = cases::digest(dataFolder);
        QMap<QString, QMap<QString, QByteArray>> watchedBefore;
        for (const QString& place : watched)
            watchedBefore.insert(place, cases::digest(place));

        const QJsonObject answered = ask(*plugin, {{"ModelPath", path}});

        const QString allowed = c.folder.isEmpty() ? QString() : "models/" + c.folder + "/";
        EXPECT_EQ(cases::changedOutside(before, cases::digest(dataFolder), allowed).join(", ").toStdString(), "");
        for (const QString& place : watched)
            EXPECT_TRUE(cases::digest(place) == watchedBefore.value(place)) << place.toStdString();
        if (c.folder.isEmpty()) {
            EXPECT_EQ(errorType(answered), "InvalidModelPath") << QJsonDocument(answered).toJson().toStdString();
            EXPECT_EQ(data(answered).value("ModelPath").toString(), path);
            continue;
        }
        ASSERT_EQ(answered.value("Type").toString(), "Response") << QJsonDocument(answered).toJson().toStdString();
        const QString expected = QDir(modelsDir()).filePath(c.folder + "/" + c.fileName);
        EXPECT_EQ(data(answered).value("ModelPath").toString(), expected);
        EXPECT_TRUE(QFileInfo(expected).isFile());
        EXPECT_EQ(cases::readAll(QDir(modelsDir()).filePath(c.folder + "/" + moc)),
                  cases::readAll(QDir(QFileInfo(templateJson).absolutePath()).filePath(moc)));
    }
}

// A plug-in registering another model whose model file has an installed model's name: both are
// in the library afterwards, the installed one's files byte for byte as they were, and the same
// model registered again goes into its own folder once more.
TEST_F(RegistrationTest, AnotherModelOfAnInstalledModelsNameLeavesTheInstalledOneAsItWas)
{
    auto plugin = served();
    const QString demo = QFileInfo(demoModelJson()).absolutePath();
    const QString name = QFileInfo(demoModelJson()).fileName();
    const QString installed = QDir(modelsDir()).filePath(QFileInfo(demoModelJson()).fileName().section('.', 0, 0));
    copyFolder(demo, installed);
    core->settings()->rescanModelList(ModelKind::Ordinary);
    const auto installedBefore = cases::digest(installed);
    const QString other = QDir(folder.path()).filePath("other");
    copyFolder(demo, other);
    const QString physics =
        QDir(other).filePath(cases::fileReferences(cases::readAll(demoModelJson())).value("Physics").toString());
    ASSERT_TRUE(QFileInfo(physics).isFile());
    ASSERT_TRUE(cases::writeAll(physics, cases::readAll(physics) + "\n"));
    const QString otherJson = QDir(other).filePath(name);

    const QJsonObject first = ask(*plugin, {{"ModelPath", otherJson}});
    ASSERT_EQ(first.value("Type").toString(), "Response") << QJsonDocument(first).toJson().toStdString();
    const QString registered = data(first).value("ModelPath").toString();
    EXPECT_EQ(registered, installed + " (1)/" + name);
    EXPECT_TRUE(cases::digest(installed) == installedBefore) << "the installed model was written into";
    EXPECT_EQ(cases::readAll(QFileInfo(registered).absolutePath() + "/" + QFileInfo(physics).fileName()),
              cases::readAll(physics));
    EXPECT_GE(core->settings()->modelIndex(QDir(installed).filePath(name), ModelKind::Ordinary), 0);
    EXPECT_GE(core->settings()->modelIndex(registered, ModelKind::Ordinary), 0);

    const QJsonObject again = ask(*plugin, {{"ModelPath", otherJson}});
    EXPECT_EQ(data(again).value("ModelPath").toString(), registered) << QJsonDocument(again).toJson().toStdString();
    EXPECT_FALSE(QFileInfo::exists(installed + " (2)"));
    EXPECT_TRUE(cases::digest(installed) == installedBefore) << "the installed model was written into";
}

// A model added to a scene loads while the window keeps running: each answer goes out when its
// load ends, to the request it belongs to.
TEST_F(RegistrationTest, ModelsAddedToASceneAreAnsweredWhenTheirLoadsEnd)
{
    auto plugin = served();
    const QString text = QDir(folder.path()).filePath("notes.txt");
    ASSERT_TRUE(cases::writeAll(text, "not a model"));
    const qsizetype before = plugin->frames.size();
    const qsizetype models = scene->models().size();
    const QString sceneId = QString::number(scene->id());
    plugin->send(request("AddModel", {{"SceneId", sceneId}, {"ModelPath", demoModelJson()}}, "good"));
    plugin->send(request("AddModel", {{"SceneId", sceneId}, {"ModelPath", text}}, "bad"));
    QMap<QString, QJsonObject> answers;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (qsizetype i = before; i < plugin->frames.size(); ++i) {
                const QJsonObject message = plugin->message(i);
                if (message.value("Type").toString() != "Event")
                    answers.insert(message.value("Id").toString(), message);
            }
            return answers.size() == 2;
        },
        60000));
    const QJsonObject good = answers.value("good");
    ASSERT_EQ(good.value("Type").toString(), "Response") << QJsonDocument(good).toJson().toStdString();
    const QJsonValue modelId = data(good).value("ModelId");
    const qulonglong id = modelId.isString() ? modelId.toString().toULongLong() : qulonglong(modelId.toDouble());
    EXPECT_NE(scene->findModel(ModelId(id)), nullptr);
    EXPECT_EQ(scene->models().size(), models + 1);
    EXPECT_EQ(errorType(answers.value("bad")), "InvalidModelPath");
}

// A plug-in waits for its answer: it comes also when the scene goes while the model loads (or,
// should the load have ended first, as the answer of a load that ended).
TEST_F(RegistrationTest, AModelWhoseSceneGoesWhileItLoadsIsStillAnswered)
{
    auto plugin = served();
    const qsizetype before = plugin->frames.size();
    plugin->send(request("AddModel", {{"SceneId", QString::number(empty->id())}, {"ModelPath", demoModelJson()}},
                         "gone"));
    // The request is taken in (its load started) before the scene goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->findChildren<Model*>().size() == 1; }, 30000));
    ASSERT_TRUE(core->removeScene(empty));
    QJsonObject answered;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (qsizetype i = before; i < plugin->frames.size(); ++i) {
                if (plugin->message(i).value("Id").toString() == "gone")
                    answered = plugin->message(i);
            }
            return !answered.isEmpty();
        },
        30000));
    if (answered.value("Type").toString() != "Response") {
        EXPECT_EQ(errorType(answered), "InvalidModelPath");
    }
}

namespace {

qulonglong idIn(const QJsonValue& value)
{
    return value.isString() ? value.toString().toULongLong() : qulonglong(value.toDouble());
}

// The answer with the request's Id, past events and other answers; empty after the limit.
QJsonObject answerTo(Client& plugin, qsizetype from, const QString& id)
{
    QJsonObject found;
    // A missing answer shows as the empty object the caller checks.
    (void)QTest::qWaitFor(
        [&] {
            for (qsizetype i = from; i < plugin.frames.size(); ++i) {
                const QJsonObject message = plugin.message(i);
                if (message.value("Type").toString() != "Event" && message.value("Id").toString() == id)
                    found = message;
            }
            return !found.isEmpty();
        },
        60000);
    return found;
}

} // namespace

// Adding and changing a model read its files on a load thread: the program goes on with its
// events while they load (a call queued as the load begins runs before the answer goes out,
// which a load on the GUI thread could not allow), the answer waits for the load, and the scene
// lists no model without its files meanwhile.
TEST_F(RegistrationTest, ModelsAreAddedAndChangedWhileTheProgramGoesOnAndAnsweredWhenLoaded)
{
    auto plugin = served();
    const QPointer<Model> original = model;
    const int originalOrder = model->drawOrder();
    struct Case
    {
        const char* what;
        QString method;
        QJsonObject data;
    };
    const QList<Case> cases{
        {"into a scene", "AddModel", {{"SceneId", QString::number(scene->id())}, {"ModelPath", demoModelJson()}}},
        {"into a scene of its own", "AddModel", {{"SceneId", "12345"}, {"ModelPath", demoModelJson()}}},
        {"in a model's place", "ChangeModel", {{"ModelId", QString::number(model->id())}, {"ModelPath", demoModelJson()}}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString requestId = QStringLiteral("load-%1").arg(index++);
        const qsizetype sceneModels = scene->models().size();
        const qsizetype scenes = core->scenes().size();
        bool began = false;
        bool turned = false;
        qsizetype listedWhileLoading = -1;
        qsizetype scenesWhileLoading = -1;
        std::optional<bool> turnedBeforeAnswer;
        QObject context;
        QObject::connect(core->modelLoadManager(), &Vexalo::Orvena::Framework::ModelLoadManager::loadingBegan, &context, [&] {
            began = true;
            QMetaObject::invokeMethod(
                &context,
                [&] {
                    turned = true;
                    listedWhileLoading = scene->models().size();
                    scenesWhileLoading = core->scenes().size();
                },
                Qt::QueuedConnection);
        });
        QObject::connect(manager->adapter(), &Vexalo::Orvena::PluginApi::Adapter::messageSent, &context,
                         [&](const QString&, const QString& text) {
                             if (QJsonDocument::fromJson(text.toUtf8()).object().value("Id").toString() == requestId)
                                 turnedBeforeAnswer = turned;
                         });
        const qsizetype from = plugin->frames.size();
        plugin->send(request(c.method, c.data, requestId));
        const QJsonObject answered = answerTo(*plugin, from, requestId);
        ASSERT_EQ(answered.value("Type").toString(), "Response") << QJsonDocument(answered).toJson().toStdString();
        EXPECT_TRUE(began);
        ASSERT_TRUE(turnedBeforeAnswer.has_value());
        EXPECT_TRUE(*turnedBeforeAnswer) << "the answer went out before the program handled another event";
        EXPECT_EQ(listedWhileLoading, sceneModels) << "a model without its files was listed";
        EXPECT_EQ(scenesWhileLoading, scenes) << "a scene without its model was listed";

        Model* loaded = core->model(ModelId(idIn(data(answered).value("ModelId"))));
        ASSERT_NE(loaded, nullptr);
        EXPECT_FALSE(loaded->drawables().isEmpty()) << "answered before the model had its files";
        if (c.method == "ChangeModel") {
            EXPECT_EQ(scene->models().size(), sceneModels);
            EXPECT_TRUE(!original || !scene->models().contains(original.data()));
            EXPECT_EQ(loaded->drawOrder(), originalOrder);
            EXPECT_EQ(loaded->scene(), scene);
        } else if (c.data.value("SceneId").toString() == "12345") {
            EXPECT_EQ(core->scenes().size(), scenes + 1);
            EXPECT_EQ(core->currentScene(), loaded->scene());
        } else {
            EXPECT_EQ(scene->models().size(), sceneModels + 1);
            EXPECT_EQ(loaded->scene(), scene);
        }
    }
}

// What fails while it loads is answered with the request's error once the load has ended, and
// leaves the scenes as they were.
TEST_F(RegistrationTest, ALoadThatFailsOrLosesItsTargetIsAnsweredWithTheError)
{
    auto plugin = served();
    const QString text = QDir(folder.path()).filePath("notes.txt");
    ASSERT_TRUE(cases::writeAll(text, "not a model"));
    const qsizetype scenes = core->scenes().size();
    const qsizetype sceneModels = scene->models().size();

    struct Case
    {
        const char* what;
        QString method;
        QJsonObject data;
        QString error;
        QString key;
    };
    const QList<Case> table{
        {"a scene of its own from a file that is no model", "AddModel",
         {{"SceneId", "12345"}, {"ModelPath", text}}, "InvalidModelPath", "ModelPath"},
        {"a model changed for a file that is no model", "ChangeModel",
         {{"ModelId", QString::number(model->id())}, {"ModelPath", text}}, "InvalidModelPath", "ModelPath"},
    };
    int index = 0;
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        const QString requestId = QStringLiteral("failing-%1").arg(index++);
        const qsizetype from = plugin->frames.size();
        plugin->send(request(c.method, c.data, requestId));
        const QJsonObject answered = answerTo(*plugin, from, requestId);
        EXPECT_EQ(errorType(answered), c.error) << QJsonDocument(answered).toJson().toStdString();
        EXPECT_EQ(data(answered).value(c.key).toString(), c.data.value(c.key).toString());
        // A scene made for the load goes with it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return core->scenes().size() == scenes; }, 10000));
        EXPECT_EQ(scene->models().size(), sceneModels);
        EXPECT_TRUE(scene->models().contains(model));
    }

    // The model to change is removed while its replacement loads (by a call queued as the load
    // begins, so before the load can end): nothing takes its place.
    // A load that ends before the removal runs must not have taken the model away under it.
    std::optional<bool> removed;
    QObject context;
    const QPointer<Model> target = model;
    QObject::connect(core->modelLoadManager(), &Vexalo::Orvena::Framework::ModelLoadManager::loadingBegan, &context, [&] {
        QMetaObject::invokeMethod(
            &context, [&] { removed = target && scene->removeModel(target.data()); }, Qt::QueuedConnection);
    });
    const QString targetId = QString::number(model->id());
    const qsizetype from = plugin->frames.size();
    plugin->send(request("ChangeModel", {{"ModelId", targetId}, {"ModelPath", demoModelJson()}}, "target-gone"));
    const QJsonObject answered = answerTo(*plugin, from, "target-gone");
    ASSERT_EQ(removed, std::optional<bool>(true));
    EXPECT_EQ(errorType(answered), "InvalidModelId") << QJsonDocument(answered).toJson().toStdString();
    EXPECT_EQ(QString::number(idIn(data(answered).value("ModelId"))), targetId);
    EXPECT_EQ(scene->models().size(), sceneModels - 1);
}

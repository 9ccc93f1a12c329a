// A plug-in registering models in the library: each goes into a folder of its own there, or is
// answered InvalidModelPath with nothing written.
#include <chrono>

#include <QStandardPaths>

#include "LiveScenes.h"
#include "core/settings/DataFolders.h"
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
    if (answered.value("Type").toString() != "Response")
        EXPECT_EQ(errorType(answered), "InvalidModelPath");
}

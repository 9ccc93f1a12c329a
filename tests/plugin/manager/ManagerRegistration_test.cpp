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
    const QString dataFolder = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absoluteFilePath();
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


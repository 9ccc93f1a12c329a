// Registering a model copies it into a folder of its own in the library and nowhere else: names
// that are no folder, links, files outside the model's folder and names other content holds.
#include <chrono>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/settings/ContentRegistration.h"
#include "core/settings/DataFolders.h"
#include "core/settings/Settings.h"
#include "support/ModelRegistrationCases.h"

using namespace Vexalo::Orvena::Viza;
namespace cases = registration_cases;

namespace {

QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

class ModelRegistrationTest : public CoreTest
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir(appData()).removeRecursively();
        CoreTest::SetUp();
        settings()->setSingleFrameRender([](const QString&, int, const QSize&, const QSize& canvas) {
            QImage icon(canvas, QImage::Format_RGBA8888_Premultiplied);
            icon.fill(Qt::green);
            return icon;
        });
        // A model in the library, beside the settings file the store keeps in the data folder.
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), modelsDir() + "/Nori");
    }

    Settings* settings() const { return core->settings(); }

    QTemporaryDir sources;
};

} // namespace

TEST_F(ModelRegistrationTest, EachModelGoesIntoAFolderOfItsOwnOrIsRefusedWritingNothing)
{
    const QString templateJson = QStringLiteral(VIZA_DEMO_CHARACTER_DIR) + "/Nori.model3.json";
    const QString data = QFileInfo(appData()).absoluteFilePath();
    // The settings file is the store's to write, later: here it must stay as it is.
    core->settings()->save();
    core->settings()->setSaveDelay(std::chrono::hours(1));
    int index = 0;
    for (const cases::Case& c : cases::cases()) {
        SCOPED_TRACE(c.what);
        QStringList watched;
        const QString path = cases::prepare(c, index++, templateJson, sources.path(), modelsDir(), &watched);
        ASSERT_FALSE(path.isEmpty());
        const auto before = cases::digest(data);
        QMap<QString, QMap<QString, QByteArray>> watchedBefore;
        for (const QString& folder : watched)
            watchedBefore.insert(folder, cases::digest(folder));
        const bool existedBefore = !c.folder.isEmpty() && QFileInfo::exists(modelsDir() + "/" + c.folder);

        QString registered;
        bool refused = false;
        try {
            registered = settings()->registerModel(path, QString(), false, ModelKind::Ordinary);
        } catch (const std::exception&) {
            refused = true;
        }

        const auto after = cases::digest(data);
        const QString allowed = c.folder.isEmpty() ? QString() : "models/" + c.folder + "/";
        EXPECT_EQ(cases::changedOutside(before, after, allowed).join(", ").toStdString(), "");
        for (const QString& folder : watched)
            EXPECT_TRUE(cases::digest(folder) == watchedBefore.value(folder)) << folder.toStdString();
        if (c.folder.isEmpty()) {
            EXPECT_TRUE(refused) << registered.toStdString();
            continue;
        }
        ASSERT_FALSE(refused);
        EXPECT_EQ(existedBefore, c.trap == cases::Trap::RegisteredBefore);
        const QString expected = QDir(modelsDir()).filePath(c.folder + "/" + c.fileName);
        EXPECT_EQ(registered, expected);
        EXPECT_TRUE(QFileInfo(expected).isFile());
        EXPECT_EQ(cases::readAll(QDir(modelsDir()).filePath(c.folder + "/Nori.moc3")),
                  cases::readAll(QStringLiteral(VIZA_DEMO_CHARACTER_DIR) + "/Nori.moc3"));
        EXPECT_GE(settings()->modelIndex(expected, ModelKind::Ordinary), 0);
    }
}

TEST_F(ModelRegistrationTest, TheSameModelUpdatesItsFolderAndAnotherOfItsNameTakesTheNext)
{
    const QString source = QStringLiteral(VIZA_DEMO_CHARACTER_DIR) + "/Nori.model3.json";
    // The library's Nori is this model: registering it again updates it in place.
    EXPECT_EQ(settings()->registerModel(source, QString(), false, ModelKind::Ordinary),
              modelsDir() + "/Nori/Nori.model3.json");
    // A folder given by name that holds something else is not entered either.
    cases::writeAll(modelsDir() + "/Shelf/notes.txt", "mine");
    EXPECT_EQ(settings()->registerModel(source, "Shelf", false, ModelKind::Ordinary),
              modelsDir() + "/Shelf (1)/Nori.model3.json");
    EXPECT_EQ(cases::readAll(modelsDir() + "/Shelf/notes.txt"), "mine");
    EXPECT_EQ(QDir(modelsDir() + "/Shelf").entryList(QDir::Files), QStringList{"notes.txt"});
    // Once the model left it, that folder is another's too; a plain file of the name is taken.
    cases::writeAll(modelsDir() + "/Shelf (2)", "a file");
    QFile::remove(modelsDir() + "/Shelf (1)/Nori.model3.json");
    EXPECT_EQ(settings()->registerModel(source, "Shelf", false, ModelKind::Ordinary),
              modelsDir() + "/Shelf (3)/Nori.model3.json");
}

// Another model whose model file has the installed one's name (here its physics differ) is no
// reason to write into the installed one: it gets a folder of its own, and each model is then
// updated in its own folder, from where it was registered or by the same files.
TEST_F(ModelRegistrationTest, AnotherModelOfAnInstalledModelsNameGetsItsOwnFolderAndEachIsUpdatedInItsOwn)
{
    const QString installed = modelsDir() + "/Nori";
    const auto installedBefore = cases::digest(installed);
    const QString other = sources.filePath("other");
    copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), other);
    const QString physics = other + "/Nori.physics3.json";
    ASSERT_TRUE(cases::writeAll(physics, cases::readAll(physics).replace("\"Version\"", "\"Version\" ")));
    const QString otherJson = other + "/Nori.model3.json";
    EXPECT_FALSE(modelRegistrationTarget(modelsDir(), "Nori", otherJson).updates);

    const QString registered = settings()->registerModel(otherJson, QString(), false, ModelKind::Ordinary);
    EXPECT_EQ(registered, modelsDir() + "/Nori (1)/Nori.model3.json");
    EXPECT_TRUE(cases::digest(installed) == installedBefore) << "the installed model was written into";
    EXPECT_EQ(cases::readAll(modelsDir() + "/Nori (1)/Nori.physics3.json"), cases::readAll(physics));
    EXPECT_GE(settings()->modelIndex(installed + "/Nori.model3.json", ModelKind::Ordinary), 0);
    EXPECT_GE(settings()->modelIndex(registered, ModelKind::Ordinary), 0);

    // Registered again, as it is and after its editor wrote a new moc: its own folder each time.
    EXPECT_EQ(settings()->registerModel(otherJson, QString(), false, ModelKind::Ordinary), registered);
    ASSERT_TRUE(cases::writeAll(other + "/Nori.moc3", cases::readAll(other + "/Nori.moc3") + "edited"));
    EXPECT_TRUE(modelRegistrationTarget(modelsDir(), "Nori", otherJson).updates);
    EXPECT_EQ(settings()->registerModel(otherJson, QString(), false, ModelKind::Ordinary), registered);
    EXPECT_EQ(cases::readAll(modelsDir() + "/Nori (1)/Nori.moc3"), cases::readAll(other + "/Nori.moc3"));
    // The same files from another folder are the same model too.
    const QString copy = sources.filePath("copy");
    copyFolder(other, copy);
    EXPECT_EQ(settings()->registerModel(copy + "/Nori.model3.json", QString(), false, ModelKind::Ordinary), registered);
    EXPECT_FALSE(QFileInfo::exists(modelsDir() + "/Nori (2)"));
    EXPECT_TRUE(cases::digest(installed) == installedBefore) << "the installed model was written into";

    // The installed model itself, from the files it came from, is still updated where it is.
    EXPECT_EQ(settings()->registerModel(QStringLiteral(VIZA_DEMO_CHARACTER_DIR) + "/Nori.model3.json", QString(), false,
                                        ModelKind::Ordinary),
              installed + "/Nori.model3.json");
    EXPECT_EQ(QDir(modelsDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"Nori", "Nori (1)"}));
}

TEST(ModelFolderName, OnlyNamesThatStayOneVisibleFolderPass)
{
    struct Row
    {
        QString name;
        bool passes;
    };
    const Row rows[] = {
        {"Nori", true},
        {QStringLiteral("ノリ"), true},
        {"my.model", true},
        {"Mixed Case", true},
        {"", false},
        {".", false},
        {"..", false},
        {"...", false},
        {" .. ", false},
        {".hidden", false},
        {"trail.", false},
        {" lead", false},
        {"trail ", false},
        {"a/b", false},
        {"a\\b", false},
        {"tab\there", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(isModelFolderName(row.name), row.passes) << row.name.toStdString();
}

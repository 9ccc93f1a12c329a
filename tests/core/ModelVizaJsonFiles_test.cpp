// What is on disk after a live model loads and saves its viza.json: the user's file is never
// replaced by defaults, a file this program cannot read back is kept once as a backup, a model
// from an archive keeps the settings it came with, and a failing disk is reported as a failure.
#include <cerrno>
#include <stdexcept>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "framework/files/DurableFile.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "framework/model/Parameter.h"
#include "framework/model/Physics.h"
#include "framework/vizasettings/DefaultConnections.h"
#include "framework/vizasettings/LegacyDocumentWriter.h"
#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaSettings.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// One connection, Pitch to ParamAngleX, as this program writes it.
QByteArray pitchDocument()
{
    Framework::VizaSettingsDocument document;
    document.parameterSettings = Framework::ParameterSettings{};
    document.parameterSettings->add(
        Framework::defaultTrackingConnection(QStringLiteral("Pitch"), QStringLiteral("ParamAngleX")));
    return Framework::writeVizaJson(document);
}

QByteArray singlePointCurve()
{
    return R"({"major": 3, "minor": 0, "parameter": {"trackingConnections": [{"sourceId": "Pitch",
        "controlId": "ParamAngleX", "weight": 1, "scale": 1,
        "curve": {"keyframes": [{"anchor": {"x": 0.5, "y": 0.5}, "type": 1}]}}]}})";
}

// An old node-graph document whose one graph has no source: it converts to an automation
// connection without a cycle, which the live settings refuse.
QByteArray sourcelessGraph()
{
    VizaSettingsTest::LegacyDocumentWriter w;
    return w.document(2, {w.graph({w.node("ResultNode", "\"key\": \"ParamAngleX\"")})});
}

QByteArray newerMajor()
{
    QByteArray text = pitchDocument();
    text.replace("\"major\": 3", "\"major\": 4");
    text.replace("{\n", "{\n    \"future\": {\"kept\": [1, 2, 3]},\n");
    return text;
}

struct Fixture
{
    const char* name;
    QByteArray bytes;
    bool usable; // the live settings take it
};

const std::vector<Fixture>& fixtures()
{
    static const std::vector<Fixture> all = {
        {"valid 3.0", pitchDocument(), true},
        {"single-point curve", singlePointCurve(), false},
        {"old graph without a source", sourcelessGraph(), false},
        {"truncated", pitchDocument().left(pitchDocument().size() / 2), false},
        {"newer major with unknown members", newerMajor(), true},
        {"not text", QByteArray("\0\xff\xfe garbage", 12), false},
    };
    return all;
}

class ModelVizaJsonFilesTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(root.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home());
        for (const QString& f : QDir(home()).entryList({QStringLiteral("*.viza.json")}, QDir::Files))
            QFile::remove(QDir(home()).filePath(f));
        // Nothing may land in the folder the program runs in.
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir().mkpath(working()));
        ASSERT_TRUE(QDir::setCurrent(working()));
        scene = new Scene(core->sceneManager());
    }
    void TearDown() override
    {
        QDir::setCurrent(previousFolder);
        CoreTest::TearDown();
    }

    QString home() const { return root.filePath(QStringLiteral("model")); }
    QString working() const { return root.filePath(QStringLiteral("working")); }
    QString vizaJson() const { return QDir(home()).filePath(QStringLiteral("Nori.viza.json")); }
    QStringList filesIn(const QString& folder, const QString& pattern = QStringLiteral("*")) const
    {
        return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
    }

    Model* add(const QUrl& url)
    {
        auto added = scene->addModel(url);
        EXPECT_TRUE(added.has_value());
        return added.value_or(nullptr);
    }
    Model* addFolder() { return add(QUrl::fromLocalFile(QDir(home()).filePath(QStringLiteral("Nori.model3.json")))); }
    void remove(Model* model) { static_cast<Framework::Scene*>(scene)->removeModel(model); }

    // A change the user makes, so that a save has something of its own to write.
    static void edit(Model* model, const QString& text = QStringLiteral("my own"))
    {
        model->vizaSettings()->setModelDescription(text);
    }
    static bool holdsEdit(const QByteArray& text, const QString& expected = QStringLiteral("my own"))
    {
        return Framework::convertVizaJson(text).model.description == expected;
    }
    static bool holdsPitch(const Model* model)
    {
        const auto pitch = model->vizaSettings()->connectionFor(QStringLiteral("ParamAngleX"));
        return pitch && pitch->sourceId == QStringLiteral("Pitch");
    }

    QTemporaryDir root;
    QString previousFolder;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(ModelVizaJsonFilesTest, LoadEditSave)
{
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(writeAll(vizaJson(), f.bytes));
        Model* model = addFolder();
        ASSERT_NE(model, nullptr);
        // Loading writes nothing, whatever the file holds.
        EXPECT_EQ(readAll(vizaJson()), f.bytes);
        EXPECT_EQ(model->vizaSettings()->filePath().isEmpty(), !f.usable);
        EXPECT_EQ(holdsPitch(model), f.usable);

        edit(model);
        model->saveVizaJson();
        EXPECT_TRUE(holdsEdit(readAll(vizaJson())));
        EXPECT_EQ(holdsPitch(model), f.usable);
        const bool keptOnce = !f.usable || f.name == std::string("newer major with unknown members");
        if (keptOnce) {
            EXPECT_EQ(filesIn(home(), QStringLiteral("Nori.viza.json*")),
                      (QStringList{QStringLiteral("Nori.viza.json"), QStringLiteral("Nori.viza.json.bak")}));
            EXPECT_EQ(readAll(vizaJson() + QStringLiteral(".bak")), f.bytes);
        } else {
            EXPECT_EQ(filesIn(home(), QStringLiteral("Nori.viza.json*")), QStringList{QStringLiteral("Nori.viza.json")});
        }
        EXPECT_FALSE(model->isVizaJsonEdited());
        EXPECT_TRUE(filesIn(working()).isEmpty());
        remove(model);
        for (const QString& f : filesIn(home(), QStringLiteral("Nori.viza.json*")))
            QFile::remove(QDir(home()).filePath(f));
    }
}

// The second save of a run writes over this program's own file: no second backup, and no
// failure however close together the saves come.
TEST_F(ModelVizaJsonFilesTest, TwoSavesWithinOneSecond)
{
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(writeAll(vizaJson(), f.bytes));
        Model* model = addFolder();
        ASSERT_NE(model, nullptr);
        edit(model, QStringLiteral("first"));
        EXPECT_NO_THROW(model->saveVizaJson());
        edit(model, QStringLiteral("second"));
        EXPECT_NO_THROW(model->saveVizaJson());
        EXPECT_TRUE(holdsEdit(readAll(vizaJson()), QStringLiteral("second")));
        const QStringList backups = filesIn(home(), QStringLiteral("Nori.viza.json.*"));
        EXPECT_LE(backups.size(), 1);
        if (!backups.isEmpty()) {
            EXPECT_EQ(readAll(QDir(home()).filePath(backups.first())), f.bytes);
        }
        remove(model);
        for (const QString& name : filesIn(home(), QStringLiteral("Nori.viza.json*")))
            QFile::remove(QDir(home()).filePath(name));
    }
}

// A chosen file that fails to load changes nothing: the next save goes where it went before and
// the chosen file stays as it was. One that loads becomes the target.
TEST_F(ModelVizaJsonFilesTest, ChosenFileThenSave)
{
    Model* model = addFolder();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(QFile::exists(vizaJson())) << "the first viza.json of a folder without one";
    Framework::Physics* physics = model->physics();
    ASSERT_NE(physics, nullptr);
    QList<float> weights = physics->outputWeights();
    ASSERT_FALSE(weights.isEmpty());
    weights.first() = 0.25f;
    ASSERT_TRUE(physics->setOutputWeights(weights));
    const QString chosen = root.filePath(QStringLiteral("chosen/Other.viza.json"));
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(writeAll(chosen, f.bytes));
        const QString before = model->vizaSettings()->filePath();
        if (f.usable) {
            model->loadVizaJson(QUrl::fromLocalFile(chosen));
            EXPECT_EQ(model->vizaSettings()->filePath(), chosen);
            EXPECT_TRUE(holdsPitch(model));
        } else {
            EXPECT_THROW(model->loadVizaJson(QUrl::fromLocalFile(chosen)), std::runtime_error);
            EXPECT_EQ(model->vizaSettings()->filePath(), before);
            EXPECT_EQ(physics->outputWeights(), weights) << "the physics weights are not reset either";
        }
        edit(model);
        model->saveVizaJson();
        const QString target = before.isEmpty() ? vizaJson() : before;
        if (f.usable) {
            EXPECT_TRUE(holdsEdit(readAll(chosen)));
        } else {
            EXPECT_EQ(readAll(chosen), f.bytes);
            EXPECT_TRUE(holdsEdit(readAll(target)));
        }
        EXPECT_TRUE(filesIn(working()).isEmpty());
        // Start each case from the folder's own file again.
        model->loadVizaJson(QUrl::fromLocalFile(vizaJson()));
        weights = physics->outputWeights();
        weights.first() = 0.25f;
        ASSERT_TRUE(physics->setOutputWeights(weights));
        for (const QString& name : filesIn(QFileInfo(chosen).absolutePath()))
            QFile::remove(QDir(QFileInfo(chosen).absolutePath()).filePath(name));
    }
}

// A model opened from an archive keeps the settings the archive holds and reads unedited; a save
// without a target has no folder to go to and says so, writing nothing anywhere.
TEST_F(ModelVizaJsonFilesTest, ArchiveModelThenSave)
{
    std::vector<ArchiveFixtures::RawEntry> model;
    QDirIterator it(home(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        model.emplace_back(QDir(home()).relativeFilePath(path).toStdString(), readAll(path).toStdString());
    }
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        std::vector<ArchiveFixtures::RawEntry> entries = model;
        entries.emplace_back("Nori.viza.json", f.bytes.toStdString());
        const QString zip = root.filePath(QStringLiteral("Nori.zip"));
        const QByteArray archive = ArchiveFixtures::makeArchive(entries);
        ASSERT_TRUE(writeAll(zip, archive));
        const QStringList folderBefore = filesIn(root.path());

        Model* loaded = add(QUrl::fromLocalFile(zip));
        ASSERT_NE(loaded, nullptr);
        const Framework::VizaSettingsDocument* document = loaded->vizaSettings()->document();
        ASSERT_TRUE(document && document->parameterSettings);
        if (f.usable) {
            EXPECT_EQ(document->parameterSettings->trackingConnections.size(), 1);
            EXPECT_TRUE(document->parameterSettings->automationConnections.isEmpty());
            EXPECT_TRUE(document->parameterSettings->timeConnections.isEmpty());
            EXPECT_TRUE(holdsPitch(loaded));
            EXPECT_FALSE(loaded->isVizaJsonEdited());
        } else {
            Framework::ParameterSettings defaults;
            Framework::buildDefaultConnections(defaults, *loaded);
            EXPECT_EQ(*document->parameterSettings, defaults);
        }

        try {
            loaded->saveVizaJson();
            ADD_FAILURE() << "a save without a folder";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "No folder to save viza.json in!! Save it to a chosen file.");
        }
        EXPECT_TRUE(filesIn(working()).isEmpty());
        EXPECT_EQ(filesIn(root.path()), folderBefore);
        EXPECT_EQ(readAll(zip), archive);
        // A chosen file still takes the settings.
        const QString chosen = root.filePath(QStringLiteral("chosen.viza.json"));
        loaded->saveVizaJson(QUrl::fromLocalFile(chosen));
        EXPECT_EQ(Framework::convertVizaJson(readAll(chosen)).parameterSettings, document->parameterSettings);
        QFile::remove(chosen);
        remove(loaded);
    }
}

namespace {
int failingSync(int)
{
    errno = EIO;
    return -1;
}
} // namespace

// A disk that fails to store the new file: the save fails, the earlier file stays and the
// settings still read as edited.
TEST_F(ModelVizaJsonFilesTest, AFailingDiskSyncIsAFailedSave)
{
    ASSERT_TRUE(writeAll(vizaJson(), pitchDocument()));
    Model* model = addFolder();
    ASSERT_NE(model, nullptr);
    edit(model);
    const Framework::DurableFileCalls system = Framework::systemDurableFileCalls();
    for (const Framework::DurableFileCalls& failing :
         {Framework::DurableFileCalls{system.write, &failingSync, system.fsync, system.rename},
          Framework::DurableFileCalls{system.write, system.fdatasync, system.fsync,
                                      [](const char*, const char*) { errno = EIO; return -1; }},
          Framework::DurableFileCalls{[](int, const void*, std::size_t) -> ssize_t { errno = ENOSPC; return -1; },
                                      system.fdatasync, system.fsync, system.rename}}) {
        const Framework::DurableFileCalls previous = Framework::setDurableFileCalls(failing);
        EXPECT_THROW(model->saveVizaJson(), std::runtime_error);
        Framework::setDurableFileCalls(previous);
        EXPECT_EQ(readAll(vizaJson()), pitchDocument());
        EXPECT_EQ(filesIn(home(), QStringLiteral("*viza.json*")), QStringList{QStringLiteral("Nori.viza.json")});
        EXPECT_TRUE(model->isVizaJsonEdited());
    }
    model->saveVizaJson();
    EXPECT_TRUE(holdsEdit(readAll(vizaJson())));
}

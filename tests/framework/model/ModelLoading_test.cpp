// Reading a model's files into a record (folder, .model3.json, archive file, archive bytes),
// its typed errors and optional-file failures, the progress it reports, and building a
// model from the record.
#include "framework/loading/ModelLoader.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "framework/loading/HomePrefix.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/loading/ModelLoadProgress.h"
#include "framework/loading/ModelLoadRequest.h"
#include "framework/model/Drawable.h"
#include "framework/model/Expression.h"
#include "framework/model/Icon.h"
#include "framework/model/Motion.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/model/Physics.h"
#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaSettings.h"
#include "sdk/framework/Model/MorvexModel.h"

namespace ModelTest {
namespace {

using Vexalo::Morvex::Framework::Ex::FileErrorInfo;
using Vexalo::Morvex::Framework::Ex::FileErrorType;
using Vexalo::Morvex::Framework::Ex::FileType;
using Vexalo::Morvex::Framework::Ex::formatLoadErrors;
using Fw::ModelLoadManager;
using Fw::ModelLoadProgress;
using Fw::ModelLoadRequest;

const QString kModelJson = QStringLiteral("Nori.model3.json");

// A copy of the demo character's folder that a test may change.
class DemoCopy
{
public:
    DemoCopy()
    {
        const auto contents = ArchiveFixtures::folderContents(demoFolder());
        for (auto it = contents.begin(); it != contents.end(); ++it)
            ArchiveFixtures::writeFile(path(it.key()), it.value());
    }
    QString folder() const { return dir.path(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const { ArchiveFixtures::writeFile(path(name), bytes); }
    void remove(const QString& name) const { QFile::remove(path(name)); }
    // Replaces a text in the .model3.json.
    void editModelJson(const QByteArray& from, const QByteArray& to) const
    {
        QByteArray text = ArchiveFixtures::readFile(path(kModelJson));
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        write(kModelJson, text.replace(from, to));
    }

private:
    QTemporaryDir dir;
};

// The folder's files as archive entries below the prefix.
QByteArray zipOf(const QString& folder, const std::string& prefix = {})
{
    std::vector<ArchiveFixtures::RawEntry> entries;
    const auto contents = ArchiveFixtures::folderContents(folder);
    for (auto it = contents.begin(); it != contents.end(); ++it)
        entries.emplace_back(prefix + it.key().toStdString(), it.value().toStdString());
    return ArchiveFixtures::makeArchive(entries);
}

// A live-settings file naming the model.
QByteArray vizaJson(const QString& name)
{
    Fw::VizaSettingsDocument document;
    document.model.name = name;
    return Fw::writeVizaJson(document);
}

FileErrorInfo onlyRecord(const Fw::ModelLoadManager::Result& result)
{
    EXPECT_FALSE(result.has_value());
    if (result.has_value() || result.error().errors.size() != 1) {
        ADD_FAILURE() << "not one record";
        return {};
    }
    return result.error().errors[0];
}

class ModelLoadingTest : public ModelFixture
{
protected:
    ModelLoadManager manager;
};

TEST(HomePrefix, EndsFoldersWithOneSeparator)
{
    EXPECT_EQ(Fw::homePrefix("."), "");
    EXPECT_EQ(Fw::homePrefix("C:"), "C:");
    EXPECT_EQ(Fw::homePrefix("a/"), "a/");
    EXPECT_EQ(Fw::homePrefix("a"), "a/");
    EXPECT_EQ(Fw::homePrefix("/m/x."), "/m/x.");
}

TEST(ModelLoadRequests, TheFilledFieldDecidesTheKind)
{
    ModelLoadRequest request;
    EXPECT_EQ(request.type(), ModelLoadRequest::Invalid);
    request.path = "/m";
    EXPECT_EQ(request.type(), ModelLoadRequest::Dir);
    request.zipPath = "/m/a.zip";
    EXPECT_EQ(request.type(), ModelLoadRequest::ZipPath);
    request.zipData = "x";
    EXPECT_EQ(request.type(), ModelLoadRequest::Zip);
    request.modelJsonPath = "a.model3.json";
    EXPECT_EQ(request.type(), ModelLoadRequest::ModelJsonPath);

    // The path form splits a model file into folder and name, and takes .ZIP as an archive.
    ModelLoadManager manager;
    QList<std::pair<QString, QString>> seen;
    QObject::connect(&manager, &ModelLoadManager::loadingBegan, [&](const ModelLoadRequest& r, ModelLoadProgress*) {
        seen.append({r.path + "|" + r.modelJsonPath, r.zipPath});
    });
    manager.load(QStringLiteral("C:/m/a.model3.json"), nullptr);
    manager.load(QStringLiteral("/m/B.ZIP"), nullptr);
    const auto empty = manager.load(QByteArray(), nullptr);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].first, "C:/m|a.model3.json");
    EXPECT_EQ(seen[1].second, "/m/B.ZIP");
    EXPECT_EQ(seen[2].first, "|");
    const FileErrorInfo record = onlyRecord(empty);
    EXPECT_EQ(record.error, FileErrorType::NotImpl);
    EXPECT_EQ(record.file, FileType::ModelJson);
    EXPECT_TRUE(record.path.empty());
}

TEST(ModelLoadProgressTest, ByteCountsAndFailures)
{
    ModelLoadProgress progress;
    EXPECT_EQ(progress.percentage(), 1.0f);
    QSignalSpy files(&progress, &ModelLoadProgress::fileLoaded);
    QSignalSpy values(&progress, &ModelLoadProgress::progressValueChanged);
    Fw::ModelFiles missing;
    missing.moc = "none.moc3";
    progress.setModelJsonSizes("/nowhere/", missing);
    EXPECT_EQ(progress.percentage(), 1.0f);
    QTemporaryDir folder;
    ArchiveFixtures::writeFile(folder.filePath("a.moc3"), "four");
    Fw::ModelFiles present;
    present.moc = "a.moc3";
    progress.setModelJsonSizes(folder.path() + "/", present);
    EXPECT_EQ(progress.totalBytes(), 4u);
    EXPECT_EQ(progress.percentage(), 0.0f);
    emit progress.modelJsonLoaded("/nowhere/a.model3.json", 0);
    EXPECT_EQ(progress.loadedBytes(), 0u);
    EXPECT_EQ(files.count(), 1);
    EXPECT_EQ(values.count(), 3);
    QSignalSpy failed(&progress, &ModelLoadProgress::optionFileLoadFailed);
    progress.addFailure("a.physics3.json", FileErrorType::FailedToOpen, FileType::Physics);
    ASSERT_EQ(progress.failures().size(), 1);
    EXPECT_EQ(progress.failures()[0], (FileErrorInfo{"a.physics3.json", FileErrorType::FailedToOpen, FileType::Physics, {}}));
    EXPECT_EQ(failed.count(), 1);
    // More read than expected: the fraction says so, the shown value stops at 1.
    emit progress.mocLoaded("a.moc3", 10);
    EXPECT_GT(progress.percentage(), 1.0f);
    EXPECT_EQ(values.last().at(0).toFloat(), 1.0f);
}

TEST_F(ModelLoadingTest, FolderModelFileArchiveFileAndArchiveBytesLoadTheSameModel)
{
    QTemporaryDir scratch;
    const QByteArray zip = zipOf(demoFolder(), "Nori/");
    const QString zipPath = scratch.filePath("Nori.zip");
    ASSERT_TRUE(ArchiveFixtures::writeFile(zipPath, zip));

    ModelLoadRequest folder;
    folder.path = demoFolder();
    const ModelLoadManager::Result results[] = {
        manager.load(folder, nullptr),
        manager.load(demoFolder() + "/" + kModelJson, nullptr),
        manager.load(zipPath, nullptr),
        manager.load(zip, nullptr),
    };
    std::vector<Fw::Model*> built;
    for (const auto& result : results) {
        ASSERT_TRUE(result.has_value()) << formatLoadErrors(result.error());
        built.push_back(build(*result));
        ASSERT_NE(built.back(), nullptr);
    }
    QStringList archived = results[2]->entries.keys();
    archived.removeOne(kModelJson); // a folder's model file is not one of its entries
    EXPECT_EQ(results[0]->entries.keys(), archived);
    const Fw::Model* reference = built[0];
    EXPECT_GT(reference->parameterCount(), 10);
    EXPECT_GT(reference->motionCount(), 0);
    EXPECT_GT(reference->expressionCount(), 0);
    EXPECT_NE(reference->physics(), nullptr);
    EXPECT_EQ(reference->name(), "Nori");
    for (const Fw::Model* model : built) {
        EXPECT_EQ(model->parameterCount(), reference->parameterCount());
        EXPECT_EQ(model->drawableCount(), reference->drawableCount());
        EXPECT_EQ(model->offscreenCount(), reference->offscreenCount());
        EXPECT_EQ(model->textureCount(), 1);
        EXPECT_EQ(model->textureImage(0), reference->textureImage(0));
        QStringList names, referenceNames;
        for (const Fw::Motion* motion : model->motions())
            names.append(motion->name());
        for (const Fw::Motion* motion : reference->motions())
            referenceNames.append(motion->name());
        EXPECT_EQ(names, referenceNames);
        EXPECT_EQ(model->expressionCount(), reference->expressionCount());
        EXPECT_EQ(model->physics()->outputParameterIds(), reference->physics()->outputParameterIds());
        EXPECT_NE(model->rizadeZiza(), nullptr);
        EXPECT_TRUE(model->isIdleMotionEnabled());
    }
    // An archive's model has no folder of its own.
    EXPECT_TRUE(built[3]->homeDir().isEmpty());
    EXPECT_EQ(built[1]->homeDir(), demoFolder() + "/");
}

TEST_F(ModelLoadingTest, TheDemoCharactersObjectTreeMatchesItsMoc)
{
    const auto files = manager.load(demoFolder() + "/" + kModelJson, nullptr);
    ASSERT_TRUE(files.has_value());
    Fw::Model* model = build(*files);
    ASSERT_NE(model, nullptr);
    auto* sdk = model->sdkModel();
    ASSERT_EQ(model->drawableCount(), sdk->GetDrawableCount());
    ASSERT_EQ(model->partCount(), sdk->GetPartCount());
    ASSERT_EQ(model->offscreenCount(), sdk->GetOffscreenCount());
    int masked = 0;
    for (const Fw::Drawable* drawable : model->drawables()) {
        const int i = drawable->index();
        EXPECT_EQ(drawable->id(), sdk->GetDrawableId(i)->GetChars());
        EXPECT_EQ(drawable->textureIndex(), sdk->GetDrawableTextureIndex(i));
        const int maskCount = sdk->GetDrawableMaskCounts()[i];
        ASSERT_EQ(drawable->masks().size(), maskCount);
        for (int m = 0; m < maskCount; ++m)
            EXPECT_EQ(drawable->masks()[m]->index(), sdk->GetDrawableMasks()[i][m]);
        masked += maskCount > 0;
        EXPECT_EQ(drawable->parentPart()->index(), sdk->GetDrawableParentPartIndex(i));
    }
    EXPECT_GT(masked, 0) << "the demo character has masked drawables";
    for (const Fw::Offscreen* offscreen : model->offscreens())
        EXPECT_EQ(offscreen->ownerPart()->index(), sdk->GetOffscreenOwnerIndices()[offscreen->index()]);
    // Display names come from its .cdi3.json.
    EXPECT_EQ(model->parameter("ParamAngleX")->displayName(), "Angle X");
    // The hit areas are drawables named so.
    EXPECT_NE(model->drawable("HitAreaHead"), nullptr);
}

TEST_F(ModelLoadingTest, AFrameAfterLoadingMovesAMotionDrivenParameter)
{
    const auto files = manager.load(demoFolder() + "/" + kModelJson, nullptr);
    ASSERT_TRUE(files.has_value());
    Fw::Model* model = build(*files);
    ASSERT_NE(model, nullptr);
    model->setIdleMotionEnabled(false);
    model->update(0, 60.0f);
    QSignalSpy time(model, &Fw::Model::modelTimeChanged);
    Fw::Motion* nod = model->findMotionByName("motions/Nod.motion3.json");
    ASSERT_NE(nod, nullptr);
    ASSERT_TRUE(nod->start());
    const float before = model->parameter("ParamAngleY")->value();
    for (int i = 0; i < 10; ++i)
        model->update(33'333'333, 60.0f);
    EXPECT_NE(model->parameter("ParamAngleY")->value(), before);
    EXPECT_EQ(time.count(), 10);
    EXPECT_EQ(model->modelTime(), std::chrono::milliseconds(330));
}

TEST_F(ModelLoadingTest, RequiredFilesFailTheLoadWithTheirRecord)
{
    struct Case
    {
        const char* name;
        std::function<void(DemoCopy&)> damage;
        FileErrorType error;
        FileType file;
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"missing moc", [](DemoCopy& d) { d.remove("Nori.moc3"); }, FileErrorType::FailedToOpen, FileType::Moc,
         "Nori.moc3", ""},
        {"empty moc", [](DemoCopy& d) { d.write("Nori.moc3", {}); }, FileErrorType::Empty, FileType::Moc, "Nori.moc3", ""},
        {"missing texture", [](DemoCopy& d) { d.remove("Nori.2048/texture_00.png"); }, FileErrorType::FailedToOpen,
         FileType::Texture, "Nori.2048/texture_00.png", ""},
        {"moc outside the folder", [](DemoCopy& d) { d.editModelJson("\"Nori.moc3\"", "\"../Nori.moc3\""); },
         FileErrorType::FailedToOpen, FileType::Moc, "../Nori.moc3", ""},
        {"absolute texture", [](DemoCopy& d) { d.editModelJson("\"Nori.2048/texture_00.png\"", "\"/etc/hostname\""); },
         FileErrorType::FailedToOpen, FileType::Texture, "/etc/hostname", ""},
        {"texture linked out",
         [](DemoCopy& d) {
             d.remove("Nori.2048/texture_00.png");
             QFile::link(demoFolder() + "/Nori.2048/texture_00.png", d.path("Nori.2048/texture_00.png"));
         },
         FileErrorType::FailedToOpen, FileType::Texture, "Nori.2048/texture_00.png", ""},
        {"no moc named", [](DemoCopy& d) { d.editModelJson("\"Nori.moc3\"", "\"\""); }, FileErrorType::InvalidJson,
         FileType::ModelJson, "Nori.model3.json", "EmptyMocPath"},
        {"no textures", [](DemoCopy& d) { d.editModelJson("\"Nori.2048/texture_00.png\"", ""); },
         FileErrorType::InvalidJson, FileType::ModelJson, "Nori.model3.json", "EmptyTexturePath"},
        {"broken model3.json", [](DemoCopy& d) { d.write("Nori.model3.json", "{\"Version\": 3, \"FileRef"); },
         FileErrorType::InvalidJson, FileType::ModelJson, "Nori.model3.json", "InvalidJson"},
        {"missing model3.json", [](DemoCopy& d) { d.remove("Nori.model3.json"); }, FileErrorType::FailedToOpen,
         FileType::ModelJson, "Nori.model3.json", ""},
    };
    for (const Case& c : cases) {
        DemoCopy copy;
        c.damage(copy);
        const FileErrorInfo record = onlyRecord(manager.load(copy.path(kModelJson), nullptr));
        EXPECT_EQ(record.error, c.error) << c.name;
        EXPECT_EQ(record.file, c.file) << c.name;
        EXPECT_EQ(record.path, c.path) << c.name;
        EXPECT_EQ(record.message, c.message) << c.name;
    }
}

TEST_F(ModelLoadingTest, AFolderLoadsItsFirstModelFileByName)
{
    DemoCopy copy;
    QFile::copy(copy.path(kModelJson), copy.path("A.model3.json"));
    ModelLoadRequest request;
    request.path = copy.folder();
    const auto loaded = manager.load(request, nullptr);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->url, QUrl::fromLocalFile(copy.path("A.model3.json")));

    QTemporaryDir empty;
    request.path = empty.path();
    const FileErrorInfo record = onlyRecord(manager.load(request, nullptr));
    EXPECT_EQ(record.error, FileErrorType::FailedToFound);
    EXPECT_EQ(QString::fromStdString(record.path), empty.path());
}

TEST_F(ModelLoadingTest, ArchivesThatCannotBeReadAreUnexpected)
{
    QTemporaryDir scratch;
    const QByteArray damaged = zipOf(demoFolder()).left(2000);
    const QByteArray bomb = ArchiveFixtures::makeZeroBomb(qint64(200) << 20, "Nori/bomb.bin");
    const QString damagedPath = scratch.filePath("damaged.zip");
    ArchiveFixtures::writeFile(damagedPath, damaged);
    for (const QByteArray& bytes : {damaged, bomb, QByteArray("not an archive at all")}) {
        const FileErrorInfo inMemory = onlyRecord(manager.load(bytes, nullptr));
        EXPECT_EQ(inMemory.error, FileErrorType::Unexpected);
        EXPECT_EQ(inMemory.file, FileType::ModelJson);
        EXPECT_TRUE(inMemory.path.empty());
    }
    const FileErrorInfo onDisk = onlyRecord(manager.load(damagedPath, nullptr));
    EXPECT_EQ(onDisk.error, FileErrorType::Unexpected);
    EXPECT_EQ(QString::fromStdString(onDisk.path), damagedPath);
    const FileErrorInfo missing = onlyRecord(manager.load(scratch.filePath("none.zip"), nullptr));
    EXPECT_EQ(missing.error, FileErrorType::FailedToOpen);
}

TEST_F(ModelLoadingTest, ArchiveEntriesAreKeyedBelowTheModelsFolder)
{
    const QByteArray model = ArchiveFixtures::readFile(demoFolder() + "/" + kModelJson);
    const QByteArray zip = ArchiveFixtures::makeArchive({
        {"readme.txt", "hello"},
        {"alice/bad.viza.json", "{broken"},
        {"alice/alice.model3.json", model.toStdString()},
        {"alice/Nori.moc3", "moc"},
        {"alice/good.viza.json", vizaJson("Alice").toStdString()},
    });
    ModelLoadProgress progress;
    QSignalSpy completed(&progress, &ModelLoadProgress::completed);
    const auto files = manager.load(zip, &progress);
    ASSERT_TRUE(files.has_value());
    EXPECT_TRUE(files->entries.contains("Nori.moc3"));
    EXPECT_TRUE(files->entries.contains("alice.model3.json"));
    EXPECT_FALSE(files->entries.contains("readme.txt"));
    EXPECT_EQ(files->document.model.name, "Alice");
    ASSERT_EQ(progress.failures().size(), 1);
    EXPECT_EQ(progress.failures()[0].path, "alice/bad.viza.json");
    EXPECT_EQ(progress.failures()[0].error, FileErrorType::Unexpected);
    EXPECT_EQ(completed.count(), 0);
    EXPECT_TRUE(files->url.isEmpty());

    // Without a model file everything is kept under its full path; the build then fails.
    const auto bare = manager.load(ArchiveFixtures::makeArchive({{"a/b.txt", "x"}}), nullptr);
    ASSERT_TRUE(bare.has_value());
    EXPECT_TRUE(bare->moc.empty());
    EXPECT_TRUE(bare->entries.contains("a/b.txt"));
    Fw::Model failing;
    const auto error = failing.setModelFiles(*bare);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->errors[0].error, FileErrorType::Empty);
}

TEST_F(ModelLoadingTest, OptionalFilesThatFailAreRecordedAndTheModelLoads)
{
    DemoCopy copy;
    copy.remove("Nori.physics3.json");
    copy.write("Nori.pose3.json", {});
    copy.write("Nori.cdi3.json", "{\"Parameters\": [");
    copy.write("Nori.viza.json", "{not a document");
    copy.remove("expressions/Angry.exp3.json");
    ModelLoadProgress progress;
    QSignalSpy failed(&progress, &ModelLoadProgress::optionFileLoadFailed);
    FrameworkTest::LogCapture log;
    const auto files = manager.load(copy.path(kModelJson), &progress);
    ASSERT_TRUE(files.has_value());
    const auto has = [&](const std::string& path, FileErrorType error, FileType file) {
        for (const FileErrorInfo& f : progress.failures())
            if (f.path == path && f.error == error && f.file == file)
                return true;
        return false;
    };
    EXPECT_TRUE(has("Nori.physics3.json", FileErrorType::FailedToOpen, FileType::Physics));
    EXPECT_TRUE(has("Nori.pose3.json", FileErrorType::Empty, FileType::Pose));
    EXPECT_TRUE(has(copy.path("Nori.viza.json").toStdString(), FileErrorType::Unexpected, FileType::VizaJson));
    EXPECT_TRUE(has("expressions/Angry.exp3.json", FileErrorType::FailedToOpen, FileType::Expression));
    EXPECT_EQ(failed.count(), static_cast<int>(progress.failures().size()));
    EXPECT_FALSE(files->entries.contains("Nori.pose3.json"));

    Fw::Model* model = build(*files);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->physics(), nullptr);
    EXPECT_EQ(model->expressionCount(), 2);
    EXPECT_EQ(model->parameter("ParamAngleX")->displayName(), "ParamAngleX");
}

TEST_F(ModelLoadingTest, LiveSettingsAddMotionsIconAndScriptsButNothingOutsideTheFolder)
{
    DemoCopy copy;
    QTemporaryDir outside;
    ArchiveFixtures::writeFile(outside.filePath("secret.js"), "leak()");
    ArchiveFixtures::writeFile(outside.filePath("escape.motion3.json"), "{}");
    copy.write("extra/Wave.motion3.json", ArchiveFixtures::readFile(copy.path("motions/Nod.motion3.json")));
    copy.write("scripts/hello.js", "hello()");
    QFile::link(outside.filePath("secret.js"), copy.path("scripts/linked.js"));
    copy.write("ico_nori.png", pngBytes(8, 8));
    Fw::VizaSettingsDocument document;
    for (const char* key : {"Stop", "Clear", "motions/Nod.motion3.json", "extra/Wave.motion3.json"})
        document.addMotionProperty(key);
    document.addMotionProperty("../" + QFileInfo(outside.path()).fileName() + "/escape.motion3.json");
    document.motions[2].event = "Loop";
    document.addExpressionProperty("Clear");
    copy.write("Nori.viza.json", Fw::writeVizaJson(document));

    ModelLoadProgress progress;
    QSignalSpy vizaMotions(&progress, &ModelLoadProgress::vizaMotionJsonLoaded);
    QSignalSpy scripts(&progress, &ModelLoadProgress::scriptLoaded);
    const auto files = manager.load(copy.path(kModelJson), &progress);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->vizaJsonUrl, QUrl::fromLocalFile(copy.path("Nori.viza.json")));
    ASSERT_EQ(vizaMotions.count(), 1);
    EXPECT_EQ(vizaMotions.at(0).at(0).toString(), "extra/Wave.motion3.json");
    EXPECT_FALSE(files->entries.contains("Stop"));
    // Folder listings leave links out, so the link out of the folder is never named.
    EXPECT_EQ(files->document.scripts, QStringList{"scripts/hello.js"});
    EXPECT_TRUE(files->entries.contains("scripts/hello.js"));
    EXPECT_FALSE(files->entries.contains("scripts/linked.js"));
    EXPECT_EQ(scripts.count(), 1);
    EXPECT_EQ(files->document.model.icon, "ico_nori.png");
    EXPECT_TRUE(files->entries.contains("ico_nori.png"));
    for (const QString& key : files->entries.keys())
        EXPECT_FALSE(key.contains("escape")) << key.toStdString();

    auto model = std::make_unique<Fw::Model>();
    QSignalSpy motionAdded(model.get(), &Fw::Model::motionAdded);
    ASSERT_FALSE(model->setModelFiles(*files).has_value());
    EXPECT_EQ(motionAdded.count(), 1) << "only the motion the live settings add is announced";
    EXPECT_NE(model->findMotionByName("extra/Wave.motion3.json"), nullptr);
    EXPECT_EQ(model->findMotionByName("motions/Nod.motion3.json")->group(), "Loop");
    const Fw::Icon* icon = model->findChild<Fw::Icon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image().size(), QSize(8, 8));
    EXPECT_EQ(model->findChild<Fw::VizaSettings*>()->filePath(), copy.path("Nori.viza.json"));
    models.push_back(std::move(model));
}

TEST_F(ModelLoadingTest, AModelWithTwoLiveSettingsFilesUsesTheFirstByName)
{
    DemoCopy copy;
    copy.write("b.viza.json", vizaJson("B"));
    copy.write("a.viza.json", vizaJson("A"));
    FrameworkTest::LogCapture log;
    const auto files = manager.load(copy.path(kModelJson), nullptr);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->document.model.name, "A");
    EXPECT_TRUE(log.contains(QtWarningMsg, "Too many viza.json!"));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Use: "));
    Fw::Model* model = build(*files);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->displayName(), "A");
}

TEST_F(ModelLoadingTest, ProgressAnnouncesEveryFileInOrder)
{
    ModelLoadProgress progress;
    QStringList order;
    for (const auto signal : {&ModelLoadProgress::modelJsonLoaded, &ModelLoadProgress::vizaJsonLoaded,
                              &ModelLoadProgress::mocLoaded, &ModelLoadProgress::textureLoaded,
                              &ModelLoadProgress::physicsJsonLoaded, &ModelLoadProgress::motionJsonLoaded})
        QObject::connect(&progress, signal, [&order](const QString& path, std::size_t) { order.append(path); });
    QSignalSpy completed(&progress, &ModelLoadProgress::completed);
    const auto files = manager.load(demoFolder() + "/" + kModelJson, &progress);
    ASSERT_TRUE(files.has_value());
    ASSERT_GE(order.size(), 5);
    EXPECT_EQ(order[0], demoFolder() + "/" + kModelJson);
    EXPECT_EQ(order[1], "");
    EXPECT_EQ(order[2], "Nori.moc3");
    EXPECT_EQ(order[3], "Nori.2048/texture_00.png");
    EXPECT_EQ(order[4], "Nori.physics3.json");
    EXPECT_EQ(completed.count(), 1);
    EXPECT_TRUE(progress.failures().isEmpty());
    EXPECT_FLOAT_EQ(progress.percentage(), 1.0f);
}

TEST_F(ModelLoadingTest, NamesOutsideAsciiRoundTripAndDecomposedNamesAreFound)
{
    // An archive made elsewhere stores the texture's name decomposed; the model names it
    // composed.
    const QString composed = QString::fromUtf8("t\u00e9xture.png");
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    ASSERT_NE(composed, decomposed);
    QByteArray model = ArchiveFixtures::readFile(demoFolder() + "/" + kModelJson);
    model.replace("Nori.2048/texture_00.png", composed.toUtf8());
    const QByteArray texture = ArchiveFixtures::readFile(demoFolder() + "/Nori.2048/texture_00.png");
    const QByteArray zip = ArchiveFixtures::makeArchive({
        {"Nori.model3.json", model.toStdString()},
        {"Nori.moc3", ArchiveFixtures::readFile(demoFolder() + "/Nori.moc3").toStdString()},
        {decomposed.toStdString(), texture.toStdString()},
    });
    const auto files = manager.load(zip, nullptr);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->fileData(composed), texture);
    EXPECT_EQ(files->fileData(decomposed), texture);
    EXPECT_NE(build(*files), nullptr);
    // A record that holds the decomposed name still gives the composed one its bytes.
    Fw::ModelFiles record;
    record.entries.insert(decomposed, "bytes");
    EXPECT_EQ(record.fileData(composed), "bytes");
    EXPECT_TRUE(record.fileData("other.png").isEmpty());

    // A folder whose files carry accented names loads as it is.
    DemoCopy copy;
    QFile::rename(copy.path("Nori.moc3"), copy.path(QString::fromUtf8("N\u00f6ri.moc3")));
    copy.editModelJson("\"Nori.moc3\"", QString::fromUtf8("\"N\u00f6ri.moc3\"").toUtf8());
    const auto accented = manager.load(copy.path(kModelJson), nullptr);
    ASSERT_TRUE(accented.has_value()) << formatLoadErrors(accented.error());
    EXPECT_EQ(accented->moc, QString::fromUtf8("N\u00f6ri.moc3").toStdString());
    EXPECT_NE(build(*accented), nullptr);
}

} // namespace
} // namespace ModelTest

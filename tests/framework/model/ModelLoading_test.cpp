// Reading a model's files into a record (folder, .model3.json, archive file, archive bytes),
// its typed errors and optional-file failures, the progress it reports, and building a
// model from the record.
#include "framework/loading/ModelLoader.h"

#include <algorithm>
#include <map>

#include <QDirIterator>
#include <QStringEncoder>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "framework/FrameworkStartup.h"
#include "framework/loading/Archive.h"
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

TEST_F(ModelLoadingTest, ArchivesThatCannotBeReadSayWhy)
{
    QTemporaryDir scratch;
    const QByteArray zip = zipOf(demoFolder());
    const QString damagedPath = scratch.filePath("damaged.zip");
    ArchiveFixtures::writeFile(damagedPath, zip.left(2000));
    // Cut anywhere, the archive is damaged; bytes of no archive at all are unexpected.
    for (const double part : {0.1, 0.5, 0.9, 0.99}) {
        const FileErrorInfo cut = onlyRecord(manager.load(zip.left(qsizetype(zip.size() * part)), nullptr));
        EXPECT_EQ(cut.error, FileErrorType::Damaged) << part;
        EXPECT_EQ(cut.message, "Damaged archive") << part;
        EXPECT_EQ(cut.file, FileType::ModelJson);
        EXPECT_TRUE(cut.path.empty());
    }
    const FileErrorInfo none = onlyRecord(manager.load(QByteArray("not an archive at all"), nullptr));
    EXPECT_EQ(none.error, FileErrorType::Unexpected);
    EXPECT_TRUE(none.message.empty());
    const FileErrorInfo onDisk = onlyRecord(manager.load(damagedPath, nullptr));
    EXPECT_EQ(onDisk.error, FileErrorType::Damaged);
    EXPECT_EQ(QString::fromStdString(onDisk.path), damagedPath);
    EXPECT_EQ(formatLoadErrors(manager.load(damagedPath, nullptr).error()),
              "error:Damaged(Damaged archive) \nfile:ModelJson \npath:" + damagedPath.toStdString());
    const FileErrorInfo missing = onlyRecord(manager.load(scratch.filePath("none.zip"), nullptr));
    EXPECT_EQ(missing.error, FileErrorType::FailedToOpen);
}

// The demo character's files as archive entries, with some replaced or added.
std::vector<ArchiveFixtures::RawEntry> demoEntries(const std::string& prefix = {},
                                                   const std::map<std::string, std::string>& replaced = {})
{
    std::vector<ArchiveFixtures::RawEntry> entries;
    const auto contents = ArchiveFixtures::folderContents(demoFolder());
    for (auto it = contents.begin(); it != contents.end(); ++it) {
        const std::string name = it.key().toStdString();
        const auto other = replaced.find(name);
        entries.emplace_back(prefix + name, other != replaced.end() ? other->second : it.value().toStdString());
    }
    return entries;
}

// A PNG header declaring a picture of the size, followed by nothing that decodes.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const quint32 v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((v >> shift) & 0xff));
    return bytes + QByteArray("\x08\x06\0\0\0", 5) + QByteArray(64, '\0');
}

// A file of the size that takes no room on disk.
void writeSparse(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(file.resize(size));
}

TEST_F(ModelLoadingTest, EveryRefusedFileSaysWhichLimitItPassed)
{
    const std::string texture = "Nori.2048/texture_00.png";
    const QByteArray gif("GIF89a\x01\0\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02" "D\x01\0;", 29);
    Fw::LoadLimits tight;
    tight.budget = 1 * Fw::MiB;
    Fw::LoadLimits fewEntries;
    fewEntries.archive.maxEntries = 5;
    Fw::LoadLimits smallArchives;
    smallArchives.archive.maxArchiveSize = 1000;
    std::string textures = "\"Nori.2048/texture_00.png\"";
    for (int i = 0; i < 128; ++i)
        textures += ", \"Nori.2048/texture_00.png\"";

    struct Case
    {
        const char* name;
        std::function<void(DemoCopy&)> folder;             // a changed demo folder, or
        std::function<QByteArray()> archive;               // an archive
        Fw::LoadLimits limits;
        FileErrorType error;
        FileType file;
        std::string path; // for folders; archives held in memory have none
        std::string message;
    };
    const Case cases[] = {
        {"GIF as texture", [&](DemoCopy& d) { d.write(QString::fromStdString(texture), gif); }, {}, {},
         FileErrorType::InvalidTexture, FileType::Texture, texture, "Texture is not a PNG file"},
        {"GIF as texture in an archive", {},
         [&] { return ArchiveFixtures::makeArchive(demoEntries({}, {{texture, gif.toStdString()}})); }, {},
         FileErrorType::InvalidTexture, FileType::Texture, texture, "Texture is not a PNG file"},
        {"picture of 100000 x 100000 pixels",
         [&](DemoCopy& d) { d.write(QString::fromStdString(texture), pngHeaderOnly(100000, 100000)); }, {}, {},
         FileErrorType::TooLarge, FileType::Texture, texture, "Texture larger than 16384 x 16384 pixels"},
        {"texture file of 2 GiB", [&](DemoCopy& d) { writeSparse(d.path(QString::fromStdString(texture)), 2 * Fw::GiB); },
         {}, {}, FileErrorType::TooLarge, FileType::Texture, texture, "Texture file larger than 1088 MiB"},
        {"moc of 1 GiB", [](DemoCopy& d) { writeSparse(d.path("Nori.moc3"), Fw::GiB); }, {}, {}, FileErrorType::TooLarge,
         FileType::Moc, "Nori.moc3", "Moc file larger than 512 MiB"},
        {"129 textures", [&](DemoCopy& d) { d.editModelJson("\"Nori.2048/texture_00.png\"", QByteArray::fromStdString(textures)); },
         {}, {}, FileErrorType::TooManyEntries, FileType::ModelJson, "Nori.model3.json", "More than 128 textures"},
        {"over the budget", [](DemoCopy&) {}, {}, tight, FileErrorType::OverBudget, FileType::Texture, texture,
         "Model needs more than 1 MiB of memory"},
        {"texture that inflates a thousand times", {},
         [&] {
             auto entries = demoEntries();
             std::erase_if(entries, [&](const auto& e) { return e.path == texture; });
             entries.push_back(ArchiveFixtures::RawEntry::zeroes(texture, 200 * Fw::MiB));
             return ArchiveFixtures::makeArchive(entries);
         },
         {}, FileErrorType::CompressionRatio, FileType::ModelJson, "",
         "Archive contents more than 100 times the archive's size"},
        {"archive of many entries", {}, [] { return ArchiveFixtures::makeArchive(demoEntries()); }, fewEntries,
         FileErrorType::TooManyEntries, FileType::ModelJson, "", "Archive of more than 5 entries"},
        {"large archive", {}, [] { return ArchiveFixtures::makeArchive(demoEntries()); }, smallArchives,
         FileErrorType::TooLarge, FileType::ModelJson, "", "Archive larger than 0 MiB"},
    };
    for (const Case& c : cases) {
        ModelLoadRequest request;
        DemoCopy copy;
        if (c.folder) {
            c.folder(copy);
            request.path = copy.folder();
            request.modelJsonPath = kModelJson;
        } else {
            request.zipData = c.archive();
        }
        const FileErrorInfo record = onlyRecord(Fw::loadModelFiles(request, nullptr, c.limits));
        EXPECT_EQ(record.error, c.error) << c.name;
        EXPECT_EQ(record.file, c.file) << c.name;
        EXPECT_EQ(record.path, c.path) << c.name;
        EXPECT_EQ(record.message, c.message) << c.name;
    }
}

TEST_F(ModelLoadingTest, TheLargestAtlasesAuthoringToolsWriteAreTaken)
{
    // Two 16384 x 16384 atlases: the header is all the loader reads of their pixels.
    DemoCopy copy;
    copy.write("Nori.2048/texture_00.png", pngHeaderOnly(16384, 16384));
    copy.write("Nori.2048/texture_01.png", pngHeaderOnly(16384, 16384));
    copy.editModelJson("\"Nori.2048/texture_00.png\"", "\"Nori.2048/texture_00.png\", \"Nori.2048/texture_01.png\"");
    ModelLoadRequest request;
    request.path = copy.folder();
    request.modelJsonPath = kModelJson;
    const auto loaded = Fw::loadModelFiles(request, nullptr);
    ASSERT_TRUE(loaded.has_value()) << formatLoadErrors(loaded.error());

    copy.write("Nori.2048/texture_01.png", pngHeaderOnly(16384, 16385));
    const FileErrorInfo record = onlyRecord(Fw::loadModelFiles(request, nullptr));
    EXPECT_EQ(record.error, FileErrorType::TooLarge);
    EXPECT_EQ(record.path, "Nori.2048/texture_01.png");
}

TEST_F(ModelLoadingTest, AStoppedLoadEndsCancelled)
{
    DemoCopy copy;
    std::stop_source stop;
    stop.request_stop();
    ModelLoadRequest folder;
    folder.path = copy.folder();
    folder.modelJsonPath = kModelJson;
    ModelLoadRequest archive;
    archive.zipData = zipOf(demoFolder());
    for (const ModelLoadRequest* request : {&folder, &archive}) {
        const FileErrorInfo record = onlyRecord(Fw::loadModelFiles(*request, nullptr, {}, stop.get_token()));
        EXPECT_EQ(record.error, FileErrorType::Cancelled);
        EXPECT_EQ(record.message, "Load cancelled");
    }
}

TEST_F(ModelLoadingTest, LoadsOnLoadThreadsEndWithTheirRequesterAndBeforeTheFrameworkGoes)
{
    DemoCopy copy;
    const QString zipPath = copy.path("demo.zip");
    ArchiveFixtures::writeFile(zipPath, zipOf(demoFolder()));
    const QString modelJson = copy.path(kModelJson);
    QList<QFuture<ModelLoadManager::Result>> loads;
    {
        // Five at once, two of them for a requester that goes while they run or wait.
        ModelLoadManager threads;
        QObject stays;
        auto* goes = new QObject;
        for (int i = 0; i < 5; ++i)
            loads.append(threads.loadAsync(i % 2 ? zipPath : modelJson, i % 2 ? goes : &stays));
        delete goes;
        for (int i = 0; i < 5; i += 2) {
            loads[i].waitForFinished();
            ASSERT_TRUE(loads[i].result().has_value()) << formatLoadErrors(loads[i].result().error());
        }
        for (int i = 1; i < 5; i += 2) {
            loads[i].waitForFinished();
            const auto& result = loads[i].result();
            EXPECT_TRUE(result.has_value() || onlyRecord(result).error == FileErrorType::Cancelled);
        }

        // Loads still running when the manager goes: it waits for them, so that the framework
        // the loads read can be disposed right after.
        loads.clear();
        for (int i = 0; i < 5; ++i)
            loads.append(threads.loadAsync(i % 2 ? zipPath : modelJson, &stays));
    }
    for (const auto& load : loads)
        EXPECT_TRUE(load.isFinished());
    Fw::disposeFramework();
    startFramework();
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

    // Without a model file nothing names an entry, so none is inflated; the build then fails.
    const auto bare = manager.load(ArchiveFixtures::makeArchive({{"a/b.txt", "x"}}), nullptr);
    ASSERT_TRUE(bare.has_value());
    EXPECT_TRUE(bare->moc.empty());
    EXPECT_TRUE(bare->entries.isEmpty());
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
    // A physics made after the model was found without one is found, and forgotten once gone.
    auto* late = new Fw::Physics(nullptr, model);
    EXPECT_EQ(model->physics(), late);
    delete late;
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

TEST_F(ModelLoadingTest, OfSeveralLiveSettingsFilesTheNamedOneIsTakenWhenItIsThere)
{
    DemoCopy copy;
    copy.remove("Nori.viza.json");
    copy.write("b.viza.json", vizaJson("B"));
    copy.write("a.viza.json", vizaJson("A"));
    const struct
    {
        const char* named;
        const char* taken;
    } cases[] = {
        {"b.viza.json", "B"}, {"a.viza.json", "A"}, {"", "A"}, {"gone.viza.json", "A"}, {"../b.viza.json", "A"}};
    for (const auto& c : cases) {
        const auto files = manager.load(copy.path(kModelJson), nullptr, QString::fromLatin1(c.named));
        ASSERT_TRUE(files.has_value()) << c.named;
        EXPECT_EQ(files->document.model.name, c.taken) << c.named;
        EXPECT_EQ(files->vizaJsonNames, (QStringList{"a.viza.json", "b.viza.json"}));
    }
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

// The CP932 bytes of a name, as Japanese Windows systems store it in a zip.
QByteArray cp932(const QString& name)
{
    QStringEncoder encoder("windows-31j");
    return encoder(name);
}

TEST_F(ModelLoadingTest, ArchivesAsPeopleMakeThemLoadTheWholeModel)
{
    const std::string texture = "Nori.2048/texture_00.png";
    const std::string motion = "motions/Nod.motion3.json";
    const QByteArray modelJson = ArchiveFixtures::readFile(demoFolder() + "/" + kModelJson);
    // Resource forks of a Mac: "._" files in a "__MACOSX" tree, which are no JSON at all.
    const std::vector<ArchiveFixtures::RawEntry> forks = {
        {"__MACOSX/Nori/._Nori.model3.json", std::string("\0\x05\x16\x07\0\x02\0\0Mac OS X", 16)},
        {"__MACOSX/Nori/._Nori.viza.json", "not json"},
        {"__MACOSX/Nori/Nori.2048/._texture_00.png", "fork"},
        {"Nori/._Nori.moc3", "fork"},
    };
    const auto joined = [](std::vector<ArchiveFixtures::RawEntry> a, const std::vector<ArchiveFixtures::RawEntry>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Japanese names stored without the UTF-8 marker: written under ASCII placeholders of the
    // same byte length, then replaced.
    const QString japaneseTexture = QStringLiteral("テクスチャ.png");
    const QString japaneseMotion = QStringLiteral("motions/うなずき.motion3.json");
    const auto japanese = [&] {
        QByteArray model = modelJson;
        model.replace(QByteArray::fromStdString(texture), japaneseTexture.toUtf8());
        model.replace(QByteArray::fromStdString(motion), japaneseMotion.toUtf8());
        const QByteArray rawTexture = cp932(japaneseTexture);
        const QByteArray rawMotion = cp932(japaneseMotion);
        const QByteArray texturePlaceholder = QByteArray(rawTexture.size(), 'T');
        const QByteArray motionPlaceholder = QByteArray(rawMotion.size(), 'M');
        auto entries = demoEntries({}, {{kModelJson.toStdString(), model.toStdString()}});
        for (auto& e : entries) {
            if (e.path == texture)
                e.path = texturePlaceholder.toStdString();
            if (e.path == motion)
                e.path = motionPlaceholder.toStdString();
        }
        QByteArray zip = ArchiveFixtures::makeArchive(entries);
        zip = ArchiveFixtures::withRawName(zip, texturePlaceholder, rawTexture);
        return ArchiveFixtures::withRawName(zip, motionPlaceholder, rawMotion);
    };
    const auto renamed = [&](const std::string& prefix, const std::function<std::string(const std::string&)>& name) {
        auto entries = demoEntries();
        for (auto& e : entries)
            e.path = prefix + name(e.path);
        return ArchiveFixtures::makeArchive(entries);
    };
    const QString decomposedTexture = QStringLiteral("Nori.2048/t\u00e9xture_00.png");
    struct Case
    {
        const char* name;
        QByteArray zip;
    };
    const Case cases[] = {
        {"contents only", ArchiveFixtures::makeArchive(demoEntries())},
        {"under a top folder", ArchiveFixtures::makeArchive(demoEntries("Nori/"))},
        {"resource forks listed first", ArchiveFixtures::makeArchive(joined(forks, demoEntries("Nori/")))},
        {"resource forks listed last", ArchiveFixtures::makeArchive(joined(demoEntries("Nori/"), forks))},
        {"backslashes", renamed("Nori\\", [](std::string p) {
             std::replace(p.begin(), p.end(), '/', '\\');
             return p;
         })},
        {"CP932 names", japanese()},
        {"decomposed names",
         [&] {
             QByteArray model = modelJson;
             model.replace(QByteArray::fromStdString(texture), decomposedTexture.toUtf8());
             auto entries = demoEntries({}, {{kModelJson.toStdString(), model.toStdString()}});
             for (auto& e : entries)
                 if (e.path == texture)
                     e.path = decomposedTexture.normalized(QString::NormalizationForm_D).toStdString();
             return ArchiveFixtures::makeArchive(entries);
         }()},
        {"names in another letter case", renamed("NORI/", [&](const std::string& p) {
             return p == kModelJson.toStdString() ? p : QString::fromStdString(p).toUpper().toStdString();
         })},
    };
    for (const Case& c : cases) {
        const auto files = manager.load(c.zip, nullptr);
        ASSERT_TRUE(files.has_value()) << c.name << ": " << formatLoadErrors(files.error());
        Fw::Model* model = build(*files);
        ASSERT_NE(model, nullptr) << c.name;
        EXPECT_EQ(model->textureCount(), 1) << c.name;
        EXPECT_FALSE(model->textureImage(0).isNull()) << c.name;
        EXPECT_EQ(model->motionCount(), 4) << c.name;
        EXPECT_EQ(model->expressionCount(), 3) << c.name;
        EXPECT_NE(model->physics(), nullptr) << c.name;
        // Only what the model names is inflated: no fork, nothing beside it.
        for (const QString& key : files->entries.keys())
            EXPECT_FALSE(Fw::isArchiveMetadataPath(key)) << c.name << ": " << key.toStdString();
    }
    const auto files = manager.load(japanese(), nullptr);
    ASSERT_TRUE(files.has_value());
    EXPECT_TRUE(files->entries.contains(japaneseTexture));
    EXPECT_TRUE(files->entries.contains(japaneseMotion));
}

TEST_F(ModelLoadingTest, AFileNamedInAnotherLetterCaseIsFoundWhenItIsTheOnlyOne)
{
    FrameworkTest::LogCapture log;
    DemoCopy copy;
    QDir(copy.folder()).rename("Nori.2048", "nori.2048");
    QFile::rename(copy.path("nori.2048/texture_00.png"), copy.path("nori.2048/Texture_00.PNG"));
    QFile::rename(copy.path("motions/Nod.motion3.json"), copy.path("motions/NOD.motion3.json"));
    const auto files = manager.load(copy.path(kModelJson), nullptr);
    ASSERT_TRUE(files.has_value()) << formatLoadErrors(files.error());
    EXPECT_TRUE(files->entries.contains("Nori.2048/texture_00.png"));
    EXPECT_TRUE(files->entries.contains("motions/Nod.motion3.json"));
    EXPECT_EQ(log.count(QtInfoMsg, "found as"), 2);
    ASSERT_NE(build(*files), nullptr);

    // The same through a path relative to the current folder, as a command line gives it.
    const QString current = QDir::currentPath();
    const QFileInfo folder(copy.folder());
    ASSERT_TRUE(QDir::setCurrent(folder.absolutePath()));
    const auto relative = manager.load(folder.fileName() + "/" + kModelJson, nullptr);
    QDir::setCurrent(current);
    ASSERT_TRUE(relative.has_value()) << formatLoadErrors(relative.error());
    EXPECT_EQ(relative->entries.value("Nori.2048/texture_00.png"), files->entries.value("Nori.2048/texture_00.png"));

    // Two files that differ only in case: neither is taken.
    ASSERT_TRUE(QFile::copy(copy.path("nori.2048/Texture_00.PNG"), copy.path("nori.2048/TEXTURE_00.png")));
    const FileErrorInfo ambiguous = onlyRecord(manager.load(copy.path(kModelJson), nullptr));
    EXPECT_EQ(ambiguous.error, FileErrorType::FailedToOpen);
    EXPECT_EQ(ambiguous.path, "Nori.2048/texture_00.png");

    // The search stays inside the folder: a file above it is never found.
    DemoCopy other;
    other.editModelJson("\"Nori.moc3\"", "\"../NORI.MOC3\"");
    EXPECT_EQ(onlyRecord(manager.load(other.path(kModelJson), nullptr)).error, FileErrorType::FailedToOpen);

    // A record built elsewhere finds its entries the same way.
    Fw::ModelFiles record;
    record.entries.insert("Motions/Idle.motion3.json", "idle");
    EXPECT_EQ(record.fileData("motions/idle.MOTION3.json"), "idle");
}

TEST_F(ModelLoadingTest, OneFileNamedManyTimesIsReadDecodedAndUploadedOnce)
{
    std::string textures = "\"Nori.2048/texture_00.png\"";
    for (int i = 1; i < 64; ++i)
        textures += ", \"Nori.2048/texture_00.png\"";
    DemoCopy copy;
    copy.editModelJson("\"Nori.2048/texture_00.png\"", QByteArray::fromStdString(textures));
    const QByteArray zip = zipOf(copy.folder());
    for (const auto& files : {manager.load(copy.path(kModelJson), nullptr), manager.load(zip, nullptr)}) {
        ASSERT_TRUE(files.has_value()) << formatLoadErrors(files.error());
        Fw::Model* model = build(*files);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->textureCount(), 64);
        EXPECT_EQ(model->textureFileCount(), 1);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(model->textureFileOf(i), 0);
    }
}

} // namespace
} // namespace ModelTest
#include <gtest/gtest.h>

#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "framework/FrameworkStartup.h"
#include "framework/LogCapture.h"
#include "framework/files/ModelFileFunctions.h"
#include "framework/loading/Archive.h"
#include "framework/vizasettings/VizaJson.h"

namespace {

using namespace Vexalo::Orvena::Framework;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writePng(const QString& path, QSize size = {4, 3})
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image.save(path, "PNG");
}

QByteArray vizaJson(const QString& modelIcon, const QString& itemIcon, const QStringList& motions = {},
                    const QStringList& expressions = {})
{
    VizaSettingsDocument document;
    document.model.icon = modelIcon;
    document.item.icon = itemIcon;
    for (const QString& key : motions) {
        MotionProperty motion;
        motion.fileKey = key;
        document.motions.append(motion);
    }
    for (const QString& key : expressions) {
        ExpressionProperty expression;
        expression.fileKey = key;
        document.expressions.append(expression);
    }
    return writeVizaJson(document);
}

QByteArray modelJson(const QString& moc, const QStringList& textures, const QStringList& motions = {})
{
    QByteArray json = "{\"Version\":3,\"FileReferences\":{\"Moc\":\"" + moc.toUtf8() + "\",\"Textures\":[";
    for (qsizetype i = 0; i < textures.size(); ++i)
        json += (i ? ",\"" : "\"") + textures[i].toUtf8() + "\"";
    json += "],\"Motions\":{\"Tap\":[";
    for (qsizetype i = 0; i < motions.size(); ++i)
        json += QByteArray(i ? "," : "") + "{\"File\":\"" + motions[i].toUtf8() + "\"}";
    return json + "]}}}";
}

template<typename Exception, typename F>
std::string errorOf(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return {};
}

QStringList entryPaths(const QByteArray& archive)
{
    QStringList paths;
    for (const ArchiveEntry& entry : readZipEntries(archive))
        paths.append(entry.path);
    return paths;
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    const QDir root(folder);
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir() && !info.isSymLink()) {
            for (const QString& inner : filesBelow(info.filePath()))
                files.append(info.fileName() + "/" + inner);
        } else {
            files.append(info.fileName());
        }
    }
    files.sort();
    return files;
}

class ModelFileFunctions : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startFramework()); }

    QTemporaryDir temp;
    QString path(const QString& name) const { return temp.filePath(name); }
    FrameworkTest::LogCapture log;
};

TEST_F(ModelFileFunctions, NameTestsIgnoreSuffixCaseButNotPrefixCase)
{
    EXPECT_TRUE(isModelJsonFileName("A.MODEL3.JSON"));
    EXPECT_TRUE(isModelJsonFileName("dir/x.Model3.Json"));
    EXPECT_FALSE(isModelJsonFileName("x.model3.json.bak"));
    EXPECT_TRUE(isVizaJsonFileName("a.VIZA.json"));
    EXPECT_FALSE(isVizaJsonFileName("viza.json"));
    EXPECT_TRUE(isEffectFileName("glow.Effect.JSON"));
    EXPECT_FALSE(isEffectFileName("glow.effects.json"));

    ASSERT_TRUE(writePng(path("ico_face.png")));
    ASSERT_TRUE(writePng(path("Ico_face.png")));
    ASSERT_TRUE(writeFile(path("fake.png"), "not a picture"));
    ASSERT_TRUE(writeFile(path("m.model3.json"), "{}"));
    ASSERT_TRUE(QDir().mkpath(path("folder.model3.json")));
    EXPECT_TRUE(isIconFile(QFileInfo(path("ico_face.png"))));
    EXPECT_FALSE(isIconFile(QFileInfo(path("Ico_face.png"))));
    EXPECT_TRUE(isImageFile(QFileInfo(path("Ico_face.png"))));
    EXPECT_FALSE(isImageFile(QFileInfo(path("fake.png"))));
    EXPECT_FALSE(isImageFile(QFileInfo(path("missing.png"))));
    EXPECT_TRUE(isModelJsonFile(QFileInfo(path("m.model3.json"))));
    EXPECT_FALSE(isModelJsonFile(QFileInfo(path("folder.model3.json"))));
    EXPECT_FALSE(isModelJsonFile(QFileInfo(path("missing.model3.json"))));

    EXPECT_EQ(modelNameFromModelJson("/x/Fox.model3.json"), "Fox");
    EXPECT_EQ(modelNameFromModelJson("Fox.MODEL3.JSON"), "Fox");
    EXPECT_EQ(modelNameFromModelJson("Fox.json"), "");
}

TEST_F(ModelFileFunctions, FindersTakeTheFolderOwnRegularFilesInNameOrder)
{
    ASSERT_TRUE(writeFile(path("b.viza.json"), vizaJson({}, {})));
    ASSERT_TRUE(writeFile(path("a.viza.json"), vizaJson({}, {})));
    ASSERT_TRUE(writePng(path("ico_2.png")));
    ASSERT_TRUE(writePng(path("ico_1.png")));
    ASSERT_TRUE(writePng(path("bg.png")));
    ASSERT_TRUE(writePng(path("B.png")));
    ASSERT_TRUE(writeFile(path("notes.txt"), "text"));
    ASSERT_TRUE(writePng(path("sub/inner.png")));
    ASSERT_TRUE(writeFile(path("sub/only.model3.json"), "{}"));
    ASSERT_TRUE(QFile::link(path("bg.png"), path("ab-link.png")));
    ASSERT_TRUE(QFile::link(path("b.viza.json"), path("0.viza.json")));

    EXPECT_EQ(findVizaJsonFile(temp.path()), "a.viza.json");
    EXPECT_EQ(findIconFile(temp.path()), "ico_1.png");
    EXPECT_EQ(findImageFiles(temp.path()), (QStringList{"B.png", "bg.png"}));
    EXPECT_EQ(findModelJsonFile(temp.path()), "");
    EXPECT_EQ(findModelJsonFile(path("sub")), "only.model3.json");
    EXPECT_EQ(findVizaJsonFile(path("missing")), "");
}

TEST_F(ModelFileFunctions, ModelIconComesFromTheLiveSettingsElseFromTheFolder)
{
    struct Case
    {
        QByteArray viza; // empty: no live settings file
        const char* icon;
        int warnings;
    } table[] = {
        {vizaJson("icons/model.png", "item.png"), "icons/model.png", 0},
        {vizaJson({}, "item.png"), "item.png", 0},
        {vizaJson({}, {}), "ico_folder.png", 0},
        {{}, "ico_folder.png", 0},
        {"{ not json", "ico_folder.png", 1},
    };
    for (const auto& c : table) {
        QTemporaryDir folder;
        ASSERT_TRUE(writePng(folder.filePath("ico_folder.png")));
        if (!c.viza.isEmpty()) {
            ASSERT_TRUE(writeFile(folder.filePath("m.viza.json"), c.viza));
        }
        log.clear();
        EXPECT_EQ(findModelIcon(folder.path()), c.icon);
        EXPECT_EQ(log.count(QtWarningMsg), c.warnings);
    }
}

TEST_F(ModelFileFunctions, LiveSettingsNameTheirMotionAndExpressionFiles)
{
    ASSERT_TRUE(writeFile(path("m.viza.json"), vizaJson({}, {}, {"Stop", "motions/wave.motion3.json", "Clear"},
                                                       {"Clear", "expressions/joy.exp3.json"})));
    EXPECT_EQ(vizaJsonReferencedFiles(temp.path()),
              (QStringList{"motions/wave.motion3.json", "expressions/joy.exp3.json"}));
    QTemporaryDir none;
    EXPECT_TRUE(vizaJsonReferencedFiles(none.path()).isEmpty());
    ASSERT_TRUE(writeFile(none.filePath("bad.viza.json"), "[]"));
    EXPECT_TRUE(vizaJsonReferencedFiles(none.path()).isEmpty());
    EXPECT_EQ(log.count(QtWarningMsg), 1);
}

TEST_F(ModelFileFunctions, DemoModelListsEachOfItsFilesOnce)
{
    const QDir demo(QStringLiteral(VIZA_DEMO_CHARACTER_DIR));
    const QStringList files = modelJsonRelativeFiles(QFileInfo(demo.filePath("Nori.model3.json")));
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(files.front(), "Nori.model3.json");
    EXPECT_EQ(files.value(1), "Nori.moc3");
    EXPECT_EQ(files.value(2), "Nori.2048/texture_00.png");
    QStringList sorted = files;
    sorted.sort();
    EXPECT_EQ(sorted, filesBelow(demo.path())); // every file of the folder, nothing else
}

TEST_F(ModelFileFunctions, RelativeFilesDropDuplicatesAndEmptyNames)
{
    ASSERT_TRUE(writeFile(path("m.model3.json"),
                          modelJson("m.moc3", {"ico_m.png", "tex.png"}, {"a.motion3.json", "a.motion3.json", ""})));
    ASSERT_TRUE(writePng(path("ico_m.png")));
    ASSERT_TRUE(writeFile(path("m.viza.json"), vizaJson({}, {}, {"a.motion3.json", "b.motion3.json"})));
    EXPECT_EQ(modelJsonRelativeFiles(QFileInfo(path("m.model3.json"))),
              (QStringList{"m.model3.json", "m.moc3", "ico_m.png", "tex.png", "a.motion3.json", "m.viza.json",
                           "b.motion3.json"}));

    ASSERT_TRUE(writeFile(path("broken.model3.json"), "{ nope"));
    EXPECT_EQ(errorOf<std::runtime_error>([&] { modelJsonRelativeFiles(QFileInfo(path("broken.model3.json"))); }),
              "Invalid model3.json!");
    EXPECT_EQ(errorOf<std::runtime_error>([&] { modelJsonRelativeFiles(QFileInfo(path("tex.png"))); }),
              "Invalid model3.json File Info!");
}

TEST_F(ModelFileFunctions, CopyWritesOnlyInsideTheDestination)
{
    const QString model = path("model/m.model3.json");
    QTemporaryDir outside;
    ASSERT_TRUE(writeFile(outside.filePath("secret.txt"), "secret"));
    ASSERT_TRUE(writeFile(model, modelJson("m.moc3", {"../outside.png", "../R2/x.png", "sub/t.png", "leak.png"})));
    ASSERT_TRUE(writeFile(path("model/m.moc3"), "moc"));
    ASSERT_TRUE(writePng(path("model/sub/t.png")));
    ASSERT_TRUE(writePng(path("outside.png")));
    ASSERT_TRUE(writePng(path("R2/x.png")));
    ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), path("model/leak.png")));

    copyModelJsonRelativeFiles(QFileInfo(model), path("R"));
    EXPECT_EQ(filesBelow(path("R")), (QStringList{"m.moc3", "m.model3.json", "sub/t.png"}));
    EXPECT_EQ(log.count(QtWarningMsg, "File is not copied because it is outside root dir."), 3);
    EXPECT_EQ(filesBelow(path("R2")), QStringList{"x.png"});
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList{"secret.txt"});

    // Copied again over the earlier copy: the files are replaced.
    ASSERT_TRUE(writeFile(path("model/m.moc3"), "moc, second version"));
    copyModelJsonRelativeFiles(QFileInfo(model), path("R"));
    QFile copied(path("R/m.moc3"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "moc, second version");
}

TEST_F(ModelFileFunctions, CopyRefusesItsOwnFolderAndWhatIsNoModel)
{
    ASSERT_TRUE(writeFile(path("m.model3.json"), modelJson("m.moc3", {})));
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { copyModelJsonRelativeFiles(QFileInfo(path("m.model3.json")), temp.path()); }),
              "Source and Destination dirs are same!");
    EXPECT_EQ(errorOf<std::invalid_argument>(
                  [&] { copyModelJsonRelativeFiles(QFileInfo(path("m.model3.json")), temp.path() + "/./"); }),
              "Source and Destination dirs are same!");
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { copyModelJsonRelativeFiles(QFileInfo(path("x.json")), path("R")); }),
              "Invalid model3.json File Info!");
    // The moc is missing: a warning, and the rest is copied.
    copyModelJsonRelativeFiles(QFileInfo(path("m.model3.json")), path("R"));
    EXPECT_EQ(log.count(QtWarningMsg, "No file"), 1);
    EXPECT_EQ(filesBelow(path("R")), QStringList{"m.model3.json"});
}

TEST_F(ModelFileFunctions, PackingLeavesOutNamesOutsideTheFolderAndKeepsTheCurrentDirectory)
{
    QTemporaryDir outside;
    ASSERT_TRUE(writeFile(outside.filePath("secret.txt"), "secret"));
    ASSERT_TRUE(writeFile(path("f/a.txt"), "a"));
    ASSERT_TRUE(writeFile(path("f/sub/b.txt"), "b"));
    ASSERT_TRUE(writeFile(path("notes.txt"), "n"));
    ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), path("f/link.txt")));
    const QString before = QDir::currentPath();

    const QByteArray packed = packFolderFiles(
        path("f"), {"a.txt", "sub/b.txt", "../notes.txt", path("f/a.txt"), "link.txt", "sub/../a.txt", "none.txt"});
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(entryPaths(packed), (QStringList{"a.txt", "sub/b.txt", "sub/../a.txt"}));
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to open for zip"), 1); // none.txt

    EXPECT_TRUE(packFolderFiles(path("missing"), {"a.txt"}).isEmpty());
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to cd"), 1);
}

TEST_F(ModelFileFunctions, CollectedFilesOfAFolderAModelAndAnImage)
{
    ASSERT_TRUE(writeFile(path("f/b.txt"), "b"));
    ASSERT_TRUE(writeFile(path("f/A.txt"), "a"));
    ASSERT_TRUE(writeFile(path("f/sub/c.txt"), "c"));
    EXPECT_EQ(entryPaths(collectModelFiles(QFileInfo(path("f")))), (QStringList{"A.txt", "b.txt"}));

    ASSERT_TRUE(writeFile(path("notes.txt"), "notes"));
    ASSERT_TRUE(writeFile(path("m/x/m.model3.json"), modelJson("m.moc3", {"../../notes.txt"})));
    ASSERT_TRUE(writeFile(path("m/x/m.moc3"), "moc"));
    EXPECT_EQ(entryPaths(collectModelFiles(QFileInfo(path("m/x/m.model3.json")))),
              (QStringList{"m.model3.json", "m.moc3"}));

    ASSERT_TRUE(writePng(path("img/cat.png")));
    ASSERT_TRUE(writePng(path("img/ico_cat.png")));
    ASSERT_TRUE(writeFile(path("img/cat.viza.json"), vizaJson({}, {})));
    EXPECT_EQ(entryPaths(collectModelFiles(QFileInfo(path("img/cat.png")))),
              (QStringList{"cat.png", "cat.viza.json", "ico_cat.png"}));

    EXPECT_EQ(errorOf<std::invalid_argument>([&] { collectModelFiles(QFileInfo(path("gone"))); }),
              ("File not exists! " + path("gone")).toStdString());
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { collectModelFiles(QFileInfo(path("notes.txt"))); }),
              "Invalid format!");
}

// What a phone unpacks: the same files as the packed archive, as a zip, also from a subfolder.
TEST_F(ModelFileFunctions, TheModelZipHoldsTheSameFilesAsTheArchive)
{
    ASSERT_TRUE(writeFile(path("notes.txt"), "notes"));
    ASSERT_TRUE(writeFile(path("m/x/m.model3.json"), modelJson("m.moc3", {"../../notes.txt"})));
    ASSERT_TRUE(writeFile(path("m/x/m.moc3"), "moc"));
    ASSERT_TRUE(writeFile(path("m/x/stray.txt"), "not the model's"));
    ASSERT_TRUE(writeFile(path("f/sub/c.txt"), "c"));
    ASSERT_TRUE(writeFile(path("f/b.txt"), "b"));
    for (const QString& source : {path("m/x/m.model3.json"), path("f")}) {
        const QFileInfo file(source);
        const QByteArray zip = collectModelZip(file);
        const QByteArray tarGz = collectModelFiles(file);
        EXPECT_EQ(zip.left(4), QByteArray("PK\x03\x04", 4)) << source.toStdString();
        EXPECT_EQ(tarGz.left(2), QByteArray("\x1f\x8b", 2)) << source.toStdString();
        EXPECT_EQ(entryPaths(zip), entryPaths(tarGz)) << source.toStdString();
    }
    EXPECT_EQ(entryPaths(collectModelZip(QFileInfo(path("m/x/m.model3.json")))), (QStringList{"m.model3.json", "m.moc3"}));
    EXPECT_EQ(errorOf<std::invalid_argument>([&] { collectModelZip(QFileInfo(path("notes.txt"))); }), "Invalid format!");
}

} // namespace

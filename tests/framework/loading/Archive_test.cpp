#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <stop_token>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/loading/Archive.h"
#include "framework/loading/ArchiveTestSupport.h"
#include "framework/LogCapture.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using ArchiveFixtures::Format;
using ArchiveFixtures::RawEntry;
using ArchiveFixtures::makeArchive;
using ArchiveFixtures::readFile;
using ArchiveFixtures::writeFile;

// The runtime error's text, or empty when nothing was thrown.
template<typename F>
std::string errorOf(F&& f)
{
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

QMap<QString, QByteArray> asMap(const QList<ArchiveEntry>& entries)
{
    QMap<QString, QByteArray> map;
    for (const ArchiveEntry& e : entries)
        map.insert(e.path, e.data);
    return map;
}

QStringList pathsOf(const QList<ArchiveEntry>& entries)
{
    QStringList paths;
    for (const ArchiveEntry& e : entries)
        paths.append(e.path);
    return paths;
}

class ArchiveTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    QString path(const QString& name) const { return temp.filePath(name); }
    FrameworkTest::LogCapture log;

    void TearDown() override
    {
        if (HasFailure()) {
            for (const auto& m : log.all())
                std::fprintf(stderr, "log: %s\n", m.text.c_str());
        }
    }
};

TEST_F(ArchiveTest, DemoFolderPackedAsTarGzReadsBackWithTheSamePathsAndBytes)
{
    const auto demo = ArchiveFixtures::folderContents(ArchiveFixtures::demoFolder());
    ASSERT_GE(demo.size(), 10);
    const QByteArray packed = writeTarGz(demo.keys(), ArchiveFixtures::demoFolder());

    const auto entries = readZipEntries(packed);
    EXPECT_EQ(asMap(entries), demo);
    EXPECT_EQ(pathsOf(entries), demo.keys()); // archive order is the order given
    EXPECT_EQ(listZipEntries(packed), demo.keys());
    EXPECT_EQ(log.count(QtWarningMsg), 0);
}

TEST_F(ArchiveTest, DemoFilesWrittenAsZipAreNamedByFileNameAndExtract)
{
    const auto demo = ArchiveFixtures::folderContents(ArchiveFixtures::demoFolder());
    QStringList files;
    QMap<QString, QByteArray> byName;
    for (auto it = demo.begin(); it != demo.end(); ++it) {
        files.append(QDir(ArchiveFixtures::demoFolder()).filePath(it.key()));
        byName.insert(QFileInfo(it.key()).fileName(), it.value());
    }
    writeZipFile(files, path("demo.zip"));

    EXPECT_EQ(asMap(readZipEntriesFromFile(path("demo.zip"))), byName);
    extractZipToFolder(path("demo.zip"), path("out"));
    EXPECT_EQ(ArchiveFixtures::folderContents(path("out")), byName);
}

TEST_F(ArchiveTest, NonAsciiNamesRoundTripThroughEveryWriterAndReader)
{
    const QStringList names = {QStringLiteral("顔/笑顔.exp3.json"), QStringLiteral("café/crème.png"),
                               QStringLiteral("Ñandú.motion3.json")};
    for (const QString& name : names)
        ASSERT_TRUE(writeFile(path("src/" + name), name.toUtf8()));

    const QByteArray tar = writeTarGz(names, path("src"));
    EXPECT_EQ(pathsOf(readZipEntries(tar)), names);
    EXPECT_EQ(listZipEntries(tar), names);

    QStringList full;
    for (const QString& name : names)
        full.append(path("src/" + name));
    writeZipFile(full, path("names.zip"));
    const QStringList fileNames = {QStringLiteral("笑顔.exp3.json"), QStringLiteral("crème.png"),
                                   QStringLiteral("Ñandú.motion3.json")};
    EXPECT_EQ(pathsOf(readZipEntriesFromFile(path("names.zip"))), fileNames);

    extractZipToFolder(path("names.zip"), path("out"));
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(readFile(path("out/" + fileNames[i])), names[i].toUtf8());
}

TEST_F(ArchiveTest, NameRepairTouchesOnlyNamesThatWereEncodedTwice)
{
    // "顔.png" whose UTF-8 bytes were each taken as a character and encoded again.
    const QByteArray face = QStringLiteral("顔.png").toUtf8();
    const std::string twice = QString::fromLatin1(face).toStdString();
    const QByteArray zip = makeArchive({{twice, "a"}, {"plain.txt", "b"}, {"café.png", "c"}, {"顔.png", "d"}});

    const auto entries = readZipEntries(zip);
    EXPECT_EQ(pathsOf(entries), (QStringList{QStringLiteral("顔.png"), QStringLiteral("plain.txt"),
                                             QStringLiteral("café.png"), QStringLiteral("顔.png")}));
    // Names of characters below 256 are looked at; the Japanese one is not.
    EXPECT_EQ(log.count(QtDebugMsg, "file name is possibly double encoded."), 3);
}

TEST_F(ArchiveTest, NamesWithoutTheUtf8MarkerAreReadAsTheToolsThatWroteThemMeantThem)
{
    // As tools write them without the marker: UTF-8 bytes, the code page of Japanese Windows
    // systems, and bytes valid in neither, which stay distinct one character per byte.
    const QByteArray japanese = QByteArray("\x93\xfa\x96\x7b\x8c\xea.png"); // 日本語.png
    QByteArray zip = makeArchive({{"AAAAAAAAAAA", "utf8"}, {"BBBBBBBBBB", "cp932"}, {"CCCCCC", "other"}});
    zip = ArchiveFixtures::withRawName(zip, "AAAAAAAAAAA", QStringLiteral("café.png").toUtf8() + "ab");
    zip = ArchiveFixtures::withRawName(zip, "BBBBBBBBBB", japanese);
    zip = ArchiveFixtures::withRawName(zip, "CCCCCC", QByteArray("\xff\xfe.png", 6));

    const auto entries = readZipEntries(zip);
    EXPECT_EQ(pathsOf(entries), (QStringList{QStringLiteral("café.pngab"), QStringLiteral("日本語.png"),
                                             QString::fromLatin1("\xff\xfe.png")}));
    EXPECT_EQ(entries.value(1).data, "cp932");
    EXPECT_EQ(listZipEntries(zip), pathsOf(entries));
}

TEST_F(ArchiveTest, NamesMarkedUtf8ReadTheSameUnderTheCLocale)
{
    const QStringList names = {QStringLiteral("日本語/モデル.model3.json"), QStringLiteral("café.png")};
    const QByteArray zip = makeArchive({{names[0].toStdString(), "a"}, {names[1].toStdString(), "b"}});
    ASSERT_TRUE(writeFile(path("names.zip"), zip));
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    const QStringList read = pathsOf(readZipEntries(zip));
    const QStringList listed = listZipEntries(zip);
    const QStringList fromFile = pathsOf(readZipEntriesFromFile(path("names.zip")));
    bool extracted = true;
    try {
        extractZipToFolder(path("names.zip"), path("out"));
    } catch (const std::exception&) {
        extracted = false;
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ(read, names);
    EXPECT_EQ(listed, names);
    EXPECT_EQ(fromFile, names);
    EXPECT_TRUE(extracted);
    EXPECT_EQ(readFile(path("out/") + names[0]), "a");
    EXPECT_EQ(log.count(QtWarningMsg, "without a readable name"), 0);
}

TEST_F(ArchiveTest, FilesOtherSystemsAddBesideTheRealOnesAreKnown)
{
    const std::pair<const char*, bool> table[] = {
        {"__MACOSX/._Nori.model3.json", true},
        {"__MACOSX/Nori/._Nori.moc3", true},
        {"Nori/__MACOSX/x.png", true},
        {"Nori/._texture_00.png", true},
        {"._Nori.model3.json", true},
        {"Nori/Nori.model3.json", false},
        {"Nori/_texture.png", false},
        {"Nori/.hidden.png", false},
        {"MACOSX/a.png", false},
    };
    for (const auto& [name, metadata] : table)
        EXPECT_EQ(isArchiveMetadataPath(QString::fromUtf8(name)), metadata) << name;
}

TEST_F(ArchiveTest, OnlyEntriesAskedForAreInflatedEachWithinItsPlanAndTheBudget)
{
    // 256 MiB of zeros that no plan asks for cost neither time nor memory.
    const QByteArray bomb = ArchiveFixtures::makeZeroBomb(256LL << 20, "unused.bin");
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray zip = makeArchive({{"a.json", "{}"}, {"b.png", (png + std::string(100, 'p').c_str()).toStdString()},
                                  {"c.bin", std::string(5000, 'c')}, {"d.txt", "no"}});
    // The bomb is an archive of its own; its entry is listed with its size.
    const auto listed = readArchive(ArchiveSource::inMemory(bomb), [](const QString&, qint64) { return EntryPlan(); });
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].outcome, EntryOutcome::Listed);
    EXPECT_EQ(listed[0].size, 256LL << 20);

    LoadBudget budget(4000);
    QByteArrayView head;
    const auto items = readArchive(
        ArchiveSource::inMemory(zip),
        [&](const QString& path, qint64) -> EntryPlan {
            if (path == "a.json")
                return {.read = true, .maxSize = 10, .headSize = 0, .acceptsHead = {}};
            if (path == "b.png")
                return {.read = true, .maxSize = -1, .headSize = 8, .acceptsHead = [&](QByteArrayView bytes) {
                            return bytes.size() == 8 && bytes == png;
                        }};
            if (path == "c.bin")
                return {.read = true, .maxSize = -1, .headSize = 0, .acceptsHead = {}};
            return {.read = true, .maxSize = 1, .headSize = 0, .acceptsHead = {}};
        },
        ArchiveLimits::inMemory(), &budget);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].outcome, EntryOutcome::Read);
    EXPECT_EQ(items[0].data, "{}");
    EXPECT_EQ(items[1].outcome, EntryOutcome::Read);
    EXPECT_EQ(items[1].data.size(), 108);
    // 5000 bytes do not fit into what is left of 4000.
    EXPECT_EQ(items[2].outcome, EntryOutcome::OverBudget);
    EXPECT_TRUE(items[2].data.isEmpty());
    EXPECT_EQ(items[3].outcome, EntryOutcome::TooLarge);
    EXPECT_EQ(budget.used(), 110);

    const auto refused = readArchive(ArchiveSource::inMemory(zip), [](const QString& path, qint64) -> EntryPlan {
        if (path != "c.bin")
            return {};
        return {.read = true, .headSize = 4, .acceptsHead = [](QByteArrayView) { return false; }};
    });
    EXPECT_EQ(refused[2].outcome, EntryOutcome::HeadRefused);

    // A load that is cancelled stops reading.
    std::stop_source stop;
    stop.request_stop();
    LoadBudget cancelled(LoadLimits().budget, stop.get_token());
    try {
        readArchive(ArchiveSource::inMemory(zip), {}, ArchiveLimits::inMemory(), &cancelled);
        ADD_FAILURE() << "not cancelled";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.fault(), ArchiveFault::Cancelled);
    }
}

TEST_F(ArchiveTest, EachRefusedArchiveSaysWhy)
{
    std::string data;
    for (int i = 0; i < 4000; ++i)
        data += std::to_string(i * 7919 % 10007) + ",";
    const QByteArray good = makeArchive({{"a.json", data}, {"b.json", data + "b"}});
    ArchiveLimits few = ArchiveLimits::inMemory();
    few.maxEntries = 1;
    ArchiveLimits small = ArchiveLimits::inMemory();
    small.maxArchiveSize = 100;
    struct Case
    {
        const char* what;
        QByteArray bytes;
        ArchiveLimits limits;
        ArchiveFault fault;
    };
    const Case cases[] = {
        {"no archive", "this is not an archive at all", ArchiveLimits::inMemory(), ArchiveFault::NotAnArchive},
        {"cut at a tenth", good.left(good.size() / 10), ArchiveLimits::inMemory(), ArchiveFault::Damaged},
        {"cut in half", good.left(good.size() / 2), ArchiveLimits::inMemory(), ArchiveFault::Damaged},
        {"cut before its end", good.left(good.size() - 30), ArchiveLimits::inMemory(), ArchiveFault::Damaged},
        {"too many entries", good, few, ArchiveFault::TooManyEntries},
        {"too large", good, small, ArchiveFault::TooLarge},
        {"bomb", ArchiveFixtures::makeZeroBomb(100LL << 20), ArchiveLimits::inMemory(), ArchiveFault::CompressionRatio},
    };
    for (const Case& c : cases) {
        try {
            readZipEntries(c.bytes, c.limits);
            ADD_FAILURE() << c.what << ": read";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.fault(), c.fault) << c.what << ": " << e.what();
        }
    }
}

TEST_F(ArchiveTest, StreamedZipsAndPlainTarsReadLikeAnyOther)
{
    const std::string big(200000, 'q');
    const QByteArray streamed = makeArchive({{"a.json", "{}"}, {"b.bin", big}}, Format::Zip, true);
    const auto entries = readZipEntries(streamed);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].data.size(), qsizetype(big.size()));

    const QByteArray tar = makeArchive({{"dir/", "", AE_IFDIR}, {"dir/x.txt", "x"}}, Format::Ustar);
    EXPECT_EQ(asMap(readZipEntries(tar)), (QMap<QString, QByteArray>{{"dir/x.txt", "x"}}));
}

TEST_F(ArchiveTest, FoldersAreSkippedAndZeroSizedFilesKept)
{
    const QByteArray onlyFolders = makeArchive({{"a/", "", AE_IFDIR}, {"a/b/", "", AE_IFDIR}});
    EXPECT_TRUE(readZipEntries(onlyFolders).isEmpty());
    EXPECT_TRUE(listZipEntries(onlyFolders).isEmpty());
    ASSERT_TRUE(writeFile(path("folders.zip"), onlyFolders));
    extractZipToFolder(path("folders.zip"), path("out"));
    EXPECT_TRUE(QDir(path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    const QByteArray empty = makeArchive({{"empty.txt", ""}, {"a/b/c.json", "{\n}\n"}});
    const auto entries = readZipEntries(empty);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].data.isEmpty());
    ASSERT_TRUE(writeFile(path("e.zip"), empty));
    extractZipToFolder(path("e.zip"), path("fresh"));
    EXPECT_TRUE(QFileInfo(path("fresh/empty.txt")).isFile());
    EXPECT_EQ(QFileInfo(path("fresh/empty.txt")).size(), 0);
    EXPECT_EQ(readFile(path("fresh/a/b/c.json")), "{\n}\n");
}

TEST_F(ArchiveTest, ExtractionReplacesExistingFiles)
{
    ASSERT_TRUE(writeFile(path("out/x.txt"), "a much longer old content"));
    ASSERT_TRUE(writeFile(path("x.zip"), makeArchive({{"x.txt", "new"}})));
    extractZipToFolder(path("x.zip"), path("out"));
    EXPECT_EQ(readFile(path("out/x.txt")), "new");
    // No staging folder is left behind.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"x.txt"});
}

TEST_F(ArchiveTest, EntriesThatLeaveTheirRootAreNeitherReadNorWritten)
{
    for (const Format format : {Format::Zip, Format::TarGz}) {
        SCOPED_TRACE(int(format));
        const QByteArray bytes = makeArchive({{"../x.txt", "up"},
                                              {"a/../../y.txt", "up2"},
                                              {"/tmp/abs.txt", "abs"},
                                              {"C:/win.txt", "drive"},
                                              {"..\\back.txt", "back"},
                                              {"link", "", AE_IFLNK, "/etc/passwd"},
                                              {"ok/../fine.txt", "fine"},
                                              {"good.txt", "good"}},
                                             format);
        EXPECT_EQ(pathsOf(readZipEntries(bytes)), (QStringList{"ok/../fine.txt", "good.txt"}));
        EXPECT_EQ(listZipEntries(bytes), (QStringList{"ok/../fine.txt", "good.txt"}));

        QTemporaryDir root;
        const QString dest = root.filePath("dest/inner");
        ASSERT_TRUE(writeFile(root.filePath("archive"), bytes));
        extractZipToFolder(root.filePath("archive"), dest);
        EXPECT_EQ(ArchiveFixtures::folderContents(root.path()).keys(),
                  (QStringList{"archive", "dest/inner/fine.txt", "dest/inner/good.txt"}));
        EXPECT_FALSE(QFile::exists("/tmp/abs.txt"));
    }
}

TEST_F(ArchiveTest, ExtractionNeverWritesThroughLinksThatPointOut)
{
    QTemporaryDir outside;
    ASSERT_TRUE(writeFile(outside.filePath("victim.txt"), "keep"));
    ASSERT_TRUE(QDir().mkpath(path("dest")));
    ASSERT_TRUE(QFile::link(outside.path(), path("dest/out")));
    ASSERT_TRUE(QFile::link(outside.filePath("victim.txt"), path("dest/victim.txt")));
    ASSERT_TRUE(QFile::link(outside.filePath("missing"), path("dest/dangling")));

    ASSERT_TRUE(writeFile(path("a.zip"), makeArchive({{"out/victim.txt", "owned"},
                                                      {"out/new/file.txt", "owned"},
                                                      {"victim.txt", "owned"},
                                                      {"dangling/x.txt", "owned"},
                                                      {"inside.txt", "fine"}})));
    extractZipToFolder(path("a.zip"), path("dest"));
    EXPECT_EQ(readFile(outside.filePath("victim.txt")), "keep");
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"victim.txt"});
    EXPECT_EQ(readFile(path("dest/inside.txt")), "fine");
    EXPECT_EQ(log.count(QtWarningMsg, "outside the folder"), 4);
}

TEST_F(ArchiveTest, ZipBombIsRefusedAndWritesNothing)
{
    const QByteArray bomb = ArchiveFixtures::makeZeroBomb(100LL << 20);
    ASSERT_LT(bomb.size(), 1 << 20);
    EXPECT_EQ(errorOf([&] { readZipEntries(bomb); }), "Archive expands too much");

    ASSERT_TRUE(writeFile(path("bomb.zip"), bomb));
    EXPECT_EQ(errorOf([&] { extractZipToFolder(path("bomb.zip"), path("out")); }), "Archive expands too much");
    EXPECT_FALSE(QFileInfo::exists(path("out")));

    // Into a folder that exists, next to an entry that would have been fine.
    QByteArray mixed = makeArchive({{"first.txt", "fine"}});
    ASSERT_TRUE(QDir().mkpath(path("existing")));
    ArchiveLimits limits = ArchiveLimits::extraction();
    limits.expansionFloor = 1000;
    limits.maxExpansion = 2;
    ASSERT_TRUE(writeFile(path("mixed.zip"), makeArchive({{"first.txt", "fine"}, {"zeros", std::string(100000, '\0')}})));
    EXPECT_EQ(errorOf([&] { extractZipToFolder(path("mixed.zip"), path("existing"), limits); }),
              "Archive expands too much");
    EXPECT_TRUE(QDir(path("existing")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(ArchiveTest, LimitsOnEntriesAndSizesEndTheRead)
{
    ArchiveLimits limits = ArchiveLimits::inMemory();
    limits.maxEntries = 3;
    const QByteArray four = makeArchive({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}});
    EXPECT_EQ(errorOf([&] { readZipEntries(four, limits); }), "Archive has too many entries");
    EXPECT_EQ(errorOf([&] { listZipEntries(four, limits); }), "Archive has too many entries");
    EXPECT_EQ(readZipEntries(makeArchive({{"a", "1"}, {"b", "2"}, {"c", "3"}}), limits).size(), 3);

    limits = ArchiveLimits::inMemory();
    limits.maxEntrySize = 10;
    EXPECT_EQ(errorOf([&] { readZipEntries(makeArchive({{"big", std::string(11, 'x')}}), limits); }),
              "Archive entry is too large");
    EXPECT_EQ(readZipEntries(makeArchive({{"fits", std::string(10, 'x')}}), limits).size(), 1);

    limits = ArchiveLimits::inMemory();
    limits.maxTotalSize = 15;
    EXPECT_EQ(errorOf([&] { readZipEntries(makeArchive({{"a", std::string(8, 'x')}, {"b", std::string(8, 'y')}}), limits); }),
              "Archive is too large to unpack");
    EXPECT_EQ(log.count(QtWarningMsg, "Archive"), 4);
}

TEST_F(ArchiveTest, BytesThatAreNoArchiveOrDamagedArchivesAreErrors)
{
    EXPECT_EQ(errorOf([] { readZipEntries("this is not an archive at all"); }), "Failed to open zip");
    EXPECT_EQ(errorOf([] { listZipEntries("this is not an archive at all"); }), "Failed to open zip");
    EXPECT_EQ(errorOf([&] { readZipEntriesFromFile(path("missing.zip")); }), "Failed to open file");
    EXPECT_EQ(errorOf([&] { extractZipToFolder(path("missing.zip"), path("out")); }), "Failed to open zip");

    // A description of local files is no archive to read from outside.
    EXPECT_EQ(errorOf([] { readZipEntries("#mtree\n./passwd type=file contents=/etc/passwd\n"); }), "Failed to open zip");

    std::string data;
    for (int i = 0; i < 4000; ++i)
        data += std::to_string(i * 7919 % 10007) + ",";
    const QByteArray good = makeArchive({{"a.json", data}, {"b.json", data + "b"}});
    ASSERT_EQ(readZipEntries(good).size(), 2);

    const QByteArray truncated = good.left(good.size() / 2);
    EXPECT_FALSE(errorOf([&] { readZipEntries(truncated); }).empty());

    QByteArray corrupt = good;
    for (int i = 100; i < 140; ++i)
        corrupt[i] = char(corrupt[i] ^ 0x5a);
    EXPECT_FALSE(errorOf([&] { readZipEntries(corrupt); }).empty());
    ASSERT_TRUE(writeFile(path("corrupt.zip"), corrupt));
    EXPECT_FALSE(errorOf([&] { extractZipToFolder(path("corrupt.zip"), path("out")); }).empty());
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

TEST_F(ArchiveTest, ZipOfSameNamedFilesHasTwoEntriesOfThatName)
{
    ASSERT_TRUE(writeFile(path("dir1/readme.txt"), "one"));
    ASSERT_TRUE(writeFile(path("dir2/readme.txt"), "two"));
    writeZipFile({path("dir1/readme.txt"), path("missing.txt"), path("dir2/readme.txt")}, path("r.zip"));
    const auto entries = readZipEntriesFromFile(path("r.zip"));
    EXPECT_EQ(pathsOf(entries), (QStringList{"readme.txt", "readme.txt"}));
    EXPECT_EQ(entries[1].data, "two");
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to open for zip"), 1);
}

TEST_F(ArchiveTest, ZipFileIsReplacedWholeOrNotAtAll)
{
    ASSERT_TRUE(writeFile(path("keep.zip"), "previous"));
    EXPECT_EQ(errorOf([&] { writeZipFile({}, path("no/such/folder/x.zip")); }), "Failed to open zip");

    ASSERT_TRUE(writeFile(path("f.txt"), "data"));
    writeZipFile({path("f.txt")}, path("keep.zip"));
    EXPECT_EQ(asMap(readZipEntriesFromFile(path("keep.zip"))).value("f.txt"), "data");
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"f.txt", "keep.zip"}));
}

TEST_F(ArchiveTest, TarGzLeavesOutMissingFilesAndReadsRelativePathsFromTheCurrentFolder)
{
    ASSERT_TRUE(writeFile(path("there.txt"), "here"));
    const QByteArray withBase = writeTarGz({"missing.txt", "there.txt"}, temp.path());
    EXPECT_EQ(log.count(QtWarningMsg, "Failed to open for zip"), 1);
    EXPECT_EQ(asMap(readZipEntries(withBase)), (QMap<QString, QByteArray>{{"there.txt", "here"}}));

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    const QByteArray relative = writeTarGz({"there.txt"});
    QDir::setCurrent(previous);
    // Compared by contents: the gzip header carries the time of writing.
    EXPECT_EQ(asMap(readZipEntries(relative)), asMap(readZipEntries(withBase)));

    // Large contents are never cut: the buffer grows with the archive.
    std::string noise(3 << 20, '\0');
    quint32 x = 1;
    for (char& c : noise)
        c = char((x = x * 1664525u + 1013904223u) >> 24);
    ASSERT_TRUE(writeFile(path("noise.bin"), QByteArray::fromStdString(noise)));
    EXPECT_EQ(readZipEntries(writeTarGz({"noise.bin"}, temp.path())).value(0).data, QByteArray::fromStdString(noise));
}

} // namespace

#include "framework/vizasettings/VizaJsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace Vexalo::Orvena::Framework;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QByteArray current = R"({"major": 3, "minor": 0, "model": {"name": "New"}})";

TEST(VizaJsonFile, ReadableFilesAreReplacedWithoutBackup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fox.viza.json");
    EXPECT_EQ(writeVizaJsonFile(path, current), QString()) << "a new file";
    put(path, R"({"major": 3, "minor": 0})");
    EXPECT_EQ(writeVizaJsonFile(path, current), QString());
    EXPECT_EQ(contents(path), current);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"fox.viza.json"});
}

TEST(VizaJsonFile, FilesThatCouldNotBeReadAreKeptAsBackups)
{
    const QByteArray kept[] = {
        "{ damaged",
        R"({"major": 2})",                                                              // unconverted old version
        R"({"major": 4, "minor": 1, "future": true})",                                  // newer version
        R"({"major": 3, "parameter": {"automationConnections": [{"controlId": "A"}]}})", // refused as invalid
    };
    for (const QByteArray& original : kept) {
        QTemporaryDir dir;
        const QString path = dir.filePath("fox.viza.json");
        put(path, original);
        EXPECT_EQ(writeVizaJsonFile(path, current), path + ".bak") << original.constData();
        EXPECT_EQ(contents(path + ".bak"), original);
        EXPECT_EQ(contents(path), current);
        // The next save over our own text needs no backup, and earlier backups stay.
        EXPECT_EQ(writeVizaJsonFile(path, current), QString());
        put(path, original);
        EXPECT_EQ(writeVizaJsonFile(path, current), path + ".bak2");
        EXPECT_EQ(contents(path + ".bak"), original);
    }
}

TEST(VizaJsonFile, FailuresAreReportedAndWriteNothing)
{
    QTemporaryDir dir;
    EXPECT_FALSE(writeVizaJsonFile(dir.filePath("missing/fox.viza.json"), current));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    const QString folder = dir.filePath("folder.viza.json");
    ASSERT_TRUE(QDir().mkdir(folder));
    const auto result = writeVizaJsonFile(folder, current);
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace

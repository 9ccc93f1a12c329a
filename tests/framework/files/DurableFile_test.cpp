#include "framework/files/DurableFile.h"

#include <cerrno>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace Vexalo::Orvena::Framework;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Installs calls of which one fails with EIO, for one test.
class FailingCalls
{
public:
    explicit FailingCalls(DurableFileCalls calls) : m_previous(setDurableFileCalls(calls)) {}
    ~FailingCalls() { setDurableFileCalls(m_previous); }

private:
    DurableFileCalls m_previous;
};

DurableFileCalls with(DurableFileCalls calls) { return calls; }

ssize_t failWrite(int, const void*, std::size_t)
{
    errno = EIO;
    return -1;
}
// A disk that fills up: a few bytes at a time, then no more room.
ssize_t shortWrite(int fd, const void* data, std::size_t size)
{
    if (size <= 3) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, 3);
}
int failSync(int)
{
    errno = EIO;
    return -1;
}
int failRename(const char*, const char*)
{
    errno = EIO;
    return -1;
}

TEST(DurableFile, ReplacesAndCreatesFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.viza.json");
    ASSERT_TRUE(replaceFileDurably(path, "first"));
    EXPECT_EQ(contents(path), "first");
    ::chmod(QFile::encodeName(path).constData(), 0640);
    ASSERT_TRUE(replaceFileDurably(path, "second"));
    EXPECT_EQ(contents(path), "second");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the access rights of the replaced file stay";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.viza.json"});

    EXPECT_TRUE(createFileDurably(dir.filePath("a.bak"), "kept"));
    EXPECT_FALSE(createFileDurably(dir.filePath("a.bak"), "other")) << "a backup never replaces a file";
    EXPECT_EQ(contents(dir.filePath("a.bak")), "kept");
}

// Each failing step leaves the earlier file as it was, reports the step and leaves no
// temporary file behind.
TEST(DurableFile, AFailingStepKeepsTheEarlierFile)
{
    const DurableFileCalls system = systemDurableFileCalls();
    const struct
    {
        const char* name;
        DurableFileCalls calls;
        DurableFileError::Step step;
    } cases[] = {
        {"write", with({&failWrite, system.fdatasync, system.fsync, system.rename}), DurableFileError::Write},
        {"short write", with({&shortWrite, system.fdatasync, system.fsync, system.rename}), DurableFileError::Write},
        {"file sync", with({system.write, &failSync, system.fsync, system.rename}), DurableFileError::Sync},
        {"rename", with({system.write, system.fdatasync, system.fsync, &failRename}), DurableFileError::Replace},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.viza.json");
        ASSERT_TRUE(replaceFileDurably(path, "earlier"));
        {
            FailingCalls failing(c.calls);
            const auto result = replaceFileDurably(path, "a longer later text");
            ASSERT_FALSE(result) << c.name;
            EXPECT_EQ(result.error().step, c.step) << c.name;
            EXPECT_TRUE(result.error().text.contains(path)) << c.name;
            if (c.step != DurableFileError::Replace) {
                EXPECT_FALSE(createFileDurably(dir.filePath("a.bak"), "backup")) << c.name;
            }
        }
        EXPECT_EQ(contents(path), "earlier") << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.viza.json"}) << c.name;
    }
}

// The folder is synced after the rename: the new file is in place, but its name may not be on
// the disk yet, so the save is not reported as done.
TEST(DurableFile, AFailingFolderSyncIsAFailure)
{
    const DurableFileCalls system = systemDurableFileCalls();
    QTemporaryDir dir;
    const QString path = dir.filePath("a.viza.json");
    FailingCalls failing({system.write, system.fdatasync, &failSync, system.rename});
    const auto result = replaceFileDurably(path, "text");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().step, DurableFileError::Sync);
}

TEST(DurableFile, TargetsThatAreNoFileAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.viza.json"));
    const auto folder = replaceFileDurably(dir.filePath("folder.viza.json"), "text");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().step, DurableFileError::Open);
    EXPECT_FALSE(replaceFileDurably(dir.filePath("missing/a.viza.json"), "text"));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

} // namespace

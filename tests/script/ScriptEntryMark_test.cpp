#include "script/ScriptEntryMark.h"

#include <QFile>
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"

namespace ScriptTest {
namespace {

using Fw::ScriptEntryMark;

// Opening the file again stands for the next start: it reads what the run left in the page.
TEST(ScriptEntryMark, NamesTheInnermostRunningScriptAndNothingOnceTheEntriesEnd)
{
    ScriptFolder folder;
    const QString path = folder.path("mark");
    int owner = 0;
    EXPECT_EQ(ScriptEntryMark::open(path, &owner), QString());
    {
        ScriptEntryMark::Scope outer("/scripts/outer.js");
        {
            ScriptEntryMark::Scope inner("/scripts/ïnner.js");
            EXPECT_EQ(ScriptEntryMark::open(path, &owner), QString::fromUtf8("/scripts/ïnner.js"));
        }
        EXPECT_EQ(ScriptEntryMark::open(path, &owner), "/scripts/outer.js");
    }
    EXPECT_EQ(ScriptEntryMark::open(path, &owner), QString());
    {
        ScriptEntryMark::Scope entry("/scripts/closed.js");
        // A run that ends in order blames nothing, even from inside a script.
        ScriptEntryMark::close(&owner);
    }
    EXPECT_FALSE(ScriptEntryMark::isOpen());
    EXPECT_EQ(ScriptEntryMark::open(path, &owner), QString());
    ScriptEntryMark::close(&owner);
}

TEST(ScriptEntryMark, AFileThatHoldsNoRecordNamesNothingAndIsTakenOver)
{
    ScriptFolder folder;
    const QString path = folder.path("mark");
    QByteArray tooLong(4096, '\0');
    tooLong.replace(0, 8, "VIZASCR1");
    tooLong[8] = 1;
    tooLong[12] = char(0xff);
    tooLong[13] = char(0xff);
    const QByteArray cases[] = {QByteArray(), QByteArray("VIZASCR1\x01"), QByteArray(4096, 'x'), tooLong};
    for (const QByteArray& bytes : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        int owner = 0;
        EXPECT_EQ(ScriptEntryMark::open(path, &owner), QString());
        {
            ScriptEntryMark::Scope entry("/scripts/a.js");
            EXPECT_EQ(ScriptEntryMark::open(path, &owner), "/scripts/a.js");
        }
        ScriptEntryMark::close(&owner);
    }
}

} // namespace
} // namespace ScriptTest

#include <gtest/gtest.h>

#include "online/update/MaintenanceToolPackage.h"
#include "support/CaptureLog.h"

using namespace Vexalo::Orvena::MaintenanceTool;

TEST(MaintenanceToolOutput, TheXmlIsFoundAfterTheLogLinesAndReadIntoRecords)
{
    struct Case
    {
        const char* what;
        QByteArray output;
        int count;
    } cases[] = {
        {"log lines only", "[0] Warning: something\n[1] done\n", 0},
        {"short empty root", "[0] log\n<updates/>\n", 0},
        {"empty", "", 0},
        {"log before the root", "[12] Checking\n<updates>\n <update id=\"a\"/>\n</updates>\n", 1},
        {"broken after two", "<updates><update id=\"a\"/><update id=\"b\"/><update id=\"c\"</updates>", 2},
        {"text after the root", "<updates><update id=\"a\"/></updates>trailing <update id=\"x\"/>", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseUpdates(c.output).size(), c.count) << c.what;

    const QList<Package> updates =
        parseUpdates("[5] log\n<updates><update id=\"pkg.a\" name=\"A\" version=\"1.2.0\" size=\"1024\"/></updates>");
    ASSERT_EQ(updates.size(), 1);
    Package expected;
    expected.name = "pkg.a";
    expected.displayName = "A";
    expected.latestVersion = "1.2.0";
    expected.size = 1024;
    expected.totalSize = 1024;
    EXPECT_EQ(updates[0], expected);

    const QList<Package> available = parseAvailablePackages(
        "<availablepackages><package name=\"n\" displayname=\"N\" version=\"2\" installedVersion=\"1\" "
        "uncompressedsize=\"x\" compressedsize=\"9\"/><package name=\"m\"/></availablepackages>");
    ASSERT_EQ(available.size(), 2);
    EXPECT_EQ(available[0].installedVersion, QString("1"));
    EXPECT_EQ(available[0].size, quint64(0)) << "a number that does not parse";
    EXPECT_EQ(available[1].latestVersion, QString(""));
    EXPECT_FALSE(available[1].installedVersion.has_value());
    EXPECT_FALSE(available[1].size.has_value());
}

TEST(MaintenanceToolOutput, DependencySizesAddTheDirectDependenciesByExactName)
{
    const QList<Package> local = addDependencySizes(
        parseLocalPackages("<localpackages>"
                           "<package name=\"X\" uncompressedsize=\"100\" dependencies=\"Y,Z,Y\" version=\"1\"/>"
                           "<package name=\"Y\" uncompressedsize=\"10\" dependencies=\"Z\"/>"
                           "<package name=\"Z\" uncompressedsize=\"5\"/>"
                           "<package name=\"B\" uncompressedsize=\"1\" dependencies=\"Y, Z\"/>"
                           "<package name=\"N\" dependencies=\"Z\"/>"
                           "<package name=\"S\" uncompressedsize=\"7\" dependencies=\"S,None,W\"/>"
                           "<package name=\"W\"/>"
                           "<package name=\"Y\" uncompressedsize=\"999\"/>"
                           "</localpackages>"));
    ASSERT_EQ(local.size(), 8);
    EXPECT_EQ(local[0].totalSize, 125u);
    EXPECT_EQ(local[1].totalSize, 15u) << "Y's own dependency, not Z's";
    EXPECT_EQ(local[2].totalSize, 5u);
    EXPECT_EQ(local[3].totalSize, 11u) << "the part \" Z\" names nothing";
    EXPECT_EQ(local[4].totalSize, 5u);
    EXPECT_FALSE(local[4].size.has_value());
    EXPECT_EQ(local[5].totalSize, 14u) << "itself once more; W without a size adds 0";
    EXPECT_EQ(local[0].installedVersion, QString("1"));
    EXPECT_FALSE(local[0].latestVersion.has_value());
}

TEST(MaintenanceToolOutput, IsLatestComparesTheVersionsNumerically)
{
    struct Case
    {
        std::optional<QString> installed;
        std::optional<QString> latest;
        bool isLatest;
    } cases[] = {
        {"1.2", "1.2.0", false}, {"1.10", "1.9", true},        {"2.0", "2.0", true},
        {"2.0", "beta", true},   {"2.0", std::nullopt, false}, {std::nullopt, "1", false},
    };
    for (const Case& c : cases) {
        Package p;
        p.installedVersion = c.installed;
        p.latestVersion = c.latest;
        EXPECT_EQ(p.isLatest(), c.isLatest)
            << c.installed.value_or("-").toStdString() << " " << c.latest.value_or("-").toStdString();
    }
}

TEST(MaintenanceToolOutput, DumpWritesItsEightLines)
{
    const Package local = parseLocalPackages("<localpackages><package name=\"a\" version=\"1\"/></localpackages>")[0];
    CaptureLog log;
    local.dump();
    for (const char* line :
         {"packageName: \"a\"", "displayname: \"\"", "latestVersion: null", "installedVersion: \"1\"", "size: 0",
          "isInstalled: true", "isLatest: false", "isEmpty: false"})
        EXPECT_TRUE(log.hasExactly(QtDebugMsg, line)) << line;
}

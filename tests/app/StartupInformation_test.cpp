#include "app/StartupInformation.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "app/logging/MessageRouting.h"
#include "framework/LogCapture.h"

namespace {

using namespace Vexalo::Orvena::Viza;

class StartupInformation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(QStringLiteral("orvena VIZA"));
        QCoreApplication::setApplicationVersion(QStringLiteral("2.7.2"));
    }
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }
};

TEST_F(StartupInformation, TheStandardRulesLeaveTheFourInfoLines)
{
    applyFilterRules();
    FrameworkTest::LogCapture log;
    writeStartupInformation(currentStartupVersions());
    ASSERT_EQ(log.all().size(), 4u);
    for (const auto& m : log.all()) {
        EXPECT_EQ(m.type, QtInfoMsg);
        EXPECT_EQ(m.category, "default");
    }
    EXPECT_EQ(log.all()[0].text, "---  \"orvena VIZA\"  ---");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\"\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d .+\"$"))
                    .match(QString::fromStdString(log.all()[1].text))
                    .hasMatch())
        << log.all()[1].text;
    EXPECT_EQ(log.all()[2].text, "Version: \"2.7.2\"");
    EXPECT_EQ(log.all()[3].text.rfind("Platform: \"", 0), 0u);
}

TEST_F(StartupInformation, WithDebugOutputTheBlockNamesTheBuildsVersions)
{
    StartupVersions versions = currentStartupVersions();
    versions.logRoomVersions = [] {
        qDebug() << "Photon:" << QStringLiteral("5.0.11.0");
        qDebug() << "Photon App:" << QStringLiteral("1.5");
    };
    FrameworkTest::LogCapture log;
    writeStartupInformation(versions);
    ASSERT_EQ(log.all().size(), 17u);
    EXPECT_EQ(log.all()[7].text, "spdlog: \"1.10.0\"");
    EXPECT_EQ(log.all()[8].text, "libarchive: " + std::to_string(versions.libarchiveHeader));
    EXPECT_EQ(log.all()[9].text, "cereal: \"1.3.2\"");
    EXPECT_EQ(log.all()[10].text, "Morvex: \"6.0.1\"");
    EXPECT_EQ(log.all()[12].text, "Camera backend: \"V4L2\"");
    EXPECT_EQ(log.all()[13].text, "HAGS (Hardware Accelerated GPU Scheduling): Disabled");
    EXPECT_EQ(log.all()[14].text, "Photon: \"5.0.11.0\"");
    EXPECT_EQ(log.all()[15].text, "Photon App: \"1.5\"");
    EXPECT_EQ(log.all()[16].text, "--- --- ---");
}

TEST_F(StartupInformation, ALibarchiveOfAnotherVersionIsWarnedAboutThroughTheRules)
{
    applyFilterRules();
    StartupVersions versions = currentStartupVersions();
    // The loaded library is the build's own.
    EXPECT_EQ(versions.libarchiveRuntime, versions.libarchiveHeader);
    versions.libarchiveRuntime = 3008001;
    versions.libarchiveRuntimeText = QStringLiteral("3.8.1");
    FrameworkTest::LogCapture log;
    writeStartupInformation(versions);
    ASSERT_EQ(log.all().size(), 5u);
    EXPECT_EQ(log.all()[4].type, QtWarningMsg);
    EXPECT_EQ(log.all()[4].text, "\"libarchive mismatch version! dynamic:3.8.1, header:" +
                                     versions.libarchiveHeaderText.toStdString() + "\"");
}

TEST(MorvexVersion, TheCoreNumberReadsAsThreeFields)
{
    EXPECT_EQ(morvexVersionText((6u << 24) | (0u << 16) | 1u), QStringLiteral("6.0.1"));
    EXPECT_EQ(morvexVersionText(0xFFFFFFFFu), QStringLiteral("255.255.65535"));
}

} // namespace

#include <gtest/gtest.h>

#include "framework/FrameworkStartup.h"
#include "framework/LogCapture.h"
#include "framework/model/Model.h"
#include "framework/model/ModelFiles.h"
#include "framework/model/ModelTestSupport.h"
#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaSettings.h"
#include "moc3writer/Moc3Writer.h"

using namespace Vexalo::Orvena::Framework;
using FrameworkTest::LogCapture;

namespace {

class DefaultVizaJsonPath : public testing::Test
{
protected:
    static void SetUpTestSuite() { startFramework(); }
    static void TearDownTestSuite() { disposeFramework(); }
};

TEST_F(DefaultVizaJsonPath, NamedAfterTheModelInItsFolder)
{
    const QByteArray moc = ModelTest::mocBytes(viza::moc3::sampleModel(6));
    const QByteArray png = ModelTest::pngBytes();
    ModelFiles files;
    files.moc = "Fox.moc3";
    files.textures = {"Fox.png"};
    files.home = "/models/fox/";
    files.entries.insert("Fox.moc3", moc);
    files.entries.insert("Fox.png", png);
    Model model;
    ASSERT_FALSE(model.setModelFiles(files).has_value());
    const auto* settings = model.findChild<VizaSettings*>();
    ASSERT_NE(settings, nullptr);
    LogCapture log;
    EXPECT_EQ(defaultVizaJsonPath(settings), "/models/fox/Fox.viza.json");
    EXPECT_EQ(log.count(QtWarningMsg), 0);
}

TEST_F(DefaultVizaJsonPath, UnnamedModelsGetTheDefaultNameAndItemsNoPath)
{
    Model model;
    LogCapture log;
    EXPECT_TRUE(defaultVizaJsonPath(model.findChild<VizaSettings*>()).endsWith("default.viza.json"));
    EXPECT_TRUE(log.has(QtWarningMsg, "default.viza.json!!"));

    QObject image;
    VizaSettings itemSettings(&image);
    EXPECT_EQ(defaultVizaJsonPath(&itemSettings), QString());
    EXPECT_EQ(defaultVizaJsonPath(nullptr), QString());
}

// Names come from model files and live settings: only one that can stand alone as a file name
// names the file.
TEST_F(DefaultVizaJsonPath, OnlyPlainFileNamesAreUsed)
{
    const struct
    {
        QString name;
        QString stem;
    } cases[] = {
        {"Fox", "Fox"},           {"v1..2", "v1..2"},       {"モデル", "モデル"},     {"two words", "two words"},
        {"", "default"},          {".", "default"},         {"..", "default"},        {"../up", "default"},
        {"a/b", "default"},       {"a\\b", "default"},     {"tab\there", "default"}, {QString(QChar(0x7f)), "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(vizaJsonFileStem(c.name), c.stem);
    }

    const QByteArray moc = ModelTest::mocBytes(viza::moc3::sampleModel(6));
    ModelFiles files;
    files.moc = "Fo\tx.moc3";
    files.textures = {"Fox.png"};
    files.home = "/models/fox/";
    files.entries.insert("Fo\tx.moc3", moc);
    files.entries.insert("Fox.png", ModelTest::pngBytes());
    Model model;
    ASSERT_FALSE(model.setModelFiles(files).has_value());
    LogCapture log;
    EXPECT_EQ(defaultVizaJsonPath(model.findChild<VizaSettings*>()), "/models/fox/default.viza.json");
    EXPECT_TRUE(log.has(QtWarningMsg, "default.viza.json!!"));
}

} // namespace

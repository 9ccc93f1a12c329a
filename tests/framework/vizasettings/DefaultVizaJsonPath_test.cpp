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

} // namespace

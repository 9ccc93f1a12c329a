#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include "framework/FrameworkStartup.h"
#include "framework/LogCapture.h"
#include "framework/model/Model.h"
#include "framework/model/ModelFiles.h"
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
    const viza::moc3::Moc3Image image = viza::moc3::writeMoc3(viza::moc3::sampleModel(6), {.version = 6});
    QImage texture(4, 4, QImage::Format_RGBA8888);
    texture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    texture.save(&buffer, "PNG");
    ModelFiles files;
    files.moc = "Fox.moc3";
    files.textures = {"Fox.png"};
    files.home = "/models/fox/";
    files.entries.insert("Fox.moc3", QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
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

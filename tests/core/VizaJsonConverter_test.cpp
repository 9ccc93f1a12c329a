#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/VizaJsonConverter.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneManager.h"
#include "framework/vizasettings/LegacyDocumentWriter.h"
#include "framework/vizasettings/VizaSettings.h"

using namespace Vexalo::Orvena;
using namespace Vexalo::Orvena::Viza;
using VizaSettingsTest::LegacyDocumentWriter;

namespace {

QByteArray eyeGraphDocument(int major)
{
    LegacyDocumentWriter w;
    return w.document(major,
                      {w.graph({w.node("SourceNode", "\"key\": \"EyeOpenLeft\"", 0),
                                w.node("WeightNode", "\"weight\": 0.5, \"forceZero\": false"),
                                w.node("ResultNode", "\"key\": \"ParamEyeLOpen\"")}),
                       w.graph({w.node("SourceNode", "\"key\": \"Auto\"", 0),
                                w.node("WaveNode", "\"offset\": 0.5, \"peak\": 0.5, \"cycle\": {\"count\": 3000}, \"type\": 1"),
                                w.node("ResultNode", "\"key\": \"ParamBreath\"")})},
                      "\"model\": {\"name\": \"Fox\"}");
}

TEST(VizaJsonConverter, OnlyTheTwoOldMajorsAreConverted)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        bool converted;
    };
    const Case cases[] = {
        {"major 1", eyeGraphDocument(1), true},
        {"major 2", eyeGraphDocument(2), true},
        {"major 3", R"({"major": 3, "minor": 0})", false},
        {"major 4", R"({"major": 4, "minor": 0})", false},
        {"major 0", R"({"major": 0})", false},
        {"no major", R"({"minor": 1, "animation": {}})", false},
        {"major as text", R"({"major": "2"})", false},
        {"fractional major", R"({"major": 2.5})", false},
        {"not JSON", "major 2", false},
        {"JSON array", "[2]", false},
        {"empty", "", false},
    };
    VizaJsonConverter converter;
    for (const Case& c : cases) {
        const std::optional<QByteArray> result = converter.convert(c.text);
        ASSERT_EQ(result.has_value(), c.converted) << c.name;
        if (!result)
            continue;
        const QJsonObject root = QJsonDocument::fromJson(*result).object();
        EXPECT_EQ(root.value("major").toInteger(), 3) << c.name;
        EXPECT_EQ(root.value("minor").toInteger(), 0) << c.name;
        EXPECT_FALSE(root.contains("animation")) << c.name;
        EXPECT_EQ(root.value("model").toObject().value("name").toString(), "Fox") << c.name;
    }
}

TEST(VizaJsonConverter, AGraphThatCannotBeReadFailsTheReadInsteadOfVanishing)
{
    VizaJsonConverter converter;
    EXPECT_THROW(converter.convert(R"({"major": 2, "animation": {"ptr_wrapper": {"id": 7}}})"), std::exception);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class LegacyLiveSettingsTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(home.isValid());
        copyFolder(QStringLiteral(VIZA_DEMO_CHARACTER_DIR), home.path());
        const QStringList found = QDir(home.path()).entryList({QStringLiteral("*.model3.json")}, QDir::Files);
        ASSERT_FALSE(found.isEmpty());
        modelJson = QDir(home.path()).filePath(found.first());
        scene = new Scene(core->sceneManager());
    }

    QTemporaryDir home;
    QString modelJson;
    Scene* scene = nullptr;
};

// The core installs the converter, so a model whose folder holds an old node-graph file loads
// with that file's connections instead of being refused.
TEST_F(LegacyLiveSettingsTest, AnOldNodeGraphFileLoadsIntoCurrentConnections)
{
    for (const int major : {1, 2}) {
        ASSERT_TRUE(writeFile(QDir(home.path()).filePath("fox.viza.json"), eyeGraphDocument(major)));
        auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
        ASSERT_TRUE(added.has_value()) << "major " << major;
        const Framework::VizaSettingsDocument* doc = (*added)->vizaSettings()->document();
        ASSERT_TRUE(doc && doc->parameterSettings) << "major " << major;
        const auto& tracking = doc->parameterSettings->trackingConnections;
        ASSERT_EQ(tracking.size(), 1) << "major " << major;
        EXPECT_EQ(tracking[0].sourceId, "EyeOpenLeft");
        EXPECT_EQ(tracking[0].controlId, "ParamEyeLOpen");
        EXPECT_FLOAT_EQ(tracking[0].weight, 0.5f);
        const auto& automation = doc->parameterSettings->automationConnections;
        ASSERT_EQ(automation.size(), 1) << "major " << major;
        EXPECT_EQ(automation[0].controlId, "ParamBreath");
        EXPECT_EQ(automation[0].cycle, 3000);
        EXPECT_EQ(doc->model.name, "Fox");
    }
}

// The load goes on without the file's settings, and the user's file stays as it was on disk.
TEST_F(LegacyLiveSettingsTest, AnOldFileThatCannotBeConvertedIsLeftAsItWas)
{
    const QByteArray broken = R"({"major": 2, "animation": {"ptr_wrapper": {"id": 7}}})";
    const QString path = QDir(home.path()).filePath("fox.viza.json");
    ASSERT_TRUE(writeFile(path, broken));
    auto added = scene->addModel(QUrl::fromLocalFile(modelJson));
    ASSERT_TRUE(added.has_value());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
}

} // namespace

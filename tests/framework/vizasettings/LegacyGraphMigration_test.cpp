#include "framework/vizasettings/LegacyGraphMigration.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../LogCapture.h"
#include "LegacyDocumentWriter.h"
#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaJsonFile.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using namespace VizaSettingsTest;
using FrameworkTest::LogCapture;

QJsonObject migrated(const QByteArray& document)
{
    return QJsonDocument::fromJson(legacyGraphMigration(document, 3, 0)).object();
}

std::string failure(const QByteArray& document, int writeMajor = 3)
{
    try {
        legacyGraphMigration(document, writeMajor, 0);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(converted)";
}

QJsonObject onlyTracking(const QJsonObject& root)
{
    const QJsonArray list = root.value("parameter").toObject().value("trackingConnections").toArray();
    EXPECT_EQ(list.size(), 1);
    return list.at(0).toObject();
}

QJsonObject onlyAutomation(const QJsonObject& root)
{
    const QJsonArray list = root.value("parameter").toObject().value("automationConnections").toArray();
    EXPECT_EQ(list.size(), 1);
    return list.at(0).toObject();
}

QString eyeCurve()
{
    return curveMembers({curveItem(0, 0.1f, 4, noControl("previousControl"), control("nextControl", 0.4f, 0.1f)),
                         curveItem(1, 0.9f, 0, control("previousControl", 0.6f, 0.9f), noControl("nextControl"))},
                        0.0f, 1.0f);
}

TEST(LegacyGraphMigration, GraphWithSourceCurveAndResultBecomesATrackingConnection)
{
    LegacyDocumentWriter w;
    const QByteArray document = w.document(1, {w.graph({w.node("SourceNode", "\"key\": \"EyeOpenLeft\"", 0),
                                                        w.node("CurveNode", eyeCurve()),
                                                        w.node("ResultNode", "\"key\": \"ParamEyeLOpen\"")})},
                                           "\"model\": {\"name\": \"Fox\"}");
    const QJsonObject root = migrated(document);
    EXPECT_EQ(root.value("major").toInteger(), 3);
    EXPECT_EQ(root.value("minor").toInteger(), 0);
    EXPECT_FALSE(root.contains("animation"));
    EXPECT_EQ(root.value("model").toObject().value("name").toString(), "Fox");
    EXPECT_TRUE(root.value("parameter").toObject().value("automationConnections").toArray().isEmpty());
    EXPECT_FALSE(root.value("parameter").toObject().contains("timeConnections"));

    const QJsonObject c = onlyTracking(root);
    EXPECT_EQ(c.value("sourceId").toString(), "EyeOpenLeft");
    EXPECT_EQ(c.value("controlId").toString(), "ParamEyeLOpen");
    EXPECT_EQ(c.value("invert").toBool(true), false);
    EXPECT_EQ(c.value("scale").toDouble(), 1.0);
    EXPECT_EQ(c.value("weight").toDouble(), 1.0);
    EXPECT_EQ(c.value("weightForceZero").toBool(true), false);
    EXPECT_EQ(c.value("smoothLevel").toInteger(-1), 0);
    const QJsonObject curve = c.value("curve").toObject();
    EXPECT_EQ(curve.value("min").toDouble(), 0.0);
    EXPECT_EQ(curve.value("max").toDouble(), 1.0);
    const QJsonArray keyframes = curve.value("keyframes").toArray();
    ASSERT_EQ(keyframes.size(), 2);
    const QJsonObject first = keyframes.at(0).toObject();
    EXPECT_FLOAT_EQ(float(first.value("anchor").toObject().value("y").toDouble()), 0.1f);
    EXPECT_EQ(first.value("type").toInteger(), 4);
    EXPECT_FALSE(first.contains("previousControl"));
    EXPECT_FLOAT_EQ(float(first.value("nextControl").toObject().value("x").toDouble()), 0.4f);
    EXPECT_FALSE(keyframes.at(1).toObject().contains("nextControl"));
}

TEST(LegacyGraphMigration, GraphsWithoutSourceBecomeAutomationConnections)
{
    LegacyDocumentWriter w;
    const QByteArray wave = w.document(2, {w.graph({w.node("SourceNode", "\"key\": \"Auto\"", 0),
                                                    w.node("WaveNode", "\"offset\": 0, \"peak\": 1, \"cycle\": {\"count\": 1000}, \"type\": 1"),
                                                    w.node("ResultNode", "\"key\": \"ParamBreath\"")})});
    const QJsonObject a = onlyAutomation(migrated(wave));
    EXPECT_EQ(a.value("controlId").toString(), "ParamBreath");
    EXPECT_EQ(a.value("min").toDouble(), 0.0);
    EXPECT_EQ(a.value("max").toDouble(), 1.0);
    EXPECT_EQ(a.value("offset").toDouble(), 0.0);
    EXPECT_EQ(a.value("peak").toDouble(), 1.0);
    EXPECT_EQ(a.value("cycle").toInteger(), 1000);
    EXPECT_EQ(a.value("wave").toBool(false), true);

    // Neither source nor wave: the start values, which no document accepts (cycle 0).
    LegacyDocumentWriter v;
    const QJsonObject bare = onlyAutomation(migrated(v.document(2, {v.graph({v.node("ScaleNode", "\"scale\": 2")})})));
    EXPECT_EQ(bare.value("controlId").toString("x"), "");
    EXPECT_EQ(bare.value("peak").toDouble(-1), 0.0);
    EXPECT_EQ(bare.value("cycle").toInteger(-1), 0);

    LegacyDocumentWriter u;
    const QJsonObject saw = onlyAutomation(
        migrated(u.document(2, {u.graph({u.node("WaveNode", "\"offset\": 0.5, \"peak\": 0.5, \"cycle\": {\"count\": 250}, \"type\": 0")})})));
    EXPECT_EQ(saw.value("wave").toBool(true), false);
    EXPECT_EQ(saw.value("cycle").toInteger(), 250);
}

TEST(LegacyGraphMigration, NodeMembersSetTheConnection)
{
    struct Case
    {
        const char* name;
        QString type;
        QString members;
        const char* key;
        QJsonValue expected;
    };
    const Case cases[] = {
        {"invert of one half", "InvertEditableNode", "\"invert\": 0.5", "invert", true},
        {"invert of zero", "InvertEditableNode", "\"invert\": 0", "invert", false},
        {"scale", "ScaleNode", "\"scale\": 2.5", "scale", 2.5},
        {"weight", "WeightNode", "\"weight\": 0.25, \"forceZero\": true", "weight", 0.25},
        {"force zero", "WeightNode", "\"weight\": 0.25, \"forceZero\": true", "weightForceZero", true},
        {"smoothing", "SmoothingNode", "\"max\": 7", "smoothLevel", 7},
    };
    for (const Case& c : cases) {
        LegacyDocumentWriter w;
        const QJsonObject t = onlyTracking(migrated(
            w.document(1, {w.graph({w.node("SourceNode", "\"key\": \"FaceAngleX\"", 0), w.node(c.type, c.members)})})));
        EXPECT_EQ(t.value(c.key), c.expected) << c.name;
        EXPECT_EQ(t.value("controlId").toString("x"), "") << c.name; // no result node
    }
}

TEST(LegacyGraphMigration, SourceAndPointTypesAreRewritten)
{
    struct Case
    {
        const char* key;
        const char* sourceId;
    };
    for (const Case& c : {Case{"TongueOut", "ARKitTongueOut"}, Case{"tongueOut", "tongueOut"}}) {
        LegacyDocumentWriter w;
        const QJsonObject t = onlyTracking(migrated(w.document(1, {w.graph({w.node("SourceNode", QStringLiteral("\"key\": \"%1\"").arg(c.key), 0)})})));
        EXPECT_EQ(t.value("sourceId").toString(), c.sourceId);
    }

    LegacyDocumentWriter w;
    const QString items = curveMembers({curveItem(0, 0, 7, noControl("previousControl"), noControl("nextControl")),
                                        curveItem(0.5f, 0.5f, -1, noControl("previousControl"), noControl("nextControl")),
                                        curveItem(0.7f, 0.5f, 4, noControl("previousControl"), noControl("nextControl")),
                                        curveItem(1, 1, 0, noControl("previousControl"), noControl("nextControl"))});
    const QJsonObject t = onlyTracking(
        migrated(w.document(1, {w.graph({w.node("SourceNode", "\"key\": \"MouthOpen\"", 0), w.node("CurveNode", items)})})));
    QList<qint64> types;
    for (const QJsonValue& point : t.value("curve").toObject().value("keyframes").toArray())
        types << point.toObject().value("type").toInteger();
    EXPECT_EQ(types, (QList<qint64>{1, 1, 4, 0}));
}

TEST(LegacyGraphMigration, WarnsAboutNodesWithoutEquivalent)
{
    LegacyDocumentWriter w;
    const QByteArray document = w.document(
        1, {w.graph({w.node("SourceNode", "\"key\": \"MouthOpen\"", 0),
                     w.node("RangeNode", "\"upperFrom\": 1, \"lowerFrom\": 0, \"upperTo\": 1, \"lowerTo\": 0"),
                     w.node("RangeNode", "\"upperFrom\": 1, \"lowerFrom\": 0, \"upperTo\": 2, \"lowerTo\": 0"),
                     w.node("AddNode", {}, 2), w.emptyNode(), w.node("ResultNode", "\"key\": \"ParamMouthOpenY\"")})});
    LogCapture log;
    const QJsonObject t = onlyTracking(migrated(document));
    EXPECT_EQ(t.value("controlId").toString(), "ParamMouthOpenY");
    EXPECT_EQ(log.count(QtWarningMsg, "No impl!! RangeNode"), 1);
    EXPECT_TRUE(log.has(QtWarningMsg, "No impl!! RangeNode 0 1 0 2"));
    EXPECT_EQ(log.count(QtWarningMsg, "Unknown node!! AddNode"), 1);
    EXPECT_EQ(log.count(QtWarningMsg, "Unknown node!!"), 2); // and the empty element
}

TEST(LegacyGraphMigration, TwoGraphsKeepTheirOrderWithinTheirLists)
{
    LegacyDocumentWriter w;
    const QByteArray document =
        w.document(2, {w.graph({w.node("SourceNode", "\"key\": \"A\"", 0), w.node("ResultNode", "\"key\": \"P1\"")}),
                       w.graph({w.node("ResultNode", "\"key\": \"P2\"")}),
                       w.graph({w.node("SourceNode", "\"key\": \"B\"", 0), w.node("ResultNode", "\"key\": \"P3\"")})});
    const QJsonObject parameter = migrated(document).value("parameter").toObject();
    const QJsonArray tracking = parameter.value("trackingConnections").toArray();
    ASSERT_EQ(tracking.size(), 2);
    EXPECT_EQ(tracking.at(0).toObject().value("controlId").toString(), "P1");
    EXPECT_EQ(tracking.at(1).toObject().value("controlId").toString(), "P3");
    ASSERT_EQ(parameter.value("automationConnections").toArray().size(), 1);
    EXPECT_EQ(parameter.value("automationConnections").toArray().at(0).toObject().value("controlId").toString(), "P2");
}

TEST(LegacyGraphMigration, VersionsDecideWhatIsConverted)
{
    const QByteArray noAnimation = R"({"major": 2, "minor": 5, "parameter": {"x": 1}, "model": {"name": "Fox"}})";
    const QJsonObject root = migrated(noAnimation);
    EXPECT_EQ(root, (QJsonObject{{"major", 3}, {"minor", 0}, {"parameter", QJsonObject{{"x", 1}}},
                                 {"model", QJsonObject{{"name", "Fox"}}}}));
    EXPECT_EQ(migrated(R"({"major": 1, "animation": null})"), (QJsonObject{{"major", 3}, {"minor", 0}, {"animation", QJsonValue()}}));

    for (const QByteArray& current : {QByteArray(R"({"major": 3, "minor": 0, "animation": 5})"),
                                     QByteArray(R"({"major": 4, "minor": 2})")})
        EXPECT_EQ(migrated(current), QJsonDocument::fromJson(current).object());

    for (const QByteArray& old : {QByteArray(R"({"major": 0})"), QByteArray(R"({"major": -2})"),
                                 QByteArray(R"({"minor": 1})"), QByteArray(R"({"major": 1.5})"),
                                 QByteArray(R"({"major": "2"})"), QByteArray("[1, 2]"), QByteArray("not json")})
        EXPECT_EQ(failure(old), "Invalid version!!") << old.constData();
    EXPECT_EQ(failure(R"({"major": 2})", 4), "Invalid write version!!");
}

TEST(LegacyGraphMigration, UnconvertibleGraphsFailAsAWhole)
{
    // The object model keeps one of a fit node's two "base" members, so a fit node never reads.
    const QByteArray fit = R"({"major": 2, "animation": {"ptr_wrapper": {"id": 2147483649, "data": {"cereal_class_version": 0, "graphs": [
        {"ptr_wrapper": {"id": 2147483650, "data": {"cereal_class_version": 0, "nodes": [
          {"polymorphic_id": 2147483649, "polymorphic_name": "FitNode", "ptr_wrapper": {"id": 2147483651, "data": {
            "cereal_class_version": 0, "base": {"cereal_class_version": 0, "id": 3, "connections": []},
            "upper": 1, "lower": 0.5, "base": 0.25}}}]}}}]}}})";
    EXPECT_NE(failure(fit), "(converted)");
    EXPECT_NE(failure(R"({"major": 2, "animation": {"ptr_wrapper": {"id": 0}}})"), "(converted)");
    EXPECT_NE(failure(R"({"major": 2, "animation": {"ptr_wrapper": {"id": 2147483649, "data": {"cereal_class_version": 0,
        "graphs": [{"ptr_wrapper": {"id": 0}}]}}}})"), "(converted)");
    EXPECT_NE(failure(R"({"major": 2, "animation": {"graphs": []}})"), "(converted)");
}

class MigratingConverter : public ConverterInterface
{
public:
    std::optional<QByteArray> convert(const QByteArray& text) override
    {
        const qint64 major = QJsonDocument::fromJson(text).object().value("major").toInteger(-1);
        if (major == 1 || major == 2)
            return legacyGraphMigration(text, 3, 0);
        return std::nullopt;
    }
};

// An old document reads as the same connections as the current document a user would write.
TEST(LegacyGraphMigration, MigratedDocumentReadsAsTheHandWrittenOne)
{
    LegacyDocumentWriter w;
    const QByteArray legacy = w.document(
        2, {w.graph({w.node("SourceNode", "\"key\": \"EyeOpenLeft\"", 0), w.node("CurveNode", eyeCurve()),
                     w.node("WeightNode", "\"weight\": 0.5, \"forceZero\": false"), w.node("SmoothingNode", "\"max\": 3"),
                     w.node("ResultNode", "\"key\": \"ParamEyeLOpen\"")}),
            w.graph({w.node("SourceNode", "\"key\": \"Auto\"", 0),
                     w.node("WaveNode", "\"offset\": 0.5, \"peak\": 0.5, \"cycle\": {\"count\": 3000}, \"type\": 1"),
                     w.node("ResultNode", "\"key\": \"ParamBreath\"")})},
        "\"model\": {\"name\": \"Fox\"}");
    const QByteArray current = R"({"major": 3, "minor": 0, "model": {"name": "Fox"}, "parameter": {
        "trackingConnections": [{"sourceId": "EyeOpenLeft", "controlId": "ParamEyeLOpen", "invert": false,
          "scale": 1, "weight": 0.5, "weightForceZero": false, "smoothLevel": 3, "curve": {"min": 0, "max": 1, "keyframes": [
            {"anchor": {"x": 0, "y": 0.1}, "type": 4, "nextControl": {"x": 0.4, "y": 0.1}},
            {"anchor": {"x": 1, "y": 0.9}, "type": 0, "previousControl": {"x": 0.6, "y": 0.9}}]}}],
        "automationConnections": [{"controlId": "ParamBreath", "min": 0, "max": 1, "offset": 0.5, "peak": 0.5,
          "cycle": 3000, "wave": true}]}})";

    setVizaJsonConverter(std::make_shared<MigratingConverter>());
    const VizaSettingsDocument fromLegacy = convertVizaJson(legacy);
    const VizaSettingsDocument fromCurrent = convertVizaJson(current);
    setVizaJsonConverter(nullptr);

    EXPECT_EQ(fromLegacy, fromCurrent);
    ASSERT_TRUE(fromLegacy.parameterSettings);
    EXPECT_EQ(fromLegacy.parameterSettings->trackingConnections.size(), 1);
    EXPECT_EQ(fromLegacy.parameterSettings->automationConnections.size(), 1);
    EXPECT_TRUE(fromLegacy.isValid());
}

// Saving over an old document keeps it as a backup unless it converts into a valid one.
TEST(LegacyGraphMigration, SavingOverAnOldFileKeepsWhatCannotBeConverted)
{
    LegacyDocumentWriter w;
    const QByteArray convertible =
        w.document(2, {w.graph({w.node("SourceNode", "\"key\": \"EyeOpenLeft\"", 0), w.node("ResultNode", "\"key\": \"ParamEyeLOpen\"")})});
    LegacyDocumentWriter v;
    // Converts, but into an automation connection of cycle 0, which no document accepts.
    const QByteArray invalid = v.document(2, {v.graph({v.node("ResultNode", "\"key\": \"ParamBreath\"")})});
    const QByteArray unreadable = R"({"major": 2, "animation": {"ptr_wrapper": {"id": 7}}})";
    const QByteArray saved = R"({"major": 3, "minor": 0, "model": {"name": "New"}})";

    setVizaJsonConverter(std::make_shared<MigratingConverter>());
    struct Case
    {
        const char* name;
        QByteArray old;
        bool backup;
    };
    for (const Case& c : {Case{"convertible", convertible, false}, Case{"invalid once converted", invalid, true},
                          Case{"not convertible", unreadable, true}}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("fox.viza.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.old);
        file.close();
        const auto result = writeVizaJsonFile(path, saved);
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(!result->isEmpty(), c.backup) << c.name;
        if (c.backup) {
            QFile backup(*result);
            ASSERT_TRUE(backup.open(QIODevice::ReadOnly)) << c.name;
            EXPECT_EQ(backup.readAll(), c.old) << c.name;
        }
    }
    setVizaJsonConverter(nullptr);
}

} // namespace

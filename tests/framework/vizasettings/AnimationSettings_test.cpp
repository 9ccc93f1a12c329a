#include "framework/vizasettings/AnimationSettings.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "LegacyDocumentWriter.h"

namespace {

using namespace Vexalo::Orvena::Framework;
using VizaSettingsTest::LegacyDocumentWriter;

std::string failure(const QByteArray& text)
{
    try {
        loadAnimationSettings(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    } catch (...) {
        return "wrong kind";
    }
    return "(loaded)";
}

TEST(AnimationSettings, ReadsGraphsWithTheirNodesAndMembers)
{
    LegacyDocumentWriter w;
    const QByteArray text = w.wrapped({w.graph({w.node("SourceNode", "\"key\": \"EyeOpenLeft\"", 0),
                                                w.node("WaveNode", "\"offset\": 0.25, \"peak\": 2, \"cycle\": {\"count\": 1500}, \"type\": 0"),
                                                w.node("WeightNode", "\"weight\": 0.5, \"forceZero\": true"),
                                                w.node("ResultNode", "\"key\": \"ParamEyeLOpen\"")})});
    const auto settings = loadAnimationSettings(text);
    ASSERT_EQ(settings->graphs.size(), 1u);
    const auto& nodes = settings->graphs[0]->nodes;
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(dynamic_cast<SourceNode&>(*nodes[0]).key, "EyeOpenLeft");
    const auto& wave = dynamic_cast<WaveNode&>(*nodes[1]);
    EXPECT_FLOAT_EQ(wave.offset, 0.25f);
    EXPECT_FLOAT_EQ(wave.peak, 2.0f);
    EXPECT_EQ(wave.cycle.count(), 1500);
    EXPECT_EQ(wave.type, 0);
    const auto& weight = dynamic_cast<WeightNode&>(*nodes[2]);
    EXPECT_FLOAT_EQ(weight.weight, 0.5f);
    EXPECT_TRUE(weight.forceZero);
    EXPECT_EQ(dynamic_cast<ResultNode&>(*nodes[3]).key, "ParamEyeLOpen");
    // The stored ids and ports replace the built ones.
    EXPECT_EQ(nodes[0]->id, 0);
    EXPECT_EQ(nodes[1]->id, 1);
    ASSERT_EQ(nodes[1]->connections.size(), 1u);
    EXPECT_EQ(nodes[1]->connections[0].nodeId, 0);
}

TEST(AnimationSettings, EveryRegisteredTypeReadsUnderItsName)
{
    const char* names[] = {"FloatNode", "BoolNode", "StringNode", "SourceNode", "TimerNode", "ResultNode",
                           "FloatResultNode", "InvertNode", "InvertEditableNode", "ScaleNode", "ThresholdNode",
                           "RangeNode", "NoiseRemovalNode", "SmoothingNode", "SmoothingDiffNode", "WeightNode",
                           "DirectionalWeightNode", "CurveNode", "EasingCurveNode", "CustomNode", "WaveNode",
                           "AddNode", "SubNode", "MultiNode", "DivNode", "DifferenceNode", "IfNode", "CompNode",
                           "AndNode", "OrNode", "NotNode", "PassNode"};
    // The members each type needs, the rest read as the defaults.
    const QMap<QString, QString> members{
        {"FloatNode", "\"value\": 1.5"},
        {"BoolNode", "\"value\": true"},
        {"StringNode", "\"value\": \"x\""},
        {"SourceNode", "\"key\": \"Auto\""},
        {"ResultNode", "\"key\": \"P\""},
        {"FloatResultNode", "\"value\": 0"},
        {"InvertEditableNode", "\"invert\": 1"},
        {"ScaleNode", "\"scale\": 2"},
        {"ThresholdNode", "\"upperThreshold\": 1, \"lowerThreshold\": 0, \"upperValue\": 1, \"lowerValue\": 0"},
        {"RangeNode", "\"upperFrom\": 1, \"lowerFrom\": 0, \"upperTo\": 1, \"lowerTo\": 0"},
        {"NoiseRemovalNode", "\"tolerance\": 5"},
        {"SmoothingNode", "\"max\": 3"},
        {"SmoothingDiffNode", "\"max\": 3.5"},
        {"WeightNode", "\"weight\": 1, \"forceZero\": false"},
        {"DirectionalWeightNode", "\"increaseWeight\": 1, \"decreaseWeight\": 0.5"},
        {"CurveNode", VizaSettingsTest::curveMembers({})},
        {"EasingCurveNode", "\"min\": 0, \"max\": 1"},
        {"WaveNode", "\"offset\": 0, \"peak\": 1, \"cycle\": {\"count\": 1000}, \"type\": 1"},
        {"CompNode", "\"type\": 4"},
    };
    LegacyDocumentWriter w;
    QStringList nodes;
    for (const char* name : names)
        nodes << w.node(name, members.value(name));
    const auto settings = loadAnimationSettings(w.wrapped({w.graph(nodes)}));
    ASSERT_EQ(settings->graphs[0]->nodes.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(nodeTypeName(settings->graphs[0]->nodes[i].get()), names[i]);
}

TEST(AnimationSettings, EmptyGraphListsEmptyAndPlainElements)
{
    LegacyDocumentWriter w;
    EXPECT_TRUE(loadAnimationSettings(w.wrapped({}))->graphs.empty());

    LegacyDocumentWriter v;
    const auto settings = loadAnimationSettings(v.wrapped({v.graph({v.emptyNode(), v.plainNode()})}));
    const auto& nodes = settings->graphs[0]->nodes;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], nullptr);
    ASSERT_NE(nodes[1], nullptr);
    EXPECT_EQ(nodeTypeName(nodes[1].get()), "Node");
}

TEST(AnimationSettings, LaterReferencesShareTheObjectAndTheTypeNumber)
{
    LegacyDocumentWriter w;
    const QString graph = w.graph({w.node("SourceNode", "\"key\": \"A\"", 0)});
    const quint32 graphNumber = w.lastPointer(); // numbered after its node
    const QString again = QStringLiteral("{\"ptr_wrapper\": {\"id\": %1}}").arg(graphNumber);
    // A second source node given by type number only, without a name.
    const QString second = QStringLiteral("{\"ptr_wrapper\": {\"id\": %1, \"data\": {\"nodes\": [{\"polymorphic_id\": 1, "
                                          "\"ptr_wrapper\": {\"id\": %2, \"data\": {\"base\": {\"id\": 7, \"connections\": []}, "
                                          "\"key\": \"B\"}}}]}}}")
                               .arg(LegacyDocumentWriter::first | 90)
                               .arg(LegacyDocumentWriter::first | 91);
    const auto settings = loadAnimationSettings(w.wrapped({graph, again, second}));
    ASSERT_EQ(settings->graphs.size(), 3u);
    EXPECT_EQ(settings->graphs[0], settings->graphs[1]);
    const auto* node = dynamic_cast<SourceNode*>(settings->graphs[2]->nodes.at(0).get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->key, "B");
    EXPECT_TRUE(node->connections.empty());
}

TEST(AnimationSettings, StoredListsReplaceTheDefaults)
{
    LegacyDocumentWriter w;
    using namespace VizaSettingsTest;
    const QString oneItem = curveMembers({curveItem(0.5f, 0.25f, 4, control("previousControl", 0.1f, 0.2f),
                                                    noControl("nextControl"))},
                                         -1.0f, 2.0f);
    const auto settings = loadAnimationSettings(w.wrapped({w.graph({w.node("CurveNode", oneItem, 0)})}));
    const auto& curve = dynamic_cast<CurveNode&>(*settings->graphs[0]->nodes[0]);
    ASSERT_EQ(curve.items.size(), 1u);
    EXPECT_FLOAT_EQ(curve.items[0].point.x, 0.5f);
    EXPECT_EQ(curve.items[0].type, 4);
    ASSERT_TRUE(curve.items[0].previousControl);
    EXPECT_FLOAT_EQ(curve.items[0].previousControl->y, 0.2f);
    EXPECT_FALSE(curve.items[0].nextControl);
    EXPECT_FLOAT_EQ(curve.min, -1.0f);
    EXPECT_FLOAT_EQ(curve.max, 2.0f);
    EXPECT_TRUE(curve.connections.empty()); // stored with no inputs although the type has one
}

TEST(AnimationSettings, NewNodesTakeDefaultsAndCountingIds)
{
    const CurveNode curve;
    ASSERT_EQ(curve.items.size(), 2u);
    EXPECT_EQ(curve.items[0].type, 1);
    EXPECT_FALSE(curve.items[0].previousControl);
    EXPECT_FLOAT_EQ(curve.items[0].nextControl->x, 0.3f);
    EXPECT_FLOAT_EQ(curve.items[1].previousControl->x, 0.7f);
    ASSERT_EQ(curve.connections.size(), 1u);
    EXPECT_EQ(curve.connections[0].nodeId, -1);
    const IfNode ifNode;
    EXPECT_EQ(ifNode.connections.size(), 3u);
    EXPECT_EQ(ifNode.id, curve.id + 1);
}

TEST(AnimationSettings, FitNodeNeedsItsTwoBasesInStoredOrder)
{
    const QByteArray good = R"({"data": {"ptr_wrapper": {"id": 2147483649, "data": {"cereal_class_version": 0, "graphs": [
        {"ptr_wrapper": {"id": 2147483650, "data": {"cereal_class_version": 0, "nodes": [
          {"polymorphic_id": 2147483649, "polymorphic_name": "FitNode", "ptr_wrapper": {"id": 2147483651, "data": {
            "cereal_class_version": 0, "base": {"cereal_class_version": 0, "id": 3, "connections": []},
            "upper": 1, "lower": 0.5, "base": 0.25}}}]}}}]}}}})";
    const auto settings = loadAnimationSettings(good);
    const auto& fit = dynamic_cast<FitNode&>(*settings->graphs[0]->nodes[0]);
    EXPECT_FLOAT_EQ(fit.upper, 1.0f);
    EXPECT_FLOAT_EQ(fit.base, 0.25f);
    EXPECT_EQ(fit.id, 3);

    // The float first: the Node part is looked for under "base" and finds a number.
    const QByteArray early = R"({"data": {"ptr_wrapper": {"id": 2147483649, "data": {"cereal_class_version": 0, "graphs": [
        {"ptr_wrapper": {"id": 2147483650, "data": {"cereal_class_version": 0, "nodes": [
          {"polymorphic_id": 2147483649, "polymorphic_name": "FitNode", "ptr_wrapper": {"id": 2147483651, "data": {
            "cereal_class_version": 0, "base": 0.25, "upper": 1, "lower": 0.5,
            "base": {"cereal_class_version": 0, "id": 3, "connections": []}}}}]}}}]}}}})";
    EXPECT_NE(failure(early), "(loaded)");
}

// Each text is refused with the library's exception, never read in part.
TEST(AnimationSettings, RefusesMalformedDocuments)
{
    LegacyDocumentWriter w;
    const QByteArray valid = w.wrapped({w.graph({w.node("SourceNode", "\"key\": \"A\"", 0)})});
    struct Case
    {
        const char* name;
        QByteArray text;
    };
    QByteArray noVersion = valid;
    noVersion.replace("\"base\": {\"cereal_class_version\": 0, ", "\"base\": {");
    QByteArray unknownType = valid;
    unknownType.replace("SourceNode", "MysteryNode");
    QByteArray wrongKind = valid;
    wrongKind.replace("\"key\": \"A\"", "\"key\": 5");
    QByteArray missingMember = valid;
    missingMember.replace("\"key\": \"A\"", "\"other\": \"A\"");
    const Case cases[] = {
        {"not JSON", "{\"data\": "},
        {"empty text", ""},
        {"no member", "{}"},
        {"a number", "5"},
        {"node part without class version", noVersion},
        {"unregistered type name", unknownType},
        {"member of the wrong kind", wrongKind},
        {"missing member", missingMember},
        {"type number never given", R"({"data": {"ptr_wrapper": {"id": 2147483649, "data": {"cereal_class_version": 0, "graphs": [
            {"ptr_wrapper": {"id": 2147483650, "data": {"cereal_class_version": 0, "nodes": [{"polymorphic_id": 9, "ptr_wrapper": {"id": 0}}]}}}]}}}})"},
        {"object number never given", R"({"data": {"ptr_wrapper": {"id": 2147483649, "data": {"cereal_class_version": 0, "graphs": [
            {"ptr_wrapper": {"id": 5}}]}}}})"},
        // A reference must name an object of the type it is read as.
        {"graph naming the settings", R"({"data": {"ptr_wrapper": {"id": 2147483649, "data": {"cereal_class_version": 0, "graphs": [
            {"ptr_wrapper": {"id": 1}}]}}}})"},
        {"node naming its graph", R"({"data": {"ptr_wrapper": {"id": 2147483649, "data": {"cereal_class_version": 0, "graphs": [
            {"ptr_wrapper": {"id": 2147483650, "data": {"cereal_class_version": 0, "nodes": [{"polymorphic_id": 1073741824, "ptr_wrapper": {"id": 2}}]}}}]}}}})"},
        {"node of another type", R"({"data": {"ptr_wrapper": {"id": 2147483649, "data": {"cereal_class_version": 0, "graphs": [
            {"ptr_wrapper": {"id": 2147483650, "data": {"cereal_class_version": 0, "nodes": [
              {"polymorphic_id": 2147483649, "polymorphic_name": "TimerNode", "ptr_wrapper": {"id": 2147483651, "data": {
                "cereal_class_version": 0, "base": {"cereal_class_version": 0, "id": 3, "connections": []}}}},
              {"polymorphic_id": 2147483650, "polymorphic_name": "CurveNode", "ptr_wrapper": {"id": 3}}]}}}]}}}})"},
        {"id out of range", R"({"data": {"ptr_wrapper": {"id": 8589934592}}})"},
        {"deep nesting", QByteArray(200000, '[')},
        {"deep nesting where the settings belong", "{\"data\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"},
    };
    for (const Case& c : cases)
        EXPECT_NE(failure(c.text), "(loaded)") << c.name;
}

TEST(AnimationSettings, EmptyRootPointerGivesNoSettings)
{
    EXPECT_EQ(loadAnimationSettings(R"({"data": {"ptr_wrapper": {"id": 0}}})"), nullptr);
}

} // namespace

#pragma once
// physics3.json documents for writer-made models.
#include <optional>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ModelTest {

struct StrandDoc
{
    std::string input = "ParamAngleX";
    std::vector<std::string> outputs = {"ParamHairSwing"};
    float outputScale = 1.0f;
    float radius = 10.0f;
    float mobility = 0.9f;
    float delay = 0.9f;
    float acceleration = 1.5f;
    float normalizationMaximum = 10.0f;
};

struct RigDoc
{
    std::vector<StrandDoc> strands = {StrandDoc{}};
    std::optional<float> fps = 30.0f;
    float gravityX = 0.0f;
    float gravityY = -1.0f;
};

inline QJsonObject vec(float x, float y)
{
    return {{"X", x}, {"Y", y}};
}

inline QByteArray physicsJson(const RigDoc& rig)
{
    QJsonArray settings{};
    int inputs = 0, outputs = 0, vertices = 0;
    for (std::size_t i = 0; i < rig.strands.size(); ++i) {
        const StrandDoc& strand = rig.strands[i];
        QJsonArray output{};
        for (const std::string& id : strand.outputs)
            output.append(QJsonObject{{"Destination", QJsonObject{{"Target", "Parameter"}, {"Id", id.c_str()}}},
                                      {"VertexIndex", 1},
                                      {"Scale", strand.outputScale},
                                      {"Weight", 100},
                                      {"Type", "Angle"},
                                      {"Reflect", false}});
        const QJsonArray input{QJsonObject{{"Source", QJsonObject{{"Target", "Parameter"}, {"Id", strand.input.c_str()}}},
                                           {"Weight", 100},
                                           {"Type", "X"},
                                           {"Reflect", false}}};
        const QJsonArray particles{
            QJsonObject{{"Position", vec(0, 0)}, {"Mobility", 1}, {"Delay", 1}, {"Acceleration", 1}, {"Radius", 0}},
            QJsonObject{{"Position", vec(0, strand.radius)},
                        {"Mobility", strand.mobility},
                        {"Delay", strand.delay},
                        {"Acceleration", strand.acceleration},
                        {"Radius", strand.radius}}};
        const QJsonObject range{{"Minimum", -strand.normalizationMaximum},
                                {"Default", 0},
                                {"Maximum", strand.normalizationMaximum}};
        settings.append(QJsonObject{{"Id", QStringLiteral("Physics%1").arg(i)},
                                    {"Input", input},
                                    {"Output", output},
                                    {"Vertices", particles},
                                    {"Normalization", QJsonObject{{"Position", range}, {"Angle", range}}}});
        inputs += 1;
        outputs += static_cast<int>(strand.outputs.size());
        vertices += 2;
    }
    QJsonObject meta{{"PhysicsSettingCount", static_cast<int>(rig.strands.size())},
                     {"TotalInputCount", inputs},
                     {"TotalOutputCount", outputs},
                     {"VertexCount", vertices},
                     {"EffectiveForces",
                      QJsonObject{{"Gravity", vec(rig.gravityX, rig.gravityY)}, {"Wind", vec(0, 0)}}}};
    if (rig.fps)
        meta.insert("Fps", *rig.fps);
    return QJsonDocument(QJsonObject{{"Version", 3}, {"Meta", meta}, {"PhysicsSettings", settings}})
        .toJson(QJsonDocument::Indented);
}

} // namespace ModelTest

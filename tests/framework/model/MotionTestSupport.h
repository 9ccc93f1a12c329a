#pragma once
// motion3.json and exp3.json documents for writer-made models.
#include <optional>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ModelTest {

struct MotionDoc
{
    float duration = 1.0f;
    std::optional<float> fps = 30.0f;
    bool loop = false;
    // One linear curve per entry: the parameter from its first value to its second over the
    // whole duration.
    std::vector<std::pair<std::string, std::pair<float, float>>> curves = {{"ParamAngleX", {0.0f, 30.0f}}};
    std::vector<std::pair<float, std::string>> events{};
    std::optional<float> fadeIn{};
    std::optional<float> fadeOut{};
};

inline QByteArray motionJson(const MotionDoc& doc)
{
    QJsonArray curves{};
    for (const auto& [id, values] : doc.curves)
        curves.append(QJsonObject{{"Target", "Parameter"},
                                  {"Id", id.c_str()},
                                  {"Segments", QJsonArray{0, values.first, 0, doc.duration, values.second}}});
    QJsonArray events{};
    int eventSize = 0;
    for (const auto& [time, value] : doc.events) {
        events.append(QJsonObject{{"Time", time}, {"Value", value.c_str()}});
        eventSize += static_cast<int>(value.size()) + 1;
    }
    QJsonObject meta{{"Duration", doc.duration},
                     {"Loop", doc.loop},
                     {"AreBeziersRestricted", true},
                     {"CurveCount", static_cast<int>(doc.curves.size())},
                     {"TotalSegmentCount", static_cast<int>(doc.curves.size())},
                     {"TotalPointCount", static_cast<int>(doc.curves.size()) * 2},
                     {"UserDataCount", static_cast<int>(doc.events.size())},
                     {"TotalUserDataSize", eventSize}};
    if (doc.fps)
        meta.insert("Fps", *doc.fps);
    if (doc.fadeIn)
        meta.insert("FadeInTime", *doc.fadeIn);
    if (doc.fadeOut)
        meta.insert("FadeOutTime", *doc.fadeOut);
    QJsonObject root{{"Version", 3}, {"Meta", meta}, {"Curves", curves}};
    if (!doc.events.empty())
        root.insert("UserData", events);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

struct ExpressionDoc
{
    std::vector<std::tuple<std::string, float, std::string>> parameters{}; // id, value, blend
    std::optional<float> fadeIn{};
    std::optional<float> fadeOut{};
};

inline QByteArray expressionJson(const ExpressionDoc& doc)
{
    QJsonArray parameters{};
    for (const auto& [id, value, blend] : doc.parameters)
        parameters.append(QJsonObject{{"Id", id.c_str()}, {"Value", value}, {"Blend", blend.c_str()}});
    QJsonObject root{{"Type", "Vexalo Expression"}, {"Parameters", parameters}};
    if (doc.fadeIn)
        root.insert("FadeInTime", *doc.fadeIn);
    if (doc.fadeOut)
        root.insert("FadeOutTime", *doc.fadeOut);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace ModelTest

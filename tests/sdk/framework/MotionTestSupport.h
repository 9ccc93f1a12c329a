#pragma once
// Motion files written from a few lines of description, and a model with the parameters and
// parts that the motion, expression, pose and effect tests drive.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "sdk/framework/Motion/MorvexMotion.h"

namespace FrameworkTest {

// Plain decimals: the framework's scanner reads no exponents.
inline std::string number(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    std::string out = text;
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

// Every number ends in a line feed or comma, as the scanner wants.
inline std::string numberList(const std::vector<float>& numbers)
{
    std::string out = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i)
        out += number(numbers[i]) + (i + 1 < numbers.size() ? ",\n" : "\n");
    return out + "]";
}

struct CurveDesc
{
    std::string target = "Parameter";
    std::string id;
    std::vector<float> segments;
    std::optional<float> fadeIn{};
    std::optional<float> fadeOut{};
};

struct MotionDesc
{
    float duration = 1.0f;
    float fps = 30.0f;
    bool loop = false;
    bool beziersRestricted = false;
    std::optional<float> fadeIn{};
    std::optional<float> fadeOut{};
    std::vector<CurveDesc> curves;
    std::vector<std::pair<float, std::string>> events;
    // Meta counts as written; unset ones are the true counts.
    std::optional<int> curveCount{};
    std::optional<int> segmentCount{};
    std::optional<int> pointCount{};
    std::optional<int> userDataCount{};
};

inline void countSegments(const std::vector<float>& flat, int& points, int& segments)
{
    if (flat.empty())
        return;
    ++points;
    for (std::size_t p = 2; p < flat.size();) {
        const int code = static_cast<int>(flat[p]);
        ++segments;
        const int added = code == 1 ? 3 : 1;
        points += added;
        p += 1 + 2 * static_cast<std::size_t>(added);
    }
}

inline std::string motionJson(const MotionDesc& desc)
{
    int points = 0;
    int segments = 0;
    for (const CurveDesc& curve : desc.curves)
        countSegments(curve.segments, points, segments);

    std::string out = "{\n\"Version\": 3,\n\"Meta\": {\n";
    out += "\"Duration\": " + number(desc.duration) + ",\n";
    out += "\"Fps\": " + number(desc.fps) + ",\n";
    out += std::string("\"Loop\": ") + (desc.loop ? "true" : "false") + ",\n";
    out += std::string("\"AreBeziersRestricted\": ") + (desc.beziersRestricted ? "true" : "false") + ",\n";
    out += "\"CurveCount\": " + std::to_string(desc.curveCount.value_or(static_cast<int>(desc.curves.size()))) + ",\n";
    out += "\"TotalSegmentCount\": " + std::to_string(desc.segmentCount.value_or(segments)) + ",\n";
    out += "\"TotalPointCount\": " + std::to_string(desc.pointCount.value_or(points)) + ",\n";
    if (desc.fadeIn)
        out += "\"FadeInTime\": " + number(*desc.fadeIn) + ",\n";
    if (desc.fadeOut)
        out += "\"FadeOutTime\": " + number(*desc.fadeOut) + ",\n";
    out += "\"UserDataCount\": " +
           std::to_string(desc.userDataCount.value_or(static_cast<int>(desc.events.size()))) + ",\n";
    out += "\"TotalUserDataSize\": 0\n},\n\"Curves\": [\n";
    for (std::size_t i = 0; i < desc.curves.size(); ++i) {
        const CurveDesc& curve = desc.curves[i];
        out += "{\"Target\": \"" + curve.target + "\", \"Id\": \"" + curve.id + "\", ";
        if (curve.fadeIn)
            out += "\"FadeInTime\": " + number(*curve.fadeIn) + ",\n";
        if (curve.fadeOut)
            out += "\"FadeOutTime\": " + number(*curve.fadeOut) + ",\n";
        out += "\"Segments\": " + numberList(curve.segments) + "}";
        out += i + 1 < desc.curves.size() ? ",\n" : "\n";
    }
    out += "],\n\"UserData\": [\n";
    for (std::size_t i = 0; i < desc.events.size(); ++i) {
        out += "{\"Time\": " + number(desc.events[i].first) + ",\n\"Value\": \"" + desc.events[i].second + "\"}";
        out += i + 1 < desc.events.size() ? ",\n" : "\n";
    }
    return out + "]\n}\n";
}

// A flat segment list with one constant value from 0 to the end time.
inline std::vector<float> constantCurve(float value, float endTime)
{
    return {0.0f, value, 0.0f, endTime, value};
}

class MotionFixture : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        moc3::Model description;
        description.parameters.push_back({.id = "ParamA", .minimum = -10.0f, .maximum = 10.0f});
        description.parameters.push_back({.id = "ParamB", .minimum = 0.0f, .maximum = 1.0f});
        description.parameters.push_back({.id = "ParamEyeL", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 1.0f});
        description.parameters.push_back({.id = "ParamEyeR", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 1.0f});
        description.parameters.push_back({.id = "ParamMouth", .minimum = 0.0f, .maximum = 1.0f});
        description.parameters.push_back({.id = "ParamAngle", .minimum = -180.0f, .maximum = 180.0f, .repeat = true});
        for (const char* part : {"PartRoot", "PartArmA", "PartArmB", "PartArmC", "PartHand"})
            description.parts.push_back({.id = part, .parent = std::string(part) == "PartRoot" ? "" : "PartRoot"});
        description.artMeshes.push_back(moc3::ArtMesh::quad("ArtMeshA", "PartArmA", 0.5f));
        model = load(description);
        ASSERT_NE(model, nullptr);
    }

    void TearDown() override
    {
        for (AMorvexMotion* motion : motions)
            AMorvexMotion::Delete(motion);
        motions.clear();
        ModelFixture::TearDown();
    }

    // A motion deleted by the fixture; null (with a failure) when refused.
    MorvexMotion* motionOf(const std::string& text, bool check = false)
    {
        MorvexMotion* motion = MorvexMotion::Create(text.data(), static_cast<int>(text.size()), nullptr, nullptr, check);
        if (motion)
            motions.push_back(motion);
        return motion;
    }

    float value(const char* parameter) { return model->GetParameterValue(id(parameter)); }
    void set(const char* parameter, float v) { model->SetParameterValue(id(parameter), v, 1.0f); }

    MorvexModel* model = nullptr;
    std::vector<AMorvexMotion*> motions;
};

} // namespace FrameworkTest

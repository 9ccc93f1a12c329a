#include "demo-character/SideFiles.h"

#include <algorithm>

namespace demo {

ModelFiles modelFiles(const CharacterDescription& ch)
{
    ModelFiles f;
    f.modelSetting = ch.name + ".model3.json";
    f.moc = ch.name + ".moc3";
    f.texture = ch.name + "." + std::to_string(ch.atlasSize) + "/texture_00.png";
    f.physics = ch.name + ".physics3.json";
    f.pose = ch.name + ".pose3.json";
    f.displayInfo = ch.name + ".cdi3.json";
    f.userData = ch.name + ".userdata3.json";
    f.motionSync = ch.name + ".rizadeziza3.json";
    for (const ExpressionDesc& e : ch.expressions)
        f.expressions.push_back("expressions/" + e.name + ".exp3.json");
    for (const MotionDesc& m : ch.motions)
        f.motions.push_back("motions/" + m.name + ".motion3.json");
    return f;
}

Json modelSettingJson(const CharacterDescription& ch, const ModelFiles& f)
{
    Json expressions = Json::array();
    for (size_t i = 0; i < ch.expressions.size(); ++i)
        expressions.push(Json::object({{"Name", ch.expressions[i].name}, {"File", f.expressions[i]}}));
    Json motions = Json::object();
    std::vector<std::string> groups;
    for (const MotionDesc& m : ch.motions) {
        if (std::find(groups.begin(), groups.end(), m.group) == groups.end())
            groups.push_back(m.group);
    }
    for (const std::string& group : groups) {
        Json list = Json::array();
        for (size_t i = 0; i < ch.motions.size(); ++i) {
            const MotionDesc& m = ch.motions[i];
            if (m.group == group)
                list.push(Json::object({{"File", f.motions[i]}, {"FadeInTime", m.fadeIn}, {"FadeOutTime", m.fadeOut}}));
        }
        motions.set(group, std::move(list));
    }
    auto ids = [](const std::vector<std::string>& list) {
        Json a = Json::array();
        for (const std::string& id : list)
            a.push(id);
        return a;
    };
    Json hitAreas = Json::array();
    for (const auto& [id, name] : ch.hitAreas)
        hitAreas.push(Json::object({{"Id", id}, {"Name", name}}));
    return Json::object({
        {"Version", 3},
        {"FileReferences",
         Json::object({
             {"Moc", f.moc},
             {"Textures", Json::array({f.texture})},
             {"Physics", f.physics},
             {"Pose", f.pose},
             {"DisplayInfo", f.displayInfo},
             {"UserData", f.userData},
             {"Expressions", std::move(expressions)},
             {"Motions", std::move(motions)},
             {"VedoveRazo", f.motionSync},
         })},
        {"Groups",
         Json::array({
             Json::object({{"Target", "Parameter"}, {"Name", "EyeBlink"}, {"Ids", ids(ch.eyeBlink)}}),
             Json::object({{"Target", "Parameter"}, {"Name", "LipSync"}, {"Ids", ids(ch.lipSync)}}),
         })},
        {"HitAreas", std::move(hitAreas)},
    });
}

Json physicsJson(const CharacterDescription& ch)
{
    auto vec = [](float x, float y) { return Json::object({{"X", x}, {"Y", y}}); };
    auto range = [] { return Json::object({{"Minimum", -10}, {"Default", 0}, {"Maximum", 10}}); };
    Json settings = Json::array();
    Json dictionary = Json::array();
    size_t inputs = 0, outputs = 0, vertices = 0;
    for (const PhysicsDesc& p : ch.physics) {
        Json in = Json::array();
        for (const PhysicsInputDesc& i : p.inputs) {
            in.push(Json::object({{"Source", Json::object({{"Target", "Parameter"}, {"Id", i.parameter}})},
                                  {"Weight", i.weight},
                                  {"Type", i.type},
                                  {"Reflect", false}}));
        }
        Json out = Json::array({Json::object({{"Destination", Json::object({{"Target", "Parameter"}, {"Id", p.output}})},
                                              {"VertexIndex", 1},
                                              {"Scale", p.outputScale},
                                              {"Weight", 100},
                                              {"Type", "Angle"},
                                              {"Reflect", false}})});
        // A two-particle pendulum: the root follows the head, the tip lags behind it.
        Json strand = Json::array({
            Json::object({{"Position", vec(0, 0)}, {"Mobility", 1}, {"Delay", 1}, {"Acceleration", 1}, {"Radius", 0}}),
            Json::object({{"Position", vec(0, p.strandLength)},
                          {"Mobility", 0.95f},
                          {"Delay", 0.9f},
                          {"Acceleration", 1.5f},
                          {"Radius", p.strandLength}}),
        });
        inputs += p.inputs.size();
        outputs += 1;
        vertices += 2;
        settings.push(Json::object({{"Id", p.id},
                                    {"Input", std::move(in)},
                                    {"Output", std::move(out)},
                                    {"Vertices", std::move(strand)},
                                    {"Normalization", Json::object({{"Position", range()}, {"Angle", range()}})}}));
        dictionary.push(Json::object({{"Id", p.id}, {"Name", p.name}}));
    }
    return Json::object({
        {"Version", 3},
        {"Meta", Json::object({{"PhysicsSettingCount", ch.physics.size()},
                               {"TotalInputCount", inputs},
                               {"TotalOutputCount", outputs},
                               {"VertexCount", vertices},
                               {"Fps", 60},
                               {"EffectiveForces", Json::object({{"Gravity", vec(0, -1)}, {"Wind", vec(0, 0)}})},
                               {"PhysicsDictionary", std::move(dictionary)}})},
        {"PhysicsSettings", std::move(settings)},
    });
}

Json poseJson(const CharacterDescription& ch)
{
    Json groups = Json::array();
    for (const auto& group : ch.poseGroups) {
        Json g = Json::array();
        for (const std::string& part : group)
            g.push(Json::object({{"Id", part}, {"Link", Json::array()}}));
        groups.push(std::move(g));
    }
    return Json::object({{"FadeInTime", 0.5f}, {"Groups", std::move(groups)}});
}

Json displayInfoJson(const CharacterDescription& ch)
{
    Json parameters = Json::array();
    for (const ParameterDesc& p : ch.parameters)
        parameters.push(Json::object({{"Id", p.id}, {"GroupId", p.group}, {"Name", p.name}}));
    Json groups = Json::array();
    for (const ParameterGroupDesc& g : ch.parameterGroups)
        groups.push(Json::object({{"Id", g.id}, {"GroupId", ""}, {"Name", g.name}}));
    Json parts = Json::array();
    for (const PartDesc& p : ch.parts)
        parts.push(Json::object({{"Id", p.id}, {"Name", p.name}}));
    Json combined = Json::array();
    for (const auto& list : ch.combinedParameters) {
        Json inner = Json::array();
        for (const std::string& id : list)
            inner.push(id);
        combined.push(std::move(inner));
    }
    return Json::object({{"Version", 3},
                         {"Parameters", std::move(parameters)},
                         {"ParameterGroups", std::move(groups)},
                         {"Parts", std::move(parts)},
                         {"CombinedParameters", std::move(combined)}});
}

Json userDataJson(const CharacterDescription& ch)
{
    Json entries = Json::array();
    size_t count = 0, total = 0;
    for (const MeshDesc& m : ch.meshes) {
        if (m.userData.empty())
            continue;
        entries.push(Json::object({{"Target", "ArtMesh"}, {"Id", m.id}, {"Value", m.userData}}));
        ++count;
        total += m.userData.size();
    }
    return Json::object({{"Version", 3},
                         {"Meta", Json::object({{"UserDataCount", count}, {"TotalUserDataSize", total}})},
                         {"UserData", std::move(entries)}});
}

Json expressionJson(const ExpressionDesc& e)
{
    Json parameters = Json::array();
    for (const ExpressionDesc::Entry& p : e.entries)
        parameters.push(Json::object({{"Id", p.parameter}, {"Value", p.value}, {"Blend", p.blend}}));
    return Json::object({{"FadeInTime", 0.5f}, {"FadeOutTime", 0.5f}, {"Parameters", std::move(parameters)}});
}

Json motionJson(const MotionDesc& m)
{
    // Model curves first, then parameters, then part opacities: the order playback expects.
    std::vector<CurveDesc> curves = m.curves;
    auto rank = [](const CurveDesc& c) { return c.target == "Model" ? 0 : c.target == "Parameter" ? 1 : 2; };
    std::stable_sort(curves.begin(), curves.end(), [&](const CurveDesc& a, const CurveDesc& b) { return rank(a) < rank(b); });
    Json list = Json::array();
    size_t segments = 0, points = 0;
    for (const CurveDesc& c : curves) {
        Json flat = Json::array();
        if (!c.keys.empty()) {
            flat.push(c.keys[0].first).push(c.keys[0].second);
            ++points;
        }
        for (size_t i = 1; i < c.keys.size(); ++i) {
            const auto [t0, v0] = c.keys[i - 1];
            const auto [t1, v1] = c.keys[i];
            if (c.stepped) {
                flat.push(2).push(t1).push(v1);
                points += 1;
            } else {
                // Ease in and out: both control points hold the neighbouring key's value.
                const float third = (t1 - t0) / 3.0f;
                flat.push(1).push(t0 + third).push(v0).push(t1 - third).push(v1).push(t1).push(v1);
                points += 3;
            }
            ++segments;
        }
        list.push(Json::object({{"Target", c.target}, {"Id", c.id}, {"Segments", std::move(flat)}}));
    }
    Json events = Json::array();
    size_t eventBytes = 0;
    for (const auto& [time, value] : m.events) {
        events.push(Json::object({{"Time", time}, {"Value", value}}));
        eventBytes += value.size();
    }
    Json root = Json::object({
        {"Version", 3},
        {"Meta", Json::object({{"Duration", m.duration},
                               {"Fps", 30},
                               {"Loop", m.loop},
                               {"AreBeziersRestricted", true},
                               {"CurveCount", curves.size()},
                               {"TotalSegmentCount", segments},
                               {"TotalPointCount", points},
                               {"UserDataCount", m.events.size()},
                               {"TotalUserDataSize", eventBytes},
                               {"FadeInTime", m.fadeIn},
                               {"FadeOutTime", m.fadeOut}})},
        {"Curves", std::move(list)},
    });
    if (!m.events.empty())
        root.set("UserData", std::move(events));
    return root;
}

Json motionSyncJson(const CharacterDescription& ch)
{
    const MotionSyncDesc& ms = ch.motionSync;
    Json parameters = Json::array();
    for (const std::string& id : ms.parameters) {
        const ParameterDesc* p = ch.parameter(id);
        parameters.push(Json::object({{"Name", p ? p->name : id},
                                      {"Id", id},
                                      {"Min", p ? p->minimum : 0.0f},
                                      {"Max", p ? p->maximum : 1.0f},
                                      {"Damper", 0.02f},
                                      {"Smooth", 30}}));
    }
    Json audio = Json::array();
    Json mappings = Json::array();
    for (const auto& [viseme, values] : ms.visemes) {
        audio.push(Json::object({{"Name", viseme}, {"Id", viseme}, {"Min", 0}, {"Max", 1}, {"Scale", 1}, {"Enabled", true}}));
        Json targets = Json::array();
        for (size_t k = 0; k < ms.parameters.size() && k < values.size(); ++k)
            targets.push(Json::object({{"Id", ms.parameters[k]}, {"Value", values[k]}}));
        mappings.push(Json::object({{"Type", "Shape"}, {"Id", viseme}, {"Targets", std::move(targets)}}));
    }
    const std::string id = "MotionSyncMouth";
    return Json::object({
        {"Version", 1},
        {"Meta", Json::object({{"SettingCount", 1}, {"Dictionary", Json::array({Json::object({{"Id", id}, {"Name", "Mouth"}})})}})},
        {"Settings", Json::array({Json::object({
                         {"Id", id},
                         {"AnalysisType", "CRI"},
                         {"UseCase", "Mouth"},
                         {"MorvexParameters", std::move(parameters)},
                         {"AudioParameters", std::move(audio)},
                         {"Mappings", std::move(mappings)},
                         {"PostProcessing", Json::object({{"BlendRatio", 0.2f}, {"Smoothing", 10}, {"SampleRate", 60}})},
                     })})},
    });
}

}  // namespace demo

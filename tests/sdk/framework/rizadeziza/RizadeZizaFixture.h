#pragma once
// A started framework, models from the moc3 writer, settings files written from small
// descriptions, and the stand-in engines under a test program folder.

#include <dlfcn.h>

#include <climits>
#include <string>
#include <vector>

#include "FakeEngineState.h"
#include "sdk/framework/ModelFixture.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineController.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaEngineLib.h"

namespace FrameworkTest {

using namespace Vexalo::Morvex::Framework::VedoveRazo;

struct ParameterDesc {
    std::string id;
    float damper = 0.0f;
    int smooth = 0;
};

struct AudioDesc {
    std::string id;
    float scale = 1.0f;
    bool enabled = true;
};

struct MappingDesc {
    std::string id;
    std::vector<std::pair<std::string, float>> targets;
};

struct SettingDesc {
    std::string analysisType = "CRI";
    std::vector<ParameterDesc> parameters;
    std::vector<AudioDesc> audio;
    std::vector<MappingDesc> mappings;
    // Written only when post is true; the scanner wants a line feed after each number.
    bool post = true;
    float blendRatio = 0.0f;
    int smoothing = 1;
    float sampleRate = 30.0f;
};

inline std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

constexpr int kTheirNumber = INT_MIN;

// A .rizadeziza3.json with the settings, claiming settingCount of them.
inline std::string rizadezizaJson(const std::vector<SettingDesc>& settings, int settingCount = kTheirNumber)
{
    if (settingCount == kTheirNumber)
        settingCount = static_cast<int>(settings.size());
    std::string json = "{\n\"Version\": 1\n,\n\"Meta\": {\n\"SettingCount\": " + std::to_string(settingCount) +
                       "\n,\n\"Dictionary\": [";
    for (std::size_t i = 0; i < settings.size(); ++i)
        json += std::string(i ? "," : "") + "{\"Id\": \"S" + std::to_string(i) + "\", \"Name\": \"Setting\"}";
    json += "]\n},\n\"Settings\": [";
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const SettingDesc& s = settings[i];
        json += std::string(i ? "," : "") + "{\n\"Id\": \"S" + std::to_string(i) + "\",\n\"AnalysisType\": \"" +
                s.analysisType + "\",\n\"UseCase\": \"Mouth\",\n\"MorvexParameters\": [";
        for (std::size_t j = 0; j < s.parameters.size(); ++j)
            json += std::string(j ? "," : "") + "{\"Name\": \"P\", \"Id\": \"" + s.parameters[j].id +
                    "\", \"Min\": 0\n, \"Max\": 1\n, \"Damper\": " + number(s.parameters[j].damper) +
                    "\n, \"Smooth\": " + std::to_string(s.parameters[j].smooth) + "\n}";
        json += "],\n\"AudioParameters\": [";
        for (std::size_t j = 0; j < s.audio.size(); ++j)
            json += std::string(j ? "," : "") + "{\"Name\": \"V\", \"Id\": \"" + s.audio[j].id +
                    "\", \"Min\": 0\n, \"Max\": 1\n, \"Scale\": " + number(s.audio[j].scale) +
                    "\n, \"Enabled\": " + (s.audio[j].enabled ? "true" : "false") + "}";
        json += "],\n\"Mappings\": [";
        for (std::size_t j = 0; j < s.mappings.size(); ++j) {
            json += std::string(j ? "," : "") + "{\"Type\": \"Shape\", \"Id\": \"" + s.mappings[j].id +
                    "\", \"Targets\": [";
            for (std::size_t k = 0; k < s.mappings[j].targets.size(); ++k)
                json += std::string(k ? "," : "") + "{\"Id\": \"" + s.mappings[j].targets[k].first +
                        "\", \"Value\": " + number(s.mappings[j].targets[k].second) + "\n}";
            json += "]}";
        }
        json += "]";
        if (s.post)
            json += ",\n\"PostProcessing\": {\n\"BlendRatio\": " + number(s.blendRatio) +
                    "\n,\n\"Smoothing\": " + std::to_string(s.smoothing) + "\n,\n\"SampleRate\": " +
                    number(s.sampleRate) + "\n}";
        json += "\n}";
    }
    json += "]\n}\n";
    return json;
}

// The six visemes the engine needs, each mapping to one value per parameter: "A" opens the
// mouth fully, "Silence" closes it, the rest lie between.
inline SettingDesc mouthSetting(const std::vector<ParameterDesc>& parameters)
{
    SettingDesc setting;
    setting.parameters = parameters;
    const std::pair<const char*, float> visemes[] = {{"Silence", 0.0f}, {"A", 1.0f}, {"I", 0.3f},
                                                     {"U", 0.2f},       {"E", 0.4f}, {"O", 0.8f}};
    for (const auto& [id, value] : visemes) {
        setting.audio.push_back({id});
        MappingDesc mapping{id, {}};
        for (const ParameterDesc& parameter : parameters)
            mapping.targets.push_back({parameter.id, value});
        setting.mappings.push_back(mapping);
    }
    return setting;
}

// ParamMouthOpenY [0, 1], ParamMouthForm [-1, 1], ParamEyeOpen [0, 1].
inline moc3::Model mouthModel()
{
    moc3::Model model;
    model.parameters.push_back({.id = "ParamEyeOpen", .minimum = 0.0f, .maximum = 1.0f, .defaultValue = 1.0f});
    model.parameters.push_back({.id = "ParamMouthForm", .minimum = -1.0f, .maximum = 1.0f});
    model.parameters.push_back({.id = "ParamMouthOpenY", .minimum = 0.0f, .maximum = 1.0f});
    model.parts.push_back({.id = "PartRoot"});
    model.artMeshes.push_back(moc3::ArtMesh::quad("ArtMeshFace", "PartRoot", 0.5f));
    return model;
}

inline std::string engineRoot()
{
    return FAKE_ENGINE_ROOT;
}

// The path of a stand-in engine of a kind, relative to the program folder.
inline std::string enginePath(const std::string& kind)
{
    return kind + "/" + MorvexRizadeZizaEngineLib::kLibraryFile;
}

// The state of a stand-in engine that is loaded now; null when it is not.
inline FakeEngineState* loadedEngineState(const std::string& kind)
{
    const std::string path = engineRoot() + "/" + enginePath(kind);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    auto state = reinterpret_cast<FakeEngineStateFunction>(dlsym(handle, "fakeEngine_State"));
    // The framework's own handle keeps the library loaded.
    dlclose(handle);
    return state ? state() : nullptr;
}

inline bool isLoaded(const std::string& kind)
{
    const std::string path = engineRoot() + "/" + enginePath(kind);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

class RizadeZizaFixture : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        ASSERT_TRUE(MorvexRizadeZizaEngineLib::SetProgramFolder(FAKE_ENGINE_ROOT));
    }

    void TearDown() override
    {
        MorvexRizadeZizaEngineController::ReleaseAllEngines();
        MorvexRizadeZizaEngineLib::SetProgramFolder(nullptr);
        EXPECT_FALSE(isLoaded("complete")) << "an engine library stayed loaded";
        ModelFixture::TearDown();
    }

    std::vector<std::string> logSince(std::size_t first) const
    {
        return {logLines().begin() + static_cast<long>(first), logLines().end()};
    }
};

} // namespace FrameworkTest

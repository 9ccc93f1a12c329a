// One frame of physics for a model with 10 and 100 hair strands: each strand reads two input
// parameters, swings four particles and writes two output parameters. Fps 60 with frames of
// 1/60 s runs one fixed step per frame; fps 30 with the same frames runs one every second
// frame, the others only blend.

#include <string>

#include <benchmark/benchmark.h>

#include "framework/DefaultAllocator.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Physics/MorvexPhysics.h"

namespace {

using namespace Vexalo::Morvex::Framework;
namespace moc3 = viza::moc3;

void startFramework()
{
    static Vexalo::Morvex::Framework::Ex::DefaultAllocator allocator;
    static const MorvexFrameworkOption option{nullptr, MorvexLogLevel_Silent, nullptr, nullptr};
    if (!MorvexFramework::HasStartedUp()) {
        MorvexFramework::StartUp(&allocator, &option);
        MorvexFramework::Initialize();
    }
}

// Head angles as inputs and two outputs per strand.
moc3::Model strandModel(int strands)
{
    moc3::Model model;
    model.parameters.push_back({.id = "ParamAngleX", .minimum = -30.0f, .maximum = 30.0f});
    model.parameters.push_back({.id = "ParamAngleZ", .minimum = -30.0f, .maximum = 30.0f});
    for (int i = 0; i < strands; ++i) {
        model.parameters.push_back({.id = "ParamHair" + std::to_string(i), .minimum = -1.0f, .maximum = 1.0f});
        model.parameters.push_back({.id = "ParamHairTip" + std::to_string(i), .minimum = -1.0f, .maximum = 1.0f});
    }
    model.parts.push_back({.id = "PartRoot"});
    model.artMeshes.push_back(moc3::ArtMesh::quad("ArtMesh", "PartRoot", 0.5f));
    return model;
}

// Numbers end at a line break, as the parser wants them.
std::string strandRig(int strands, int fps)
{
    const std::string n = "\n";
    std::string text = "{\"Version\": 3, \"Meta\": {\"PhysicsSettingCount\": " + std::to_string(strands) + n +
                       ", \"TotalInputCount\": " + std::to_string(2 * strands) + n +
                       ", \"TotalOutputCount\": " + std::to_string(2 * strands) + n +
                       ", \"VertexCount\": " + std::to_string(4 * strands) + n + ", \"Fps\": " + std::to_string(fps) +
                       n + "}, \"PhysicsSettings\": [";
    for (int i = 0; i < strands; ++i) {
        const std::string id = std::to_string(i);
        text += i ? ", {" : "{";
        text += "\"Input\": [{\"Source\": {\"Id\": \"ParamAngleX\"}, \"Weight\": 60" + n +
                ", \"Type\": \"X\", \"Reflect\": false}, {\"Source\": {\"Id\": \"ParamAngleZ\"}, \"Weight\": 40" + n +
                ", \"Type\": \"Angle\", \"Reflect\": false}]";
        text += ", \"Output\": [{\"Destination\": {\"Id\": \"ParamHair" + id + "\"}, \"VertexIndex\": 1" + n +
                ", \"Scale\": 1.5" + n + ", \"Weight\": 100" + n + ", \"Type\": \"Angle\", \"Reflect\": false}" +
                ", {\"Destination\": {\"Id\": \"ParamHairTip" + id + "\"}, \"VertexIndex\": 3" + n +
                ", \"Scale\": 2" + n + ", \"Weight\": 100" + n + ", \"Type\": \"Angle\", \"Reflect\": false}]";
        text += ", \"Vertices\": [";
        for (int k = 0; k < 4; ++k)
            text += std::string(k ? ", " : "") + "{\"Mobility\": 0.95" + n + ", \"Delay\": 0.9" + n +
                    ", \"Acceleration\": 1.5" + n + ", \"Radius\": " + std::to_string(k ? 8 : 0) + n + "}";
        text += "], \"Normalization\": {\"Position\": {\"Minimum\": -10" + n + ", \"Maximum\": 10" + n +
                ", \"Default\": 0" + n + "}, \"Angle\": {\"Minimum\": -10" + n + ", \"Maximum\": 10" + n +
                ", \"Default\": 0" + n + "}}}";
    }
    return text + "]}";
}

void simulate(benchmark::State& state, int fps)
{
    startFramework();
    const int strands = static_cast<int>(state.range(0));
    const moc3::Moc3Image image = moc3::writeMoc3(strandModel(strands), {});
    MorvexMoc* moc = MorvexMoc::Create(image.data(), image.size32(), true);
    MorvexModel* model = moc ? moc->CreateModel() : nullptr;
    const std::string rig = strandRig(strands, fps);
    MorvexPhysics* physics =
        MorvexPhysics::Create(reinterpret_cast<const std::uint8_t*>(rig.data()), static_cast<std::uint32_t>(rig.size()));
    if (!model || !physics) {
        state.SkipWithError("the model or its physics was refused");
    } else {
        // The head sways, so every step has work to do.
        int frame = 0;
        for (auto _ : state) {
            const float sway = static_cast<float>((frame++ % 120) - 60) * 0.5f;
            model->SetParameterValue(0, sway);
            model->SetParameterValue(1, -sway);
            physics->Simulate(*model, 1.0f / 60.0f);
            benchmark::DoNotOptimize(model->GetParameterValue(2));
        }
        state.counters["strands"] = strands;
    }
    MorvexPhysics::Delete(physics);
    if (moc) {
        moc->DeleteModel(model);
        MorvexMoc::Delete(moc);
    }
}

void BM_PhysicsFrameOneStep(benchmark::State& state)
{
    simulate(state, 60);
}
BENCHMARK(BM_PhysicsFrameOneStep)->Arg(10)->Arg(100);

void BM_PhysicsFrameEveryOtherStep(benchmark::State& state)
{
    simulate(state, 30);
}
BENCHMARK(BM_PhysicsFrameEveryOtherStep)->Arg(10)->Arg(100);

} // namespace

// Any byte string as a .physics3.json over a small model: loading either refuses it or builds
// tables that the simulation, the rest positions and a reset never read or write past, with
// a bounded number of steps per call, and nothing leaks.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"
#include "sdk/framework/Physics/MorvexPhysics.h"

namespace {

using namespace Vexalo::Morvex::Framework;
namespace moc3 = viza::moc3;

fuzz::FuzzAllocator g_allocator;
const MorvexFrameworkOption g_option{nullptr, MorvexLogLevel_Silent, nullptr, nullptr};

// The ids the seed files name; any other id resolves to a virtual index.
const moc3::Moc3Image& mocImage()
{
    static const moc3::Moc3Image image = [] {
        moc3::Model model;
        model.parameters.push_back({.id = "ParamAngleX", .minimum = -30.0f, .maximum = 30.0f});
        model.parameters.push_back({.id = "ParamAngleZ", .minimum = -30.0f, .maximum = 30.0f});
        model.parameters.push_back({.id = "ParamHair", .minimum = -1.0f, .maximum = 1.0f});
        model.parameters.push_back({.id = "ParamHairTip", .minimum = -1.0f, .maximum = 1.0f});
        model.parts.push_back({.id = "PartRoot"});
        model.artMeshes.push_back(moc3::ArtMesh::quad("ArtMesh", "PartRoot", 0.5f));
        return moc3::writeMoc3(model, {});
    }();
    return image;
}

void run(MorvexModel& model, MorvexPhysics& physics)
{
    model.SetParameterValue(0, 12.0f);
    model.SetParameterValue(1, -7.0f);
    physics.Stabilize(model);
    for (float seconds : {0.016f, 0.05f, 6.0f, 0.0f, -1.0f, 0.016f})
        physics.Simulate(model, seconds);
    MorvexPhysics::ForceSettings forces;
    forces.wind = MorvexVec2(0.5f, 0.0f);
    physics.SetForceSettings(forces);
    physics.Simulate(model, 0.033f);
    physics.ResetState();
    physics.Simulate(model, 0.016f);
}

void loadAndRun(const std::uint8_t* data, std::size_t size)
{
    const fuzz::ArmedAllocation armed(g_allocator, fuzz::fold(data, size));
    MorvexPhysics* physics = MorvexPhysics::Create(data, static_cast<std::uint32_t>(size));
    if (!physics)
        return;
    const moc3::Moc3Image& image = mocImage();
    MorvexMoc* moc = MorvexMoc::Create(image.data(), image.size32(), false);
    MorvexModel* model = moc ? moc->CreateModel() : nullptr;
    if (model)
        run(*model, *physics);
    if (moc) {
        moc->DeleteModel(model);
        MorvexMoc::Delete(moc);
    }
    MorvexPhysics::Delete(physics);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietCore();
    MorvexFramework::StartUp(&g_allocator, &g_option);
    MorvexFramework::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bounds the strands a file can hold, and with them the work of one input.
    if (size > (1u << 16))
        return 0;
    loadAndRun(data, size);

    // The registry only grows; start afresh now and then, with nothing holding an id.
    static int runs = 0;
    if (++runs % 4096 == 0) {
        MorvexFramework::Dispose();
        MorvexFramework::Initialize();
    }
    return 0;
}

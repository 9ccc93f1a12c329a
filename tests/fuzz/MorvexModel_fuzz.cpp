// Arbitrary bytes through the framework's moc holder with the consistency check, and what
// it accepts through the framework model: part tree, colour pushes over every part, id
// lookups and weighted sets, culling, update. No crash, no access outside the image, the
// instance or the model's lists, no endless walk, no leak.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"

namespace {

using namespace Vexalo::Morvex::Framework;

// Refuses the large aligned blocks of model instances whose size says nothing about safety,
// only about time (an update walks every draw-order bucket); the refusal itself is a path
// worth running.
class BoundedAllocator : public fuzz::FuzzAllocator
{
public:
    void* AllocateAlignedBlock(std::uint64_t size, std::uint32_t alignment) override
    {
        return size > kLargestBlock ? nullptr : FuzzAllocator::AllocateAlignedBlock(size, alignment);
    }

private:
    static constexpr std::uint64_t kLargestBlock = 4u << 20;
};

BoundedAllocator g_allocator;
const MorvexFrameworkOption g_option{nullptr, MorvexLogLevel_Silent, nullptr, nullptr};

void exercise(MorvexModel& model, const std::uint8_t* data, std::size_t size, std::uint32_t hash)
{
    const std::int32_t parameters = model.GetParameterCount();
    const std::int32_t parts = model.GetPartCount();
    const std::int32_t drawables = model.GetDrawableCount();
    const std::int32_t offscreens = model.GetOffscreenCount();
    // The program switches the override off once a model is made, so repeating parameters
    // wrap; now and then it stays on.
    model.SetModelRepeatOverride((hash >> 11 & 7u) == 7u);
    for (std::int32_t p = 0; p < parameters; ++p) {
        const float value = static_cast<float>(data[(static_cast<std::size_t>(p) * 5) % size]) - 100.0f;
        model.SetParameterValue(model.GetParameterId(p), value, 0.5f);
    }
    // Ids the model lacks, and indices no one handed out.
    MorvexIdRegistry* registry = MorvexFramework::GetIdRegistry();
    const std::int32_t missing = model.GetParameterIndex(registry->Intern("FuzzMissingParameter"));
    model.SetParameterValue(missing, 3.0f, 0.25f);
    model.SetParameterValue(missing + 1, 3.0f);
    model.SetPartOpacity(registry->Intern("FuzzMissingPart"), 0.5f);
    model.SetPartOpacity(parts + 7, 0.5f);
    model.SaveParameters();
    model.Update();
    model.LoadParameters();

    MorvexModelMultiplyAndScreenColor& colors = model.GetColorOverrides();
    for (std::int32_t p = 0; p < parts; ++p) {
        colors.SetPartMultiplyColorEnabled(p, (data[static_cast<std::size_t>(p) % size] & 2) != 0);
        colors.SetPartMultiplyColor(p, 0.5f, 0.5f, 0.5f, 1.0f);
        colors.SetPartScreenColorEnabled(p, true);
    }
    for (std::int32_t d = 0; d < drawables; ++d) {
        colors.GetDrawableMultiplyColor(d);
        colors.GetDrawableScreenColor(d);
        model.GetDrawableCulling(d);
        model.GetDrawableBlendMode(d);
    }
    for (std::int32_t o = 0; o < offscreens; ++o) {
        colors.GetOffscreenMultiplyColor(o);
        model.GetOffscreenCulling(o);
        model.GetOffscreenOwnerPartId(o);
    }
    const mvxVector<MorvexModelPartInfo> infos = model.GetPartInfos();
    (void)infos;
    model.HasDrawableMasks();
    model.HasOffscreenMasks();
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
    if (size == 0 || size > (16u << 20))
        return 0;
    const std::uint32_t hash = fuzz::fold(data, size);
    const fuzz::ArmedAllocation armed(g_allocator, hash);
    MorvexMoc* moc = MorvexMoc::Create(data, static_cast<std::uint32_t>(size), true);
    if (!moc)
        return 0;
    MorvexModel* model = moc->CreateModel();
    if (model)
        exercise(*model, data, size, hash);
    moc->DeleteModel(model);
    MorvexMoc::Delete(moc);
    return 0;
}

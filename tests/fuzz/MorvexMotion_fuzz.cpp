// Arbitrary bytes as a motion (with and without the count check), an expression and a pose,
// each played for a few frames on a small model: no crash, no access outside the motion's
// lists or the model, no endless loop however the durations and counts lie, no leak.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "moc3writer/Moc3Writer.h"
#include "sdk/framework/Effect/MorvexPose.h"
#include "sdk/framework/Id/MorvexIdRegistry.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/Motion/MorvexExpressionMotion.h"
#include "sdk/framework/Motion/MorvexMotion.h"
#include "sdk/framework/Motion/MorvexMotionManager.h"
#include "sdk/framework/MorvexFramework.h"

namespace {

using namespace Vexalo::Morvex::Framework;
namespace moc3 = viza::moc3;

fuzz::FuzzAllocator g_allocator;
const MorvexFrameworkOption g_option{nullptr, MorvexLogLevel_Silent, nullptr, nullptr};
MorvexMoc* g_moc = nullptr;
MorvexModel* g_model = nullptr;

void makeModel()
{
    moc3::Model description;
    for (const char* id : {"ParamAngleX", "ParamEyeLOpen", "ParamMouthOpenY"})
        description.parameters.push_back({.id = id, .minimum = -30.0f, .maximum = 30.0f});
    description.parameters.push_back({.id = "ParamTurn", .minimum = -180.0f, .maximum = 180.0f, .repeat = true});
    description.parts.push_back({.id = "PartArmA"});
    description.parts.push_back({.id = "PartArmB"});
    description.artMeshes.push_back(moc3::ArtMesh::quad("ArtMeshA", "PartArmA", 0.5f));
    const moc3::Moc3Image image = moc3::writeMoc3(description, {.version = 4});
    g_moc = MorvexMoc::Create(image.data(), image.size32(), true);
    g_model = g_moc ? g_moc->CreateModel() : nullptr;
    // As the program does once a model is made, so ParamTurn wraps.
    if (g_model)
        g_model->SetModelRepeatOverride(false);
}

void eventSink(const MorvexMotionQueueManager*, const mvxString& text, void*)
{
    (void)text.Length();
}

// Frame times taken from the input: zero, tiny, negative and huge deltas all come up. Mixed
// with the fold of the whole input, since a document's first bytes hardly ever change.
float deltaAt(const std::uint8_t* data, std::size_t size, std::uint32_t hash, int frame)
{
    const auto byte = static_cast<std::uint8_t>(data[static_cast<std::size_t>(frame * 7) % size] ^
                                                (hash >> (frame % 4 * 8)));
    switch (byte % 6) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f / 60.0f;
    case 2:
        return -0.5f;
    case 3:
        return 1.0e7f;
    default:
        return static_cast<float>(byte) / 16.0f;
    }
}

void playMotion(const char* text, int length, const std::uint8_t* data, std::size_t size, bool check,
                std::uint32_t hash)
{
    MorvexMotion* motion = MorvexMotion::Create(text, length, nullptr, nullptr, check);
    if (!motion)
        return;
    // The eyes blink and the mouth follows the voice, as the model's groups name them.
    mvxVector<const MorvexId*> blinkIds;
    blinkIds.Append(MorvexFramework::GetIdRegistry()->Intern("ParamEyeLOpen"));
    mvxVector<const MorvexId*> lipSyncIds;
    lipSyncIds.Append(MorvexFramework::GetIdRegistry()->Intern("ParamMouthOpenY"));
    motion->SetEffectParameterIds(blinkIds, lipSyncIds);
    // Taken from the whole input: the first byte of a document is always the same.
    motion->SetLooping(hash >> 16 & 1u);
    motion->SetLoopMode(hash >> 17 & 1u ? LoopModeSeamless : LoopModeBasic);
    motion->HasOpacityCurve();
    motion->GetOpacityCurveId(motion->FindOpacityCurve());
    MorvexMotionManager manager;
    manager.SetEventCallback(eventSink);
    manager.EnqueueWithPriority(motion, true, 1);
    for (int frame = 0; frame < 12; ++frame)
        manager.Update(g_model, deltaAt(data, size, hash, frame));
}

void playExpression(const char* text, int length, const std::uint8_t* data, std::size_t size, std::uint32_t hash)
{
    MorvexExpressionMotion* expression = MorvexExpressionMotion::Create(text, length);
    if (!expression)
        return;
    mvxVector<ExpressionParameterMix> mixes;
    mixes.Append({MorvexFramework::GetIdRegistry()->Intern("ParamAngleX"), 0.0f, 1.0f, 0.0f});
    MorvexMotionQueueEntry entry;
    expression->AccumulateParameters(g_model, 0.0f, &entry, &mixes, 0, 0.5f);
    expression->AccumulateParameters(g_model, 0.0f, &entry, &mixes, 1, 0.5f);
    MorvexMotionManager manager;
    manager.Enqueue(expression, true);
    for (int frame = 0; frame < 4; ++frame)
        manager.Update(g_model, deltaAt(data, size, hash, frame));
}

void playPose(const char* text, int length, const std::uint8_t* data, std::size_t size, std::uint32_t hash)
{
    MorvexPose* pose = MorvexPose::Create(text, length);
    if (!pose)
        return;
    for (int frame = 0; frame < 4; ++frame)
        pose->ApplyPose(g_model, deltaAt(data, size, hash, frame));
    MorvexPose::Delete(pose);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietCore();
    MorvexFramework::StartUp(&g_allocator, &g_option);
    MorvexFramework::Initialize();
    makeModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!g_model || size == 0 || size > (1u << 20))
        return 0;
    // libFuzzer's buffer ends exactly at the size, so any read past it is caught.
    const auto* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<int>(size);
    const std::uint32_t hash = fuzz::fold(data, size);
    const fuzz::ArmedAllocation armed(g_allocator, hash);
    playMotion(text, length, data, size, false, hash);
    playMotion(text, length, data, size, true, hash);
    playExpression(text, length, data, size, hash);
    playPose(text, length, data, size, hash);
    return 0;
}

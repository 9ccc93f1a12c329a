#include "sdk/framework/Model/MorvexMoc.h"

#include <cstring>
#include <new>

#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/MorvexFramework.h"

namespace Vexalo::Morvex::Framework {

namespace {
const MorvexAllocationTag kTag;

constexpr std::uint32_t kMocAlignment = 64;
constexpr std::uint32_t kModelAlignment = 16;

// The bytes in a fresh 64-byte-aligned block, as the core wants them; null, with the
// message, for no bytes or no memory.
std::uint8_t* alignedCopy(const std::uint8_t* bytes, std::uint32_t size)
{
    if (!bytes || size == 0) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Invalid mocBytes or size.\n");
        return nullptr;
    }
    auto* copy = static_cast<std::uint8_t*>(MorvexFramework::AllocateAlignedTagged(size, kMocAlignment, kTag));
    if (!copy) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Failed to allocate aligned memory.\n");
        return nullptr;
    }
    std::memcpy(copy, bytes, size);
    return copy;
}
} // namespace

MorvexMoc::MorvexMoc(mvxMocHandle moc, std::uint32_t version) : _moc(moc), _mocVersion(version) {}

MorvexMoc::~MorvexMoc()
{
    MorvexFramework::FreeAlignedTagged(_moc, kTag);
}

MorvexMoc* MorvexMoc::Create(const std::uint8_t* mocBytes, std::uint32_t size, bool shouldCheckMocConsistency)
{
    std::uint8_t* copy = alignedCopy(mocBytes, size);
    if (!copy)
        return nullptr;
    if (shouldCheckMocConsistency && !mvxHasMocConsistency(copy, size)) {
        MorvexFramework::FreeAlignedTagged(copy, kTag);
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Inconsistent MOC3.\n");
        return nullptr;
    }
    mvxMocHandle moc = mvxReviveMocInPlace(copy, size);
    const std::uint32_t version = mvxGetMocVersion(copy, size);
    if (!moc) {
        MorvexFramework::FreeAlignedTagged(copy, kTag);
        return nullptr;
    }
    void* block = MorvexFramework::AllocateTagged(sizeof(MorvexMoc), kTag);
    if (!block) {
        MorvexFramework::FreeAlignedTagged(copy, kTag);
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Failed to create the moc holder, out of memory.\n");
        return nullptr;
    }
    return ::new (block) MorvexMoc(moc, version);
}

void MorvexMoc::Delete(MorvexMoc* moc)
{
    MorvexFramework::DeleteObject(moc);
}

std::uint32_t MorvexMoc::GetNewestSupportedMocVersion()
{
    return mvxGetSupportedMocVersion();
}

std::uint32_t MorvexMoc::GetMocVersionFromBytes(const std::uint8_t* mocBytes, std::uint32_t size)
{
    std::uint8_t* copy = alignedCopy(mocBytes, size);
    if (!copy)
        return 0;
    const std::uint32_t version = mvxGetMocVersion(copy, size);
    MorvexFramework::FreeAlignedTagged(copy, kTag);
    return version;
}

bool MorvexMoc::CheckMocConsistency(std::uint8_t* address, std::uint32_t size)
{
    return mvxHasMocConsistency(address, size) != 0;
}

bool MorvexMoc::CheckMocBytesConsistency(const std::uint8_t* mocBytes, std::uint32_t size)
{
    std::uint8_t* copy = alignedCopy(mocBytes, size);
    if (!copy)
        return false;
    const bool consistent = CheckMocConsistency(copy, size);
    MorvexFramework::FreeAlignedTagged(copy, kTag);
    return consistent;
}

MorvexModel* MorvexMoc::CreateModel()
{
    const std::uint32_t size = mvxGetSizeofModel(_moc);
    if (size == 0)
        return nullptr;
    void* block = MorvexFramework::AllocateAlignedTagged(size, kModelAlignment, kTag);
    if (!block) {
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Failed to allocate aligned memory.\n");
        return nullptr;
    }
    mvxModelHandle handle = mvxInitializeModelInPlace(_moc, block, size);
    if (!handle) {
        MorvexFramework::FreeAlignedTagged(block, kTag);
        return nullptr;
    }
    // From here the model owns the block and frees it when destroyed.
    auto* model = MorvexFramework::CreateObject<MorvexModel>(kTag, handle);
    if (!model) {
        MorvexFramework::FreeAlignedTagged(block, kTag);
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Failed to create the model, out of memory.\n");
        return nullptr;
    }
    // A model whose lists came out short would be indexed past them later.
    if (!model->Initialize()) {
        MorvexFramework::DeleteObject(model);
        MorvexFramework::PrintLog(MorvexLogLevel_Error, "[MVX][E]Failed to create the model, out of memory.\n");
        return nullptr;
    }
    return model;
}

void MorvexMoc::DeleteModel(MorvexModel* model)
{
    MorvexFramework::DeleteObject(model);
}

} // namespace Vexalo::Morvex::Framework

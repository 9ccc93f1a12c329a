#pragma once
// The runtime record that revival places in a moc image's reserved area, and typed
// access to the sections through it. Every part of the core reads moc data this way.

#include <cstdint>
#include <cstring>

#include "sdk/core/Moc3Format.h"

namespace Vexalo::Morvex::Core {

struct RuntimeRecord {
    void* image;        // slot 0
    void* offsetTable;  // slot 1
    void* self;         // slot 2
    void* sections[Moc3::kSectionCount]; // slots 3..169, in kRuntimeSlotOfSection order
    void* unused[Moc3::kRuntimeSlotCount - Moc3::kFirstSectionSlot - Moc3::kSectionCount];
};
static_assert(sizeof(RuntimeRecord) == Moc3::kRuntimeAreaSize);

inline RuntimeRecord* runtimeRecord(const void* moc)
{
    void* record = nullptr;
    std::memcpy(&record, static_cast<const std::uint8_t*>(moc) + Moc3::kRuntimePointerOffset, sizeof record);
    return static_cast<RuntimeRecord*>(record);
}

inline void*& sectionSlot(RuntimeRecord* record, int section)
{
    return record->sections[Moc3::kRuntimeSlotOfSection[section] - Moc3::kFirstSectionSlot];
}

// Address of a section of a revived moc, typed by its element.
template <class T>
inline T* section(const void* moc, int section)
{
    return static_cast<T*>(sectionSlot(runtimeRecord(moc), section));
}

inline std::uint8_t mocVersion(const void* moc)
{
    return static_cast<const std::uint8_t*>(moc)[Moc3::kVersionOffset];
}

// A count slot of a revived moc's counts table; slots the version lacks read as 0.
inline std::int32_t mocCount(const void* moc, int slot)
{
    if (slot >= Moc3::countSlotsInVersion(mocVersion(moc)))
        return 0;
    return section<const std::int32_t>(moc, Moc3::countTable)[slot];
}

} // namespace Vexalo::Morvex::Core

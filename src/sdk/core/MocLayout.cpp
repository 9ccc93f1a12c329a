#include "sdk/core/MocLayout.h"

#include <algorithm>
#include <cstring>

#include "sdk/core/CoreInternal.h"

namespace Vexalo::Morvex::Core {

namespace {

std::size_t elementAlignment(Moc3::Element element)
{
    switch (element) {
    case Moc3::Element::Address: return 8;
    case Moc3::Element::Counts:
    case Moc3::Element::Canvas:
    case Moc3::Element::Int32:
    case Moc3::Element::Float32:
    case Moc3::Element::Flag: return 4;
    case Moc3::Element::Uint16: return 2;
    case Moc3::Element::Id:
    case Moc3::Element::Byte: return 1;
    }
    return 1;
}

// Count table slots that a conversion reverses. Versions 1 to 4 have a 32-slot table, and
// whatever follows it (often the canvas record) must not be reversed twice.
std::size_t countSlotsToReverse(int version)
{
    return Moc3::countTableBytes(version) / 4;
}

std::int32_t readInt32(const void* address, bool bigEndian)
{
    std::int32_t value;
    std::memcpy(&value, address, sizeof value);
    if (bigEndian)
        reverseBytes(&value, sizeof value);
    return value;
}

} // namespace

RuntimeRecord* placeRuntimeRecord(void* image, std::uint32_t size)
{
    const int version = imageBytes(image)[Moc3::kVersionOffset];
    if (size < Moc3::minimumFileSize(version))
        return nullptr;
    auto* record = reinterpret_cast<RuntimeRecord*>(imageBytes(image) + Moc3::runtimeAreaOffset(version));
    std::memcpy(imageBytes(image) + Moc3::kRuntimePointerOffset, &record, sizeof record);
    record->image = image;
    record->offsetTable = imageBytes(image) + Moc3::kOffsetTableOffset;
    record->self = record;
    return record;
}

void reverseOffsetTable(void* image, int version)
{
    reverseEach(imageBytes(image) + Moc3::kOffsetTableOffset, 4, Moc3::offsetTableEntries(version));
}

void fillSectionAddresses(RuntimeRecord& record, void* image, int version)
{
    const std::uint8_t* table = imageBytes(image) + Moc3::kOffsetTableOffset;
    for (int s = 0; s < Moc3::sectionsInVersion(version); ++s) {
        std::int32_t offset;
        std::memcpy(&offset, table + 4 * s, sizeof offset);
        // Integer arithmetic: an offset that points anywhere must not be undefined behaviour.
        sectionSlot(&record, s) = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(image) +
                                                          static_cast<std::intptr_t>(offset));
    }
}

// The bytes of the runtime area that revival writes for a version: the first three slots and
// the slot of every section the version has. The slots of later versions' sections stay free,
// and files of versions 1 to 5 place their sections there.
WrittenSlots::WrittenSlots(int version) : m_areaStart(static_cast<std::int64_t>(Moc3::runtimeAreaOffset(version)))
{
    for (std::size_t slot = 0; slot < Moc3::kFirstSectionSlot; ++slot)
        m_written[slot] = true;
    for (int s = 0; s < Moc3::sectionsInVersion(version); ++s)
        m_written[Moc3::kRuntimeSlotOfSection[s]] = true;
}

bool WrittenSlots::overlaps(std::int64_t start, std::int64_t length) const
{
    if (length <= 0)
        return false;
    const std::int64_t areaEnd = m_areaStart + static_cast<std::int64_t>(Moc3::kRuntimeAreaSize);
    const std::int64_t from = std::max(start, m_areaStart);
    const std::int64_t to = std::min(start + length, areaEnd);
    for (std::int64_t at = from; at < to;) {
        const std::int64_t slot = (at - m_areaStart) / 8;
        if (m_written[static_cast<std::size_t>(slot)])
            return true;
        at = m_areaStart + (slot + 1) * 8;
    }
    return false;
}

bool sectionsPlacedWithin(const RuntimeRecord& record, const void* image, std::uint32_t size, int version,
                          bool bigEndian)
{
    const auto base = reinterpret_cast<std::uintptr_t>(image);
    // Sections may not begin in the header or the offset table, nor cover a slot of the
    // runtime record that revival writes.
    const WrittenSlots written(version);
    const std::int64_t areaStart = static_cast<std::int64_t>(Moc3::runtimeAreaOffset(version));
    const std::int64_t end = size;
    auto* mutableRecord = const_cast<RuntimeRecord*>(&record);
    const std::uint8_t* counts = nullptr;
    std::int64_t previousEnd = areaStart;
    for (int s = 0; s < Moc3::sectionsInVersion(version); ++s) {
        const Moc3::SectionInfo& info = Moc3::kSections[s];
        const std::int64_t start =
            static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(sectionSlot(mutableRecord, s)) - base);
        std::int64_t entries = 1;
        if (info.countSlot >= 0) {
            entries = readInt32(counts + 4 * info.countSlot, bigEndian);
            if (entries < 0)
                return false;
        }
        const std::int64_t length = entries * static_cast<std::int64_t>(Moc3::elementSize(info.element, version));
        if (start < previousEnd || start > end || length > end - start || written.overlaps(start, length))
            return false;
        if (length > 0 && start % static_cast<std::int64_t>(elementAlignment(info.element)) != 0)
            return false;
        if (s == Moc3::countTable)
            counts = static_cast<const std::uint8_t*>(image) + start;
        previousEnd = start + length;
    }
    return true;
}

void reverseSections(const RuntimeRecord& record, int version)
{
    auto* mutableRecord = const_cast<RuntimeRecord*>(&record);
    auto* counts = static_cast<std::int32_t*>(sectionSlot(mutableRecord, Moc3::countTable));
    reverseEach(counts, 4, countSlotsToReverse(version));
    // Pixels per unit, origin x and y, width and height; the flags byte has no order.
    reverseEach(sectionSlot(mutableRecord, Moc3::canvasInfo), 4, 5);
    for (int s = Moc3::canvasInfo + 1; s < Moc3::sectionsInVersion(version); ++s) {
        const Moc3::SectionInfo& info = Moc3::kSections[s];
        const std::size_t width = Moc3::elementSize(info.element, version);
        switch (info.element) {
        case Moc3::Element::Int32:
        case Moc3::Element::Float32:
        case Moc3::Element::Flag:
        case Moc3::Element::Uint16:
            reverseEach(sectionSlot(mutableRecord, s), width, static_cast<std::size_t>(counts[info.countSlot]));
            break;
        default:
            break;
        }
    }
}

} // namespace Vexalo::Morvex::Core

#pragma once
// Placement of a moc3 image's sections, shared by the consistency check and revival: the
// runtime record, the offset table, the header check and the byte-order conversion.

#include <cstdint>

#include "sdk/core/MocRuntime.h"

namespace Vexalo::Morvex::Core {

inline std::uint8_t* imageBytes(void* image)
{
    return static_cast<std::uint8_t*>(image);
}

// Writes the record address at offset 8 and fills slots 0 to 2. Null when the image is too
// small for its version's runtime area.
RuntimeRecord* placeRuntimeRecord(void* image, std::uint32_t size);

// Reverses the bytes of every offset-table entry of the version (160 or 480).
void reverseOffsetTable(void* image, int version);

// Fills the section slots of a record with image start + the signed offset of each section
// of the version; the slots of other sections are left as they are.
void fillSectionAddresses(RuntimeRecord& record, void* image, int version);

// The record slots that revival writes for a version, as byte ranges of the image.
class WrittenSlots {
public:
    explicit WrittenSlots(int version);
    // Whether [start, start + length) covers a byte of a written slot.
    bool overlaps(std::int64_t start, std::int64_t length) const;

private:
    std::int64_t m_areaStart;
    bool m_written[Moc3::kRuntimeSlotCount] = {};
};

// Every section of the version lies inside the image after the offset table, clear of the
// record slots revival writes, in section order, with the length its count gives and its
// elements' alignment. The counts are read in the image's byte order.
bool sectionsPlacedWithin(const RuntimeRecord& record, const void* image, std::uint32_t size, int version,
                          bool bigEndian);

// Converts every numeric section of a placed big-endian image to little-endian.
void reverseSections(const RuntimeRecord& record, int version);

} // namespace Vexalo::Morvex::Core

// Revival: makes a loaded moc3 image usable in place. The image keeps its own bytes; the
// core's runtime record goes into the reserved area and every section gets an address.
#include <cstring>

#include "sdk/core/CoreInternal.h"
#include "sdk/core/MocLayout.h"

namespace Vexalo::Morvex::Core {

namespace {

bool g_routinesInstalled = false;

// A begin and count that stay inside a pool of the given size.
bool rangeInside(std::int64_t begin, std::int64_t count, std::int64_t poolSize)
{
    return count >= 0 && begin >= 0 && begin <= poolSize && count <= poolSize - begin;
}

template <class T>
T* at(RuntimeRecord& record, int s)
{
    return static_cast<T*>(sectionSlot(&record, s));
}

// Removes the negative entries of every art mesh's mask list. An unchecked image may name
// lists outside the pool; those are left alone.
void cleanMaskLists(RuntimeRecord& record)
{
    const std::int32_t* counts = at<std::int32_t>(record, Moc3::countTable);
    const std::int32_t meshes = counts[Moc3::artMeshCount];
    const std::int32_t* begins = at<std::int32_t>(record, Moc3::artMeshMaskBegins);
    std::int32_t* maskCounts = at<std::int32_t>(record, Moc3::artMeshMaskCounts);
    std::int32_t* pool = at<std::int32_t>(record, Moc3::maskIndices);
    for (std::int32_t m = 0; m < meshes; ++m) {
        if (!rangeInside(begins[m], maskCounts[m], counts[Moc3::maskIndexCount]))
            continue;
        std::int32_t* list = pool + begins[m];
        std::int32_t kept = 0;
        for (std::int32_t i = 0; i < maskCounts[m]; ++i) {
            if (list[i] >= 0)
                list[kept++] = list[i];
        }
        // The freed entries at the end keep their old values.
        maskCounts[m] = kept;
    }
}

void* elementAddress(const void* base, std::int64_t index, std::size_t elementSize)
{
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(base) +
                                   static_cast<std::intptr_t>(index * static_cast<std::int64_t>(elementSize)));
}

void fillIdPointers(RuntimeRecord& record, int pointerSection, int idSection, std::int32_t count)
{
    auto** pointers = at<void*>(record, pointerSection);
    const void* ids = sectionSlot(&record, idSection);
    for (std::int32_t i = 0; i < count; ++i)
        pointers[i] = elementAddress(ids, i, Moc3::kIdSize);
}

void fillPoolPointers(RuntimeRecord& record, int pointerSection, int beginSection, int poolSection,
                      std::size_t elementSize, std::int32_t count)
{
    auto** pointers = at<void*>(record, pointerSection);
    const std::int32_t* begins = at<std::int32_t>(record, beginSection);
    const void* pool = sectionSlot(&record, poolSection);
    for (std::int32_t i = 0; i < count; ++i)
        pointers[i] = elementAddress(pool, begins[i], elementSize);
}

void fillAddressSlots(RuntimeRecord& record, int version)
{
    const std::int32_t* counts = at<std::int32_t>(record, Moc3::countTable);
    const std::int32_t meshes = counts[Moc3::artMeshCount];
    fillIdPointers(record, Moc3::partIdPointers, Moc3::partIds, counts[Moc3::partCount]);
    fillIdPointers(record, Moc3::deformerIdPointers, Moc3::deformerIds, counts[Moc3::deformerCount]);
    fillIdPointers(record, Moc3::artMeshIdPointers, Moc3::artMeshIds, meshes);
    fillIdPointers(record, Moc3::parameterIdPointers, Moc3::parameterIds, counts[Moc3::parameterCount]);
    fillIdPointers(record, Moc3::glueIdPointers, Moc3::glueIds, counts[Moc3::glueCount]);
    fillPoolPointers(record, Moc3::artMeshUvPointers, Moc3::artMeshUvBegins, Moc3::uvs, 4, meshes);
    fillPoolPointers(record, Moc3::artMeshTriangleIndexPointers, Moc3::artMeshTriangleIndexBegins,
                     Moc3::triangleIndices, 2, meshes);
    fillPoolPointers(record, Moc3::artMeshMaskPointers, Moc3::artMeshMaskBegins, Moc3::maskIndices, 4, meshes);
    if (Moc3::layoutVersion(version) >= 6)
        fillPoolPointers(record, Moc3::offscreenMaskPointers, Moc3::offscreenMaskBegins, Moc3::maskIndices, 4,
                         counts[Moc3::offscreenCount]);
}

// Turns stored triangles and UVs into the orientation the core and the renderer use.
void flipOrientation(RuntimeRecord& record)
{
    const std::int32_t* counts = at<std::int32_t>(record, Moc3::countTable);
    const std::int32_t meshes = counts[Moc3::artMeshCount];
    const std::int32_t* triangleBegins = at<std::int32_t>(record, Moc3::artMeshTriangleIndexBegins);
    const std::int32_t* triangleCounts = at<std::int32_t>(record, Moc3::artMeshTriangleIndexCounts);
    std::uint16_t* triangles = at<std::uint16_t>(record, Moc3::triangleIndices);
    for (std::int32_t m = 0; m < meshes; ++m) {
        const std::int32_t n = triangleCounts[m];
        if (!rangeInside(triangleBegins[m], n, counts[Moc3::triangleIndexCount]))
            continue;
        std::uint16_t* mesh = triangles + triangleBegins[m];
        // Only whole triangles: an incomplete last one would reach past the mesh's indices.
        for (std::int32_t j = 0; j + 2 < n; j += 3)
            std::swap(mesh[j], mesh[j + 2]);
    }
    const std::int32_t* uvBegins = at<std::int32_t>(record, Moc3::artMeshUvBegins);
    const std::int32_t* vertexCounts = at<std::int32_t>(record, Moc3::artMeshVertexCounts);
    float* uvs = at<float>(record, Moc3::uvs);
    for (std::int32_t m = 0; m < meshes; ++m) {
        const std::int64_t floats = 2 * static_cast<std::int64_t>(vertexCounts[m]);
        if (!rangeInside(uvBegins[m], floats, counts[Moc3::uvCount]))
            continue;
        float* mesh = uvs + uvBegins[m];
        for (std::int64_t v = 1; v < floats; v += 2)
            mesh[v] = 1.0f - mesh[v];
    }
}

} // namespace

void* reviveMoc(void* address, std::uint32_t size)
{
    std::uint8_t* image = imageBytes(address);
    if (std::memcmp(image, "MOC3", 4) != 0) {
        log(kLogLevelError, "[MVX] [E]mvxReviveMocInPlace is failed. Corrupted  moc3 file.\n");
        return nullptr;
    }
    const int version = image[Moc3::kVersionOffset];
    if (version > Moc3::kNewestVersion) {
        log(kLogLevelError,
            "[MVX] [E]mvxReviveMocInPlace is failed. The Core unsupport later than moc3 ver:[%d]. This moc3 ver is "
            "[%d].\n",
            Moc3::kNewestVersion, version);
        return nullptr;
    }
    RuntimeRecord* record = placeRuntimeRecord(address, size);
    if (!record) {
        log(kLogLevelError, "[MVX] [E]mvxReviveMocInPlace is failed. This moc3 size is invalid.\n");
        return nullptr;
    }
    const bool converted = image[Moc3::kEndianOffset] != 0;
    if (converted)
        reverseOffsetTable(address, version);
    fillSectionAddresses(*record, address, version);
    // Every later step writes through the section addresses, so an image whose sections leave
    // the buffer is refused even though the caller skipped the consistency check.
    if (!sectionsPlacedWithin(*record, address, size, version, converted)) {
        if (converted)
            reverseOffsetTable(address, version);
        log(kLogLevelError, "[MVX] [E]mvxReviveMocInPlace is failed. Corrupted  moc3 file.\n");
        return nullptr;
    }
    if (converted) {
        image[Moc3::kEndianOffset] = 0;
        reverseSections(*record, version);
    }
    if (!g_routinesInstalled) {
        installDefaultRoutines();
        g_routinesInstalled = true;
    }
    cleanMaskLists(*record);
    fillAddressSlots(*record, version);
    const auto* canvas = at<const std::uint8_t>(*record, Moc3::canvasInfo);
    if (!(canvas[Moc3::kCanvasFlags] & Moc3::kCanvasFlagKeepOrientation))
        flipOrientation(*record);
    return address;
}

} // namespace Vexalo::Morvex::Core

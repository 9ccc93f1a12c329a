#pragma once
// Byte layout of a .moc3 image: header, offset table, runtime area, counts table and
// the 167 sections, version by version. The core and the moc3 writer share this table,
// so a section is described exactly once.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vexalo::Morvex::Core::Moc3 {

inline constexpr std::uint8_t kNewestVersion = 6;
inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kOffsetTableOffset = 64;
inline constexpr std::size_t kRuntimeAreaSize = 1408;
inline constexpr std::size_t kIdSize = 64;
inline constexpr std::size_t kCanvasSize = 64;
inline constexpr std::size_t kSectionCount = 167;
inline constexpr std::size_t kCountSlotCount = 38;
inline constexpr std::size_t kRuntimeSlotCount = 176;
inline constexpr std::size_t kFirstSectionSlot = 3;

// Header fields.
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kVersionOffset = 4;
inline constexpr std::size_t kEndianOffset = 5;
inline constexpr std::size_t kRuntimePointerOffset = 8;

// Canvas record fields.
inline constexpr std::size_t kCanvasPixelsPerUnit = 0;
inline constexpr std::size_t kCanvasOriginX = 4;
inline constexpr std::size_t kCanvasOriginY = 8;
inline constexpr std::size_t kCanvasWidth = 12;
inline constexpr std::size_t kCanvasHeight = 16;
inline constexpr std::size_t kCanvasFlags = 20;
// Bit 0 set: UVs, triangle order and vertex y are used as stored.
inline constexpr std::uint8_t kCanvasFlagKeepOrientation = 0x01;

enum class Element : std::uint8_t { Counts, Canvas, Address, Id, Int32, Float32, Uint16, Byte, Flag };

// Count slots of the counts table (section 0).
enum Count : int {
    partCount = 0,
    deformerCount = 1,
    warpDeformerCount = 2,
    rotationDeformerCount = 3,
    artMeshCount = 4,
    parameterCount = 5,
    partKeyformCount = 6,
    warpKeyformCount = 7,
    rotationKeyformCount = 8,
    artMeshKeyformCount = 9,
    keyformPositionCount = 10,
    keyformBindingParameterRefCount = 11,
    keyformBindingCount = 12,
    parameterBindingCount = 13,
    keyCount = 14,
    uvCount = 15,
    triangleIndexCount = 16,
    maskIndexCount = 17,
    drawOrderGroupCount = 18,
    drawOrderGroupObjectCount = 19,
    glueCount = 20,
    gluePointCount = 21,
    glueKeyformCount = 22,
    keyformMultiplyColorCount = 23,
    keyformScreenColorCount = 24,
    blendShapeParameterBindingCount = 25,
    blendShapeKeyformBindingCount = 26,
    warpBlendShapeCount = 27,
    artMeshBlendShapeCount = 28,
    blendShapeConstraintIndexCount = 29,
    blendShapeConstraintCount = 30,
    blendShapeConstraintValueCount = 31,
    partBlendShapeCount = 32,
    rotationBlendShapeCount = 33,
    glueBlendShapeCount = 34,
    offscreenCount = 35,
    offscreenKeyformCount = 36,
    offscreenBlendShapeCount = 37,
};

// Section numbers, in file order.
enum Section : int {
    countTable = 0,
    canvasInfo = 1,
    partIdPointers = 2,
    partIds = 3,
    partKeyformBindingIndices = 4,
    partKeyformBegins = 5,
    partKeyformCounts = 6,
    partVisibleFlags = 7,
    partEnabledFlags = 8,
    partParentPartIndices = 9,
    deformerIdPointers = 10,
    deformerIds = 11,
    deformerKeyformBindingIndices = 12,
    deformerVisibleFlags = 13,
    deformerEnabledFlags = 14,
    deformerParentPartIndices = 15,
    deformerParentDeformerIndices = 16,
    deformerTypes = 17,
    deformerSpecificIndices = 18,
    warpDeformerKeyformBindingIndices = 19,
    warpDeformerKeyformBegins = 20,
    warpDeformerKeyformCounts = 21,
    warpDeformerVertexCounts = 22,
    warpDeformerRows = 23,
    warpDeformerColumns = 24,
    rotationDeformerKeyformBindingIndices = 25,
    rotationDeformerKeyformBegins = 26,
    rotationDeformerKeyformCounts = 27,
    rotationDeformerBaseAngles = 28,
    artMeshIdPointers = 29,
    artMeshUvPointers = 30,
    artMeshTriangleIndexPointers = 31,
    artMeshMaskPointers = 32,
    artMeshIds = 33,
    artMeshKeyformBindingIndices = 34,
    artMeshKeyformBegins = 35,
    artMeshKeyformCounts = 36,
    artMeshVisibleFlags = 37,
    artMeshEnabledFlags = 38,
    artMeshParentPartIndices = 39,
    artMeshParentDeformerIndices = 40,
    artMeshTextureIndices = 41,
    artMeshConstantFlags = 42,
    artMeshVertexCounts = 43,
    artMeshUvBegins = 44,
    artMeshTriangleIndexBegins = 45,
    artMeshTriangleIndexCounts = 46,
    artMeshMaskBegins = 47,
    artMeshMaskCounts = 48,
    parameterIdPointers = 49,
    parameterIds = 50,
    parameterMaximumValues = 51,
    parameterMinimumValues = 52,
    parameterDefaultValues = 53,
    parameterRepeatFlags = 54,
    parameterDecimalPlaces = 55,
    parameterBindingBegins = 56,
    parameterBindingCounts = 57,
    partKeyformDrawOrders = 58,
    warpKeyformOpacities = 59,
    warpKeyformPositionBegins = 60,
    rotationKeyformOpacities = 61,
    rotationKeyformAngles = 62,
    rotationKeyformOriginXs = 63,
    rotationKeyformOriginYs = 64,
    rotationKeyformScales = 65,
    rotationKeyformReflectXFlags = 66,
    rotationKeyformReflectYFlags = 67,
    artMeshKeyformOpacities = 68,
    artMeshKeyformDrawOrders = 69,
    artMeshKeyformPositionBegins = 70,
    keyformPositions = 71,
    keyformBindingParameterRefs = 72,
    keyformBindingParameterRefBegins = 73,
    keyformBindingParameterRefCounts = 74,
    parameterBindingKeyBegins = 75,
    parameterBindingKeyCounts = 76,
    keyValues = 77,
    uvs = 78,
    triangleIndices = 79,
    maskIndices = 80,
    drawOrderGroupObjectBegins = 81,
    drawOrderGroupObjectCounts = 82,
    drawOrderGroupTotalCounts = 83,
    drawOrderGroupMaximumDrawOrders = 84,
    drawOrderGroupMinimumDrawOrders = 85,
    drawOrderGroupObjectTypes = 86,
    drawOrderGroupObjectIndices = 87,
    drawOrderGroupObjectGroupIndices = 88,
    glueIdPointers = 89,
    glueIds = 90,
    glueKeyformBindingIndices = 91,
    glueKeyformBegins = 92,
    glueKeyformCounts = 93,
    glueArtMeshIndicesA = 94,
    glueArtMeshIndicesB = 95,
    gluePointBegins = 96,
    gluePointCounts = 97,
    gluePointWeights = 98,
    gluePointVertexIndices = 99,
    glueKeyformIntensities = 100,
    warpDeformerBilinearFlags = 101,
    parameterKeyValuePointers = 102,
    parameterKeyBegins = 103,
    parameterKeyCounts = 104,
    warpDeformerKeyformColorBegins = 105,
    rotationDeformerKeyformColorBegins = 106,
    artMeshKeyformColorBegins = 107,
    keyformMultiplyColorReds = 108,
    keyformMultiplyColorGreens = 109,
    keyformMultiplyColorBlues = 110,
    keyformScreenColorReds = 111,
    keyformScreenColorGreens = 112,
    keyformScreenColorBlues = 113,
    parameterTypes = 114,
    parameterBlendShapeBindingBegins = 115,
    parameterBlendShapeBindingCounts = 116,
    blendShapeParameterBindingKeyBegins = 117,
    blendShapeParameterBindingKeyCounts = 118,
    blendShapeParameterBindingBaseKeyIndices = 119,
    blendShapeKeyformBindingParameterBindingIndices = 120,
    blendShapeKeyformBindingKeyformBegins = 121,
    blendShapeKeyformBindingKeyformCounts = 122,
    blendShapeKeyformBindingConstraintBegins = 123,
    blendShapeKeyformBindingConstraintCounts = 124,
    warpBlendShapeTargetIndices = 125,
    warpBlendShapeKeyformBindingBegins = 126,
    warpBlendShapeKeyformBindingCounts = 127,
    artMeshBlendShapeTargetIndices = 128,
    artMeshBlendShapeKeyformBindingBegins = 129,
    artMeshBlendShapeKeyformBindingCounts = 130,
    blendShapeConstraintIndices = 131,
    blendShapeConstraintParameterIndices = 132,
    blendShapeConstraintValueBegins = 133,
    blendShapeConstraintValueCounts = 134,
    blendShapeConstraintValues = 135,
    blendShapeConstraintWeights = 136,
    warpKeyformMultiplyColorIndices = 137,
    warpKeyformScreenColorIndices = 138,
    rotationKeyformMultiplyColorIndices = 139,
    rotationKeyformScreenColorIndices = 140,
    artMeshKeyformMultiplyColorIndices = 141,
    artMeshKeyformScreenColorIndices = 142,
    partBlendShapeTargetIndices = 143,
    partBlendShapeKeyformBindingBegins = 144,
    partBlendShapeKeyformBindingCounts = 145,
    rotationBlendShapeTargetIndices = 146,
    rotationBlendShapeKeyformBindingBegins = 147,
    rotationBlendShapeKeyformBindingCounts = 148,
    glueBlendShapeTargetIndices = 149,
    glueBlendShapeKeyformBindingBegins = 150,
    glueBlendShapeKeyformBindingCounts = 151,
    partOffscreenIndices = 152,
    artMeshBlendModes = 153,
    offscreenMaskPointers = 154,
    offscreenOwnerPartIndices = 155,
    offscreenConstantFlags = 156,
    offscreenBlendModes = 157,
    offscreenMaskBegins = 158,
    offscreenMaskCounts = 159,
    partKeyformOffscreenKeyformIndices = 160,
    offscreenKeyformOpacities = 161,
    offscreenKeyformMultiplyColorIndices = 162,
    offscreenKeyformScreenColorIndices = 163,
    offscreenBlendShapeTargetIndices = 164,
    offscreenBlendShapeKeyformBindingBegins = 165,
    offscreenBlendShapeKeyformBindingCounts = 166,
};

struct SectionInfo {
    int number;
    const char* name;
    int countSlot;        // -1 for the counts table and the canvas record
    Element element;
    std::uint8_t firstVersion;
};

inline constexpr std::array<SectionInfo, kSectionCount> kSections{{
    {0, "countTable", -1, Element::Counts, 1},
    {1, "canvasInfo", -1, Element::Canvas, 1},
    {2, "partIdPointers", partCount, Element::Address, 1},
    {3, "partIds", partCount, Element::Id, 1},
    {4, "partKeyformBindingIndices", partCount, Element::Int32, 1},
    {5, "partKeyformBegins", partCount, Element::Int32, 1},
    {6, "partKeyformCounts", partCount, Element::Int32, 1},
    {7, "partVisibleFlags", partCount, Element::Flag, 1},
    {8, "partEnabledFlags", partCount, Element::Flag, 1},
    {9, "partParentPartIndices", partCount, Element::Int32, 1},
    {10, "deformerIdPointers", deformerCount, Element::Address, 1},
    {11, "deformerIds", deformerCount, Element::Id, 1},
    {12, "deformerKeyformBindingIndices", deformerCount, Element::Int32, 1},
    {13, "deformerVisibleFlags", deformerCount, Element::Flag, 1},
    {14, "deformerEnabledFlags", deformerCount, Element::Flag, 1},
    {15, "deformerParentPartIndices", deformerCount, Element::Int32, 1},
    {16, "deformerParentDeformerIndices", deformerCount, Element::Int32, 1},
    {17, "deformerTypes", deformerCount, Element::Int32, 1},
    {18, "deformerSpecificIndices", deformerCount, Element::Int32, 1},
    {19, "warpDeformerKeyformBindingIndices", warpDeformerCount, Element::Int32, 1},
    {20, "warpDeformerKeyformBegins", warpDeformerCount, Element::Int32, 1},
    {21, "warpDeformerKeyformCounts", warpDeformerCount, Element::Int32, 1},
    {22, "warpDeformerVertexCounts", warpDeformerCount, Element::Int32, 1},
    {23, "warpDeformerRows", warpDeformerCount, Element::Int32, 1},
    {24, "warpDeformerColumns", warpDeformerCount, Element::Int32, 1},
    {25, "rotationDeformerKeyformBindingIndices", rotationDeformerCount, Element::Int32, 1},
    {26, "rotationDeformerKeyformBegins", rotationDeformerCount, Element::Int32, 1},
    {27, "rotationDeformerKeyformCounts", rotationDeformerCount, Element::Int32, 1},
    {28, "rotationDeformerBaseAngles", rotationDeformerCount, Element::Float32, 1},
    {29, "artMeshIdPointers", artMeshCount, Element::Address, 1},
    {30, "artMeshUvPointers", artMeshCount, Element::Address, 1},
    {31, "artMeshTriangleIndexPointers", artMeshCount, Element::Address, 1},
    {32, "artMeshMaskPointers", artMeshCount, Element::Address, 1},
    {33, "artMeshIds", artMeshCount, Element::Id, 1},
    {34, "artMeshKeyformBindingIndices", artMeshCount, Element::Int32, 1},
    {35, "artMeshKeyformBegins", artMeshCount, Element::Int32, 1},
    {36, "artMeshKeyformCounts", artMeshCount, Element::Int32, 1},
    {37, "artMeshVisibleFlags", artMeshCount, Element::Flag, 1},
    {38, "artMeshEnabledFlags", artMeshCount, Element::Flag, 1},
    {39, "artMeshParentPartIndices", artMeshCount, Element::Int32, 1},
    {40, "artMeshParentDeformerIndices", artMeshCount, Element::Int32, 1},
    {41, "artMeshTextureIndices", artMeshCount, Element::Int32, 1},
    {42, "artMeshConstantFlags", artMeshCount, Element::Byte, 1},
    {43, "artMeshVertexCounts", artMeshCount, Element::Int32, 1},
    {44, "artMeshUvBegins", artMeshCount, Element::Int32, 1},
    {45, "artMeshTriangleIndexBegins", artMeshCount, Element::Int32, 1},
    {46, "artMeshTriangleIndexCounts", artMeshCount, Element::Int32, 1},
    {47, "artMeshMaskBegins", artMeshCount, Element::Int32, 1},
    {48, "artMeshMaskCounts", artMeshCount, Element::Int32, 1},
    {49, "parameterIdPointers", parameterCount, Element::Address, 1},
    {50, "parameterIds", parameterCount, Element::Id, 1},
    {51, "parameterMaximumValues", parameterCount, Element::Float32, 1},
    {52, "parameterMinimumValues", parameterCount, Element::Float32, 1},
    {53, "parameterDefaultValues", parameterCount, Element::Float32, 1},
    {54, "parameterRepeatFlags", parameterCount, Element::Flag, 1},
    {55, "parameterDecimalPlaces", parameterCount, Element::Int32, 1},
    {56, "parameterBindingBegins", parameterCount, Element::Int32, 1},
    {57, "parameterBindingCounts", parameterCount, Element::Int32, 1},
    {58, "partKeyformDrawOrders", partKeyformCount, Element::Float32, 1},
    {59, "warpKeyformOpacities", warpKeyformCount, Element::Float32, 1},
    {60, "warpKeyformPositionBegins", warpKeyformCount, Element::Int32, 1},
    {61, "rotationKeyformOpacities", rotationKeyformCount, Element::Float32, 1},
    {62, "rotationKeyformAngles", rotationKeyformCount, Element::Float32, 1},
    {63, "rotationKeyformOriginXs", rotationKeyformCount, Element::Float32, 1},
    {64, "rotationKeyformOriginYs", rotationKeyformCount, Element::Float32, 1},
    {65, "rotationKeyformScales", rotationKeyformCount, Element::Float32, 1},
    {66, "rotationKeyformReflectXFlags", rotationKeyformCount, Element::Flag, 1},
    {67, "rotationKeyformReflectYFlags", rotationKeyformCount, Element::Flag, 1},
    {68, "artMeshKeyformOpacities", artMeshKeyformCount, Element::Float32, 1},
    {69, "artMeshKeyformDrawOrders", artMeshKeyformCount, Element::Float32, 1},
    {70, "artMeshKeyformPositionBegins", artMeshKeyformCount, Element::Int32, 1},
    {71, "keyformPositions", keyformPositionCount, Element::Float32, 1},
    {72, "keyformBindingParameterRefs", keyformBindingParameterRefCount, Element::Int32, 1},
    {73, "keyformBindingParameterRefBegins", keyformBindingCount, Element::Int32, 1},
    {74, "keyformBindingParameterRefCounts", keyformBindingCount, Element::Int32, 1},
    {75, "parameterBindingKeyBegins", parameterBindingCount, Element::Int32, 1},
    {76, "parameterBindingKeyCounts", parameterBindingCount, Element::Int32, 1},
    {77, "keyValues", keyCount, Element::Float32, 1},
    {78, "uvs", uvCount, Element::Float32, 1},
    {79, "triangleIndices", triangleIndexCount, Element::Uint16, 1},
    {80, "maskIndices", maskIndexCount, Element::Int32, 1},
    {81, "drawOrderGroupObjectBegins", drawOrderGroupCount, Element::Int32, 1},
    {82, "drawOrderGroupObjectCounts", drawOrderGroupCount, Element::Int32, 1},
    {83, "drawOrderGroupTotalCounts", drawOrderGroupCount, Element::Int32, 1},
    {84, "drawOrderGroupMaximumDrawOrders", drawOrderGroupCount, Element::Int32, 1},
    {85, "drawOrderGroupMinimumDrawOrders", drawOrderGroupCount, Element::Int32, 1},
    {86, "drawOrderGroupObjectTypes", drawOrderGroupObjectCount, Element::Int32, 1},
    {87, "drawOrderGroupObjectIndices", drawOrderGroupObjectCount, Element::Int32, 1},
    {88, "drawOrderGroupObjectGroupIndices", drawOrderGroupObjectCount, Element::Int32, 1},
    {89, "glueIdPointers", glueCount, Element::Address, 1},
    {90, "glueIds", glueCount, Element::Id, 1},
    {91, "glueKeyformBindingIndices", glueCount, Element::Int32, 1},
    {92, "glueKeyformBegins", glueCount, Element::Int32, 1},
    {93, "glueKeyformCounts", glueCount, Element::Int32, 1},
    {94, "glueArtMeshIndicesA", glueCount, Element::Int32, 1},
    {95, "glueArtMeshIndicesB", glueCount, Element::Int32, 1},
    {96, "gluePointBegins", glueCount, Element::Int32, 1},
    {97, "gluePointCounts", glueCount, Element::Int32, 1},
    {98, "gluePointWeights", gluePointCount, Element::Float32, 1},
    {99, "gluePointVertexIndices", gluePointCount, Element::Uint16, 1},
    {100, "glueKeyformIntensities", glueKeyformCount, Element::Float32, 1},
    {101, "warpDeformerBilinearFlags", warpDeformerCount, Element::Flag, 2},
    {102, "parameterKeyValuePointers", parameterCount, Element::Address, 4},
    {103, "parameterKeyBegins", parameterCount, Element::Int32, 4},
    {104, "parameterKeyCounts", parameterCount, Element::Int32, 4},
    {105, "warpDeformerKeyformColorBegins", warpDeformerCount, Element::Int32, 4},
    {106, "rotationDeformerKeyformColorBegins", rotationDeformerCount, Element::Int32, 4},
    {107, "artMeshKeyformColorBegins", artMeshCount, Element::Int32, 4},
    {108, "keyformMultiplyColorReds", keyformMultiplyColorCount, Element::Float32, 4},
    {109, "keyformMultiplyColorGreens", keyformMultiplyColorCount, Element::Float32, 4},
    {110, "keyformMultiplyColorBlues", keyformMultiplyColorCount, Element::Float32, 4},
    {111, "keyformScreenColorReds", keyformScreenColorCount, Element::Float32, 4},
    {112, "keyformScreenColorGreens", keyformScreenColorCount, Element::Float32, 4},
    {113, "keyformScreenColorBlues", keyformScreenColorCount, Element::Float32, 4},
    {114, "parameterTypes", parameterCount, Element::Flag, 4},
    {115, "parameterBlendShapeBindingBegins", parameterCount, Element::Int32, 4},
    {116, "parameterBlendShapeBindingCounts", parameterCount, Element::Int32, 4},
    {117, "blendShapeParameterBindingKeyBegins", blendShapeParameterBindingCount, Element::Int32, 4},
    {118, "blendShapeParameterBindingKeyCounts", blendShapeParameterBindingCount, Element::Int32, 4},
    {119, "blendShapeParameterBindingBaseKeyIndices", blendShapeParameterBindingCount, Element::Int32, 4},
    {120, "blendShapeKeyformBindingParameterBindingIndices", blendShapeKeyformBindingCount, Element::Int32, 4},
    {121, "blendShapeKeyformBindingKeyformBegins", blendShapeKeyformBindingCount, Element::Int32, 4},
    {122, "blendShapeKeyformBindingKeyformCounts", blendShapeKeyformBindingCount, Element::Int32, 4},
    {123, "blendShapeKeyformBindingConstraintBegins", blendShapeKeyformBindingCount, Element::Int32, 4},
    {124, "blendShapeKeyformBindingConstraintCounts", blendShapeKeyformBindingCount, Element::Int32, 4},
    {125, "warpBlendShapeTargetIndices", warpBlendShapeCount, Element::Int32, 4},
    {126, "warpBlendShapeKeyformBindingBegins", warpBlendShapeCount, Element::Int32, 4},
    {127, "warpBlendShapeKeyformBindingCounts", warpBlendShapeCount, Element::Int32, 4},
    {128, "artMeshBlendShapeTargetIndices", artMeshBlendShapeCount, Element::Int32, 4},
    {129, "artMeshBlendShapeKeyformBindingBegins", artMeshBlendShapeCount, Element::Int32, 4},
    {130, "artMeshBlendShapeKeyformBindingCounts", artMeshBlendShapeCount, Element::Int32, 4},
    {131, "blendShapeConstraintIndices", blendShapeConstraintIndexCount, Element::Int32, 4},
    {132, "blendShapeConstraintParameterIndices", blendShapeConstraintCount, Element::Int32, 4},
    {133, "blendShapeConstraintValueBegins", blendShapeConstraintCount, Element::Int32, 4},
    {134, "blendShapeConstraintValueCounts", blendShapeConstraintCount, Element::Int32, 4},
    {135, "blendShapeConstraintValues", blendShapeConstraintValueCount, Element::Float32, 4},
    {136, "blendShapeConstraintWeights", blendShapeConstraintValueCount, Element::Float32, 4},
    {137, "warpKeyformMultiplyColorIndices", warpKeyformCount, Element::Int32, 5},
    {138, "warpKeyformScreenColorIndices", warpKeyformCount, Element::Int32, 5},
    {139, "rotationKeyformMultiplyColorIndices", rotationKeyformCount, Element::Int32, 5},
    {140, "rotationKeyformScreenColorIndices", rotationKeyformCount, Element::Int32, 5},
    {141, "artMeshKeyformMultiplyColorIndices", artMeshKeyformCount, Element::Int32, 5},
    {142, "artMeshKeyformScreenColorIndices", artMeshKeyformCount, Element::Int32, 5},
    {143, "partBlendShapeTargetIndices", partBlendShapeCount, Element::Int32, 5},
    {144, "partBlendShapeKeyformBindingBegins", partBlendShapeCount, Element::Int32, 5},
    {145, "partBlendShapeKeyformBindingCounts", partBlendShapeCount, Element::Int32, 5},
    {146, "rotationBlendShapeTargetIndices", rotationBlendShapeCount, Element::Int32, 5},
    {147, "rotationBlendShapeKeyformBindingBegins", rotationBlendShapeCount, Element::Int32, 5},
    {148, "rotationBlendShapeKeyformBindingCounts", rotationBlendShapeCount, Element::Int32, 5},
    {149, "glueBlendShapeTargetIndices", glueBlendShapeCount, Element::Int32, 5},
    {150, "glueBlendShapeKeyformBindingBegins", glueBlendShapeCount, Element::Int32, 5},
    {151, "glueBlendShapeKeyformBindingCounts", glueBlendShapeCount, Element::Int32, 5},
    {152, "partOffscreenIndices", partCount, Element::Int32, 6},
    {153, "artMeshBlendModes", artMeshCount, Element::Int32, 6},
    {154, "offscreenMaskPointers", offscreenCount, Element::Address, 6},
    {155, "offscreenOwnerPartIndices", offscreenCount, Element::Int32, 6},
    {156, "offscreenConstantFlags", offscreenCount, Element::Byte, 6},
    {157, "offscreenBlendModes", offscreenCount, Element::Int32, 6},
    {158, "offscreenMaskBegins", offscreenCount, Element::Int32, 6},
    {159, "offscreenMaskCounts", offscreenCount, Element::Int32, 6},
    {160, "partKeyformOffscreenKeyformIndices", partKeyformCount, Element::Int32, 6},
    {161, "offscreenKeyformOpacities", offscreenKeyformCount, Element::Float32, 6},
    {162, "offscreenKeyformMultiplyColorIndices", offscreenKeyformCount, Element::Int32, 6},
    {163, "offscreenKeyformScreenColorIndices", offscreenKeyformCount, Element::Int32, 6},
    {164, "offscreenBlendShapeTargetIndices", offscreenBlendShapeCount, Element::Int32, 6},
    {165, "offscreenBlendShapeKeyformBindingBegins", offscreenBlendShapeCount, Element::Int32, 6},
    {166, "offscreenBlendShapeKeyformBindingCounts", offscreenBlendShapeCount, Element::Int32, 6},
}};

struct CountInfo {
    int slot;
    const char* name;
    std::uint8_t firstVersion;
};

inline constexpr std::array<CountInfo, kCountSlotCount> kCounts{{
    {0, "partCount", 1},
    {1, "deformerCount", 1},
    {2, "warpDeformerCount", 1},
    {3, "rotationDeformerCount", 1},
    {4, "artMeshCount", 1},
    {5, "parameterCount", 1},
    {6, "partKeyformCount", 1},
    {7, "warpKeyformCount", 1},
    {8, "rotationKeyformCount", 1},
    {9, "artMeshKeyformCount", 1},
    {10, "keyformPositionCount", 1},
    {11, "keyformBindingParameterRefCount", 1},
    {12, "keyformBindingCount", 1},
    {13, "parameterBindingCount", 1},
    {14, "keyCount", 1},
    {15, "uvCount", 1},
    {16, "triangleIndexCount", 1},
    {17, "maskIndexCount", 1},
    {18, "drawOrderGroupCount", 1},
    {19, "drawOrderGroupObjectCount", 1},
    {20, "glueCount", 1},
    {21, "gluePointCount", 1},
    {22, "glueKeyformCount", 1},
    {23, "keyformMultiplyColorCount", 4},
    {24, "keyformScreenColorCount", 4},
    {25, "blendShapeParameterBindingCount", 4},
    {26, "blendShapeKeyformBindingCount", 4},
    {27, "warpBlendShapeCount", 4},
    {28, "artMeshBlendShapeCount", 4},
    {29, "blendShapeConstraintIndexCount", 4},
    {30, "blendShapeConstraintCount", 4},
    {31, "blendShapeConstraintValueCount", 4},
    {32, "partBlendShapeCount", 5},
    {33, "rotationBlendShapeCount", 5},
    {34, "glueBlendShapeCount", 5},
    {35, "offscreenCount", 6},
    {36, "offscreenKeyformCount", 6},
    {37, "offscreenBlendShapeCount", 6},
}};

// Runtime record slot (3..169) of each section number, in the record order the core keeps.
inline constexpr std::array<std::uint8_t, kSectionCount> kRuntimeSlotOfSection{{
    3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 27, 28, 29, 31, 32, 33, 35, 36, 37, 38,
    39, 40, 41, 42, 43, 45, 46, 47, 48, 49, 50, 52, 53, 54, 55, 56,
    57, 58, 59, 60, 61, 62, 63, 64, 66, 67, 73, 75, 76, 79, 80, 81,
    82, 83, 84, 85, 88, 89, 90, 93, 96, 97, 98, 94, 95, 128, 129, 130,
    131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146,
    147, 148, 149, 150, 151, 30, 70, 71, 72, 26, 34, 44, 152, 153, 154, 155,
    156, 157, 65, 68, 69, 99, 100, 101, 102, 103, 104, 105, 106, 110, 111, 112,
    116, 117, 118, 122, 123, 124, 125, 126, 127, 77, 78, 86, 87, 91, 92, 107,
    108, 109, 113, 114, 115, 119, 120, 121, 13, 51, 158, 159, 160, 161, 162, 163,
    74, 164, 165, 166, 167, 168, 169,
}};

// Version 0 is laid out like version 1; version 3 like version 2.
constexpr int layoutVersion(int version) { return version < 1 ? 1 : version; }

// Number of sections a version reads (sections 0 .. n-1).
constexpr int sectionsInVersion(int version)
{
    const int v = layoutVersion(version);
    return v >= 6 ? 167 : v == 5 ? 152 : v == 4 ? 137 : v >= 2 ? 102 : 101;
}

// Number of count slots a version uses (slots 0 .. n-1).
constexpr int countSlotsInVersion(int version)
{
    const int v = layoutVersion(version);
    return v >= 6 ? 38 : v == 5 ? 35 : v == 4 ? 32 : 23;
}

constexpr bool hasSection(int version, int section)
{
    return section >= 0 && section < sectionsInVersion(version);
}

constexpr std::size_t countTableBytes(int version) { return layoutVersion(version) >= 5 ? 256 : 128; }
constexpr std::size_t offsetTableEntries(int version) { return layoutVersion(version) >= 6 ? 480 : 160; }
constexpr std::size_t runtimeAreaOffset(int version) { return layoutVersion(version) >= 6 ? 1984 : 704; }
constexpr std::size_t minimumFileSize(int version) { return runtimeAreaOffset(version) + kRuntimeAreaSize; }

// Bytes of one entry; the counts table and the canvas record are single records.
constexpr std::size_t elementSize(Element element, int version)
{
    switch (element) {
    case Element::Counts: return countTableBytes(version);
    case Element::Canvas: return kCanvasSize;
    case Element::Address: return 8;
    case Element::Id: return kIdSize;
    case Element::Int32:
    case Element::Float32:
    case Element::Flag: return 4;
    case Element::Uint16: return 2;
    case Element::Byte: return 1;
    }
    return 0;
}

} // namespace Vexalo::Morvex::Core::Moc3

#pragma once
// The moc3 writer: a small description of a model (parameters, parts, deformers, art
// meshes, glues, offscreens, blend shapes, canvas) turned into a valid .moc3 image of any
// version from 1 to 6, in either byte order.
//
// Objects refer to each other by id; the writer resolves ids to indices and derives every
// table the format stores beside the objects: parameter bindings, keyform bindings, the key
// lists, the keyform and colour pools, the draw order groups (from the part tree), their
// totals and draw order ranges, and the blend shape bindings. It refuses (throws
// std::invalid_argument naming the object) a description that would break an invariant the
// core relies on:
//   - every object has exactly as many keyforms as the product of its axes' key counts,
//     keyform i being the combination where the first axis varies fastest
//     (i = k0 + n0 * (k1 + n1 * (k2 + ...)));
//   - keys ascend; axes name normal parameters, blend shapes name blend shape parameters;
//   - parents (parts, deformers) come before their children; ids are unique, at most 63 bytes;
//   - mesh positions have two floats per vertex, triangle indices lie below the vertex count
//     and come in threes; glue points lie below their mesh's vertex count;
//   - a feature the version lacks (blend shapes below 4 or 5, offscreens below 6) is refused
//     unless WriteOptions::dropUnsupported is set.
// Sections start 64-byte aligned after the runtime area (or inside it, see WriteOptions), the
// file is padded to a multiple of 64 bytes, and offset-table entries beyond the version stay 0.
// An empty draw order group stores its range as (2147483647, -2147483647).
//
// Moc3Image then offers the mutation helpers with which a test makes exactly the broken file
// it needs; they read and write in the image's own byte order.
//
//     using namespace viza::moc3;
//     Model model;
//     model.parameters.push_back({.id = "ParamAngleX", .minimum = -30, .maximum = 30});
//     model.parts.push_back({.id = "PartRoot"});
//     model.artMeshes.push_back(ArtMesh::quad("ArtMeshFace", "PartRoot", 0.5f));
//     Moc3Image image = writeMoc3(model, {.version = 4, .bigEndian = true});
//     image.set<std::int32_t>(Moc3Section::deformerTypes, 0, 2);
//     mvxHasMocConsistency(image.data(), image.size32());

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "moc3writer/AlignedBuffer.h"
#include "sdk/core/Moc3Format.h"

namespace viza::moc3 {

namespace Moc3Section = Vexalo::Morvex::Core::Moc3; // section numbers: Moc3Section::partIds ...
using Vexalo::Morvex::Core::Moc3::Count;
using Vexalo::Morvex::Core::Moc3::Section;

// One axis of an object's keyform grid: the parameter and the keys at which keyforms sit.
struct KeyAxis {
    std::string parameter{};
    std::vector<float> keys{};
};
using Axes = std::vector<KeyAxis>;

struct Color {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
};
inline constexpr Color kMultiplyNeutral{1.0f, 1.0f, 1.0f};
inline constexpr Color kScreenNeutral{0.0f, 0.0f, 0.0f};

// A constraint of a blend shape: a curve of (parameter value, weight) points over one
// parameter ("" for none, which gives weight 1).
struct BlendShapeConstraint {
    std::string parameter{};
    std::vector<std::pair<float, float>> curve{};
};

// Offsets added by one blend shape parameter to a target. One keyform per key (of the
// target's keyform kind); the keyform at the base key is stored but never added.
template <class Keyform>
struct BlendShape {
    std::string parameter{}; // a parameter with blendShape = true
    std::vector<float> keys{};
    int baseKey = 0;
    std::vector<Keyform> keyforms{};
    std::vector<BlendShapeConstraint> constraints{};
};

struct Parameter {
    std::string id{};
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    bool repeat = false;
    int decimalPlaces = 3;
    bool blendShape = false; // version 4 on
};

struct PartKeyform {
    float drawOrder = 500.0f;
};

struct Part {
    std::string id{};
    std::string parent{}; // "" for a root part
    bool visible = true;
    bool enabled = true;
    Axes axes{};
    // One per combination of the axes' keys; empty means one neutral keyform per combination.
    std::vector<PartKeyform> keyforms{};
    std::vector<BlendShape<PartKeyform>> blendShapes{}; // version 5 on
};

struct WarpKeyform {
    float opacity = 1.0f;
    std::vector<float> grid{}; // x, y per grid point, (rows + 1) * (columns + 1) points, row by row
    Color multiply = kMultiplyNeutral;
    Color screen = kScreenNeutral;
};

struct WarpDeformer {
    std::string id{};
    std::string parentPart{};     // "" for none
    std::string parentDeformer{}; // "" for none
    bool visible = true;
    bool enabled = true;
    int rows = 1;
    int columns = 1;
    bool bilinear = false; // version 2 on
    Axes axes{};
    // Empty means one keyform per combination with the identity grid (0..1 in x and y).
    std::vector<WarpKeyform> keyforms{};
    std::vector<BlendShape<WarpKeyform>> blendShapes{}; // version 4 on (grid), 5 on (the rest)
};

struct RotationKeyform {
    float opacity = 1.0f;
    float angle = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    float scale = 1.0f;
    bool reflectX = false;
    bool reflectY = false;
    Color multiply = kMultiplyNeutral;
    Color screen = kScreenNeutral;
};

struct RotationDeformer {
    std::string id{};
    std::string parentPart{};
    std::string parentDeformer{};
    bool visible = true;
    bool enabled = true;
    float baseAngle = 0.0f;
    Axes axes{};
    std::vector<RotationKeyform> keyforms{}; // empty: neutral keyforms
    std::vector<BlendShape<RotationKeyform>> blendShapes{}; // version 5 on
};

using Deformer = std::variant<WarpDeformer, RotationDeformer>;

struct ArtMeshKeyform {
    float opacity = 1.0f;
    float drawOrder = 500.0f;
    std::vector<float> positions{}; // x, y per vertex
    Color multiply = kMultiplyNeutral;
    Color screen = kScreenNeutral;
};

struct ArtMesh {
    std::string id{};
    std::string parentPart{};
    std::string parentDeformer{};
    bool visible = true;
    bool enabled = true;
    int textureIndex = 0;
    std::uint8_t constantFlags = 0; // bits 0 and 1 pick the blend mode before version 6
    std::int32_t blendMode = 0;     // version 6: colour blend in bits 0-7, alpha blend in 8-15
    std::vector<float> uvs{};         // u, v per vertex; the vertex count is uvs.size() / 2
    std::vector<std::uint16_t> triangles{};
    std::vector<std::string> masks{}; // ids of the art meshes that clip this one
    Axes axes{};
    std::vector<ArtMeshKeyform> keyforms{}; // required: one per combination
    std::vector<BlendShape<ArtMeshKeyform>> blendShapes{}; // version 4 on (positions), 5 on (the rest)

    // A square of side 2 * halfSize around the origin: four vertices, two triangles, one
    // keyform at the given draw order.
    static ArtMesh quad(std::string id, std::string parentPart, float halfSize, float drawOrder = 500.0f);
};

struct GluePoint {
    std::uint16_t vertexA = 0;
    float weightA = 0.5f;
    std::uint16_t vertexB = 0;
    float weightB = 0.5f;
};

struct GlueKeyform {
    float intensity = 1.0f;
};

struct Glue {
    std::string id{};
    std::string meshA{};
    std::string meshB{};
    std::vector<GluePoint> points{}; // written as pairs: A then B
    Axes axes{};
    std::vector<GlueKeyform> keyforms{}; // empty: intensity 1 per combination
    std::vector<BlendShape<GlueKeyform>> blendShapes{}; // version 5 on
};

struct OffscreenKeyform {
    float opacity = 1.0f;
    Color multiply = kMultiplyNeutral;
    Color screen = kScreenNeutral;
};

// Version 6: a part's contents drawn into their own target.
struct Offscreen {
    std::string ownerPart{};
    std::uint8_t constantFlags = 0;
    std::int32_t blendMode = 0;
    std::vector<std::string> masks{};
    // One per keyform of the owner part; empty: neutral keyforms.
    std::vector<OffscreenKeyform> keyforms{};
    std::vector<BlendShape<OffscreenKeyform>> blendShapes{};
};

struct Canvas {
    float pixelsPerUnit = 1000.0f;
    float originX = 500.0f;
    float originY = 500.0f;
    float width = 1000.0f;
    float height = 1000.0f;
    // Bit 0 set: the core keeps UVs, triangle order and y as stored.
    std::uint8_t flags = 0;
};

struct Model {
    Canvas canvas{};
    std::vector<Parameter> parameters{};
    std::vector<Part> parts{};
    std::vector<Deformer> deformers{};
    std::vector<ArtMesh> artMeshes{};
    std::vector<Glue> glues{};
    std::vector<Offscreen> offscreens{};
};

struct WriteOptions {
    int version = 4; // 1 to 6 (0 and 7 are written too, laid out like 1 and 6, for tests)
    bool bigEndian = false;
    // Leave out what the version cannot hold instead of refusing it.
    bool dropUnsupported = false;
    // Versions 1 to 5: begin the sections at 1984, inside the runtime area but after the
    // record slots revival writes for them, as authoring tools do.
    bool sectionsInRuntimeArea = false;
    // Give every part a draw order group, so parts without children have empty ones, as
    // authoring tools write them.
    bool groupForEveryPart = false;
};

// A written image with mutation helpers. Every helper keeps to the image's current byte
// order (the endian flag at offset 5), so the same mutation works on a little- or big-endian
// twin. Element access checks that T has the section's element width.
class Moc3Image {
public:
    Moc3Image() = default;
    explicit Moc3Image(AlignedBuffer buffer) : m_buffer(std::move(buffer)) {}

    std::uint8_t* data() { return m_buffer.data(); }
    const std::uint8_t* data() const { return m_buffer.data(); }
    std::size_t size() const { return m_buffer.size(); }
    std::uint32_t size32() const { return m_buffer.size32(); }
    AlignedBuffer& buffer() { return m_buffer; }
    const AlignedBuffer& buffer() const { return m_buffer; }
    void resize(std::size_t size) { m_buffer.resize(size); }

    int version() const { return data()[Moc3Section::kVersionOffset]; }
    bool bigEndian() const { return data()[Moc3Section::kEndianOffset] != 0; }
    void setHeaderByte(std::size_t offset, std::uint8_t value) { data()[offset] = value; }
    void setVersion(std::uint8_t version) { setHeaderByte(Moc3Section::kVersionOffset, version); }
    void setEndianFlag(std::uint8_t flag) { setHeaderByte(Moc3Section::kEndianOffset, flag); }
    void setMagic(const char (&magic)[5]) { std::memcpy(data(), magic, 4); }

    // Offset-table entry of a section (any entry below the version's table length).
    std::int32_t sectionOffset(int section) const;
    void setSectionOffset(int section, std::int32_t offset);
    // Length in bytes the section has with the current counts.
    std::size_t sectionLength(int section) const;

    // A slot of the counts table.
    std::int32_t count(int slot) const;
    void setCount(int slot, std::int32_t value);

    // Entry index of a section; T must have the element's width (4, 2, 1 or 8 bytes).
    template <class T>
    T get(int section, std::size_t index) const
    {
        T value;
        readElement(section, index, &value, sizeof value);
        return value;
    }
    template <class T>
    void set(int section, std::size_t index, T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        writeElement(section, index, &value, sizeof value);
    }

    // The 64 bytes of an id entry (not necessarily zero-terminated).
    void setIdBytes(int section, std::size_t index, const void* bytes, std::size_t length);
    std::string id(int section, std::size_t index) const;

    // Canvas record fields.
    float canvasField(std::size_t offset) const;
    void setCanvasField(std::size_t offset, float value);
    std::uint8_t canvasFlags() const;
    void setCanvasFlags(std::uint8_t flags);

    // Address of a section's first byte in the buffer (image start + its offset).
    std::uint8_t* sectionData(int section);

private:
    std::size_t elementWidth(int section) const;
    std::uint8_t* elementAddress(int section, std::size_t index, std::size_t width);
    void readElement(int section, std::size_t index, void* out, std::size_t width) const;
    void writeElement(int section, std::size_t index, const void* in, std::size_t width);

    AlignedBuffer m_buffer;
};

// Writes the model. Throws std::invalid_argument for a description that breaks an invariant.
Moc3Image writeMoc3(const Model& model, const WriteOptions& options = {});

// A small model that uses every family the version has: three parameters (one repeating)
// and from version 4 a blend shape parameter, a part tree with a hidden part, a warp and a
// rotation deformer under it, four art meshes (one masked, one glued, one hidden), a glue,
// blend shapes on every target the version allows, and from version 6 an offscreen on
// "PartFace". Tests and the fuzz corpus start here.
Model sampleModel(int version);

} // namespace viza::moc3

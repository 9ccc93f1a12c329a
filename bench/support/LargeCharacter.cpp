#include "LargeCharacter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace viza::bench {

namespace {

namespace moc3 = viza::moc3;

// The canvas: 3000 x 3900 pixels at 1500 per unit, x in -1..1 and y in -1.3..1.3.
constexpr float kPixelsPerUnit = 1500.0f;

// Where a drawable lies in its warp (0..1 on each axis) and where its pixels sit in which
// texture (texels).
struct Placement {
    float x0, y0, x1, y1;
    int texture;
    int u0, v0, side;
};

// A grid mesh of columns x rows vertices over the rectangle, its UVs over the texture cell,
// with three keyforms along its parameter that sway it sideways.
moc3::ArtMesh gridMesh(const std::string& id, const std::string& warp, const Placement& p, int columns, int rows,
                       const std::string& parameter, float drawOrder)
{
    moc3::ArtMesh mesh;
    mesh.id = id;
    mesh.parentPart = "Root";
    mesh.parentDeformer = warp;
    mesh.textureIndex = p.texture;
    mesh.constantFlags = 0x04;
    const float texture = static_cast<float>(kLargeCharacterTextureSide);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const float s = static_cast<float>(c) / static_cast<float>(columns - 1);
            const float t = static_cast<float>(r) / static_cast<float>(rows - 1);
            mesh.uvs.insert(mesh.uvs.end(), {(static_cast<float>(p.u0) + s * static_cast<float>(p.side)) / texture,
                                             (static_cast<float>(p.v0) + t * static_cast<float>(p.side)) / texture});
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const auto v = static_cast<std::uint16_t>(r * columns + c);
            const auto below = static_cast<std::uint16_t>(v + columns);
            mesh.triangles.insert(mesh.triangles.end(), {v, static_cast<std::uint16_t>(v + 1), below,
                                                         static_cast<std::uint16_t>(v + 1),
                                                         static_cast<std::uint16_t>(below + 1), below});
        }
    }
    mesh.axes = {{parameter, {-1.0f, 0.0f, 1.0f}}};
    for (const float key : {-1.0f, 0.0f, 1.0f}) {
        moc3::ArtMeshKeyform keyform;
        keyform.drawOrder = drawOrder;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const float s = static_cast<float>(c) / static_cast<float>(columns - 1);
                const float t = static_cast<float>(r) / static_cast<float>(rows - 1);
                // The lower edge sways most, as hair and cloth do.
                const float sway = 0.01f * key * t * (p.x1 - p.x0);
                keyform.positions.insert(keyform.positions.end(),
                                         {p.x0 + s * (p.x1 - p.x0) + sway, p.y0 + t * (p.y1 - p.y0)});
            }
        }
        mesh.keyforms.push_back(std::move(keyform));
    }
    return mesh;
}

// A warp over a canvas rectangle whose grid leans with its parameter.
moc3::WarpDeformer warpOver(const std::string& id, const std::string& parameter, float x0, float y0, float x1,
                            float y1)
{
    constexpr int kCells = 5;
    moc3::WarpDeformer warp{.id = id, .parentPart = "Root", .rows = kCells, .columns = kCells, .bilinear = true,
                            .axes = {{parameter, {-1.0f, 0.0f, 1.0f}}}};
    for (const float key : {-1.0f, 0.0f, 1.0f}) {
        moc3::WarpKeyform keyform;
        for (int r = 0; r <= kCells; ++r) {
            for (int c = 0; c <= kCells; ++c) {
                const float s = static_cast<float>(c) / kCells;
                const float t = static_cast<float>(r) / kCells;
                const float lean = 0.03f * key * t;
                keyform.grid.insert(keyform.grid.end(), {x0 + s * (x1 - x0) + lean, y0 + t * (y1 - y0)});
            }
        }
        warp.keyforms.push_back(std::move(keyform));
    }
    return warp;
}

std::uint32_t hash(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// One texture cell: a colour of its own with a gradient across it, opaque inside and fading
// out over its last eight texels.
void paintCell(viza::render::Picture& picture, int u0, int v0, int side, std::uint32_t seed)
{
    const std::uint32_t h = hash(seed);
    const int red = 60 + static_cast<int>(h & 0x7F);
    const int green = 60 + static_cast<int>((h >> 8) & 0x7F);
    const int blue = 60 + static_cast<int>((h >> 16) & 0x7F);
    for (int y = 0; y < side; ++y) {
        std::uint8_t* row = picture.rgba.data() + (static_cast<std::size_t>(v0 + y) * picture.width + u0) * 4;
        for (int x = 0; x < side; ++x) {
            const int edge = std::min(std::min(x, side - 1 - x), std::min(y, side - 1 - y));
            const int alpha = std::clamp(edge * 32, 0, 255);
            const int shade = (x + y) * 64 / (2 * side);
            row[4 * x + 0] = static_cast<std::uint8_t>(std::min(255, red + shade));
            row[4 * x + 1] = static_cast<std::uint8_t>(std::min(255, green + shade));
            row[4 * x + 2] = static_cast<std::uint8_t>(std::min(255, blue + shade));
            row[4 * x + 3] = static_cast<std::uint8_t>(alpha);
        }
    }
}

LargeCharacter build()
{
    LargeCharacter c;
    moc3::Model& m = c.model;
    m.canvas = {.pixelsPerUnit = kPixelsPerUnit, .originX = 1500.0f, .originY = 1950.0f, .width = 3000.0f,
                .height = 3900.0f};
    for (int p = 0; p < 10; ++p)
        m.parameters.push_back({.id = "P" + std::to_string(p), .minimum = -1.0f, .maximum = 1.0f});
    m.parts.push_back({.id = "Root"});
    m.deformers.push_back(warpOver("Body", "P0", -0.8f, -1.25f, 0.8f, 0.5f));
    m.deformers.push_back(warpOver("Head", "P1", -0.6f, 0.2f, 0.6f, 1.25f));

    const int side = kLargeCharacterTextureSide;
    c.textures.assign(4, viza::render::Picture{side, side, {}});
    for (viza::render::Picture& picture : c.textures)
        picture.rgba.assign(static_cast<std::size_t>(side) * side * 4, 0);

    // Twelve large layers (hair, body, clothes, face) in the quarters of textures 0 to 2;
    // 45 medium pieces in cells of 512 and 100 small ones in cells of 128 in texture 3.
    std::vector<Placement> placements;
    std::vector<std::string> warps;
    // The layers cover a half to a quarter of their warp each, a little more than a screen
    // of 1080p in all with the rest.
    for (int i = 0; i < 12; ++i) {
        const bool head = i % 2 == 1;
        const float inset = 0.15f + 0.02f * static_cast<float>(i / 2);
        placements.push_back({inset, inset, 1.0f - inset, 1.0f - inset, i / 4, (i % 4 % 2) * 2048,
                              (i % 4 / 2) * 2048, 2048});
        warps.push_back(head ? "Head" : "Body");
    }
    for (int i = 0; i < 45; ++i) {
        const bool head = i < 20;
        const int k = head ? i : i - 20;
        const int columns = head ? 5 : 6;
        const float x = 0.08f + 0.84f * static_cast<float>(k % columns) / static_cast<float>(columns);
        const float y = 0.1f + 0.8f * static_cast<float>(k / columns) / (head ? 4.0f : 5.0f);
        placements.push_back({x, y, x + 0.14f, y + 0.14f, 3, (i % 8) * 512, (i / 8) * 512, 512});
        warps.push_back(head ? "Head" : "Body");
    }
    for (int i = 0; i < 100; ++i) {
        const bool head = i < 40;
        const int k = head ? i : i - 40;
        const int columns = head ? 8 : 10;
        const float x = 0.06f + 0.88f * static_cast<float>(k % columns) / static_cast<float>(columns);
        const float y = 0.08f + 0.84f * static_cast<float>(k / columns) / (head ? 5.0f : 6.0f);
        // The cells of 512 past the 45 medium ones, sixteen small cells in each.
        const int cell = 45 + i / 16;
        const int sub = i % 16;
        placements.push_back({x, y, x + 0.05f, y + 0.05f, 3, (cell % 8) * 512 + (sub % 4) * 128,
                              (cell / 8) * 512 + (sub / 4) * 128, 128});
        warps.push_back(head ? "Head" : "Body");
    }

    for (int i = 0; i < kLargeCharacterDrawables; ++i) {
        const Placement& p = placements[static_cast<std::size_t>(i)];
        // One drawable of 16 x 28 vertices brings the count to the real model's.
        const bool long_ = i == 0;
        moc3::ArtMesh mesh = gridMesh("Mesh" + std::to_string(i), warps[static_cast<std::size_t>(i)], p,
                                      long_ ? 16 : 15, long_ ? 28 : 15, "P" + std::to_string(2 + i % 8),
                                      400.0f + static_cast<float>(i));
        c.vertices += static_cast<int>(mesh.uvs.size() / 2);
        m.artMeshes.push_back(std::move(mesh));
        paintCell(c.textures[static_cast<std::size_t>(p.texture)], p.u0, p.v0, p.side, static_cast<std::uint32_t>(i));
    }
    // The eyes: the first four medium pieces of the head are masks, each clipping three of
    // the small pieces of the head drawn over it.
    for (int eye = 0; eye < 4; ++eye) {
        const int mask = 12 + eye;
        for (int k = 0; k < 3; ++k) {
            moc3::ArtMesh& clipped = m.artMeshes[static_cast<std::size_t>(57 + eye * 3 + k)];
            clipped.masks = {"Mesh" + std::to_string(mask)};
        }
    }
    // Shadows multiplied under the hair, a highlight screened and a glow added.
    m.artMeshes[20].blendMode = 0x0006;
    m.artMeshes[24].blendMode = 0x0006;
    m.artMeshes[80].blendMode = 0x000A;
    m.artMeshes[90].blendMode = 0x0001;
    return c;
}

} // namespace

const LargeCharacter& largeCharacter()
{
    static const LargeCharacter made = build();
    return made;
}

const viza::moc3::Moc3Image& largeCharacterMoc()
{
    static const viza::moc3::Moc3Image image = viza::moc3::writeMoc3(largeCharacter().model, {.version = 6});
    return image;
}

std::filesystem::path writeLargeCharacterFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return {};
    const viza::moc3::Moc3Image& image = largeCharacterMoc();
    {
        std::ofstream moc(folder / "Large.moc3", std::ios::binary);
        moc.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!moc)
            return {};
    }
    std::string textures;
    for (std::size_t t = 0; t < largeCharacter().textures.size(); ++t) {
        const std::string name = "Large.4096/texture_0" + std::to_string(t) + ".png";
        std::filesystem::create_directories(folder / "Large.4096", error);
        if (!viza::render::writePng((folder / name).string(), largeCharacter().textures[t]))
            return {};
        textures += (t ? ", \"" : "\"") + name + "\"";
    }
    const std::filesystem::path settings = folder / "Large.model3.json";
    std::ofstream json(settings);
    json << "{\"Version\": 3, \"FileReferences\": {\"Moc\": \"Large.moc3\", \"Textures\": [" << textures << "]}}\n";
    return json ? settings : std::filesystem::path{};
}

} // namespace viza::bench

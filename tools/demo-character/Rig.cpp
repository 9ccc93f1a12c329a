#include "demo-character/Rig.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace demo {

namespace {

constexpr int kPadding = 6;

std::vector<AtlasRegion> layoutAtlas(const CharacterDescription& ch)
{
    // Shelf packing, tallest regions first.
    std::vector<AtlasRegion> regions(ch.meshes.size());
    for (size_t i = 0; i < ch.meshes.size(); ++i) {
        const MeshDesc& m = ch.meshes[i];
        if (!m.art) {
            regions[i].width = regions[i].height = 8;  // invisible meshes still need UVs
            continue;
        }
        regions[i].width = int(std::ceil(m.area.width() * ch.texelsPerUnit));
        regions[i].height = int(std::ceil(m.area.height() * ch.texelsPerUnit));
    }
    std::vector<size_t> order(regions.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return regions[a].height > regions[b].height; });
    int x = kPadding;
    int y = kPadding;
    int shelf = 0;
    for (size_t i : order) {
        AtlasRegion& r = regions[i];
        if (x + r.width + kPadding > ch.atlasSize) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        r.x = x;
        r.y = y;
        x += r.width + kPadding;
        shelf = std::max(shelf, r.height);
    }
    return regions;
}

bool cellIsEmpty(const Image& atlas, const AtlasRegion& r, float u0, float v0, float u1, float v1)
{
    const int xa = std::max(0, int(std::floor(float(r.x) + u0 * float(r.width))) - 2);
    const int xb = std::min(atlas.width() - 1, int(std::ceil(float(r.x) + u1 * float(r.width))) + 2);
    const int ya = std::max(0, int(std::floor(float(r.y) + v0 * float(r.height))) - 2);
    const int yb = std::min(atlas.height() - 1, int(std::ceil(float(r.y) + v1 * float(r.height))) + 2);
    for (int y = ya; y <= yb; ++y) {
        for (int x = xa; x <= xb; ++x) {
            if (atlas.at(x, y).a > 0.0f)
                return false;
        }
    }
    return true;
}

MeshGeometry buildGeometry(const CharacterDescription& ch, const MeshDesc& m, const AtlasRegion& r, const Image& atlas)
{
    MeshGeometry g;
    const int cols = m.columns;
    const int rows = m.rows;
    // Cells that show nothing are left out; the vertices that only they used are dropped.
    std::vector<int> keep;
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < cols; ++cx) {
            const float u0 = float(cx) / float(cols), u1 = float(cx + 1) / float(cols);
            const float v0 = float(cy) / float(rows), v1 = float(cy + 1) / float(rows);
            if (!m.art || !cellIsEmpty(atlas, r, u0, v0, u1, v1))
                keep.push_back(cy * cols + cx);
        }
    }
    std::vector<int> remap(size_t((cols + 1) * (rows + 1)), -1);
    auto vertex = [&](int gx, int gy) {
        int& index = remap[size_t(gy * (cols + 1) + gx)];
        if (index < 0) {
            index = int(g.positions.size());
            const Vec2 f{float(gx) / float(cols), float(gy) / float(rows)};
            g.fractions.push_back(f);
            g.positions.push_back(m.area.at(f.x, f.y));
            const float size = float(ch.atlasSize);
            g.uvs.push_back({(float(r.x) + f.x * float(r.width)) / size, (float(r.y) + f.y * float(r.height)) / size});
        }
        return uint16_t(index);
    };
    for (int cell : keep) {
        const int cx = cell % cols;
        const int cy = cell / cols;
        const uint16_t a = vertex(cx, cy), b = vertex(cx + 1, cy), c = vertex(cx, cy + 1), d = vertex(cx + 1, cy + 1);
        g.triangles.insert(g.triangles.end(), {a, c, b, b, c, d});
    }
    return g;
}

}  // namespace

std::expected<Rig, std::string> buildRig(const CharacterDescription& ch)
{
    Rig rig;
    rig.atlas = Image(ch.atlasSize, ch.atlasSize);
    rig.regions = layoutAtlas(ch);
    for (size_t i = 0; i < ch.meshes.size(); ++i) {
        const AtlasRegion& r = rig.regions[i];
        if (r.x + r.width > ch.atlasSize || r.y + r.height > ch.atlasSize)
            return std::unexpected("[buildRig] the atlas has no room for the region of " + ch.meshes[i].id);
    }
    for (size_t i = 0; i < ch.meshes.size(); ++i) {
        const MeshDesc& m = ch.meshes[i];
        if (!m.art)
            continue;
        const AtlasRegion& r = rig.regions[i];
        Painter painter(rig.atlas, m.area, r.x, r.y, ch.texelsPerUnit);
        m.art(painter);
    }
    for (size_t i = 0; i < ch.meshes.size(); ++i)
        rig.geometry.push_back(buildGeometry(ch, ch.meshes[i], rig.regions[i], rig.atlas));
    rig.atlas.bleedEdges(4);
    return rig;
}

Vec2 deformPoint(const CharacterDescription& ch, const DeformerDesc& d, Vec2 p, const Values& v)
{
    const DeformerDesc* parent = ch.deformer(d.parent);
    if (d.kind == DeformerKind::Warp) {
        const Vec2 moved = d.displace(p, v);
        return parent ? deformPoint(ch, *parent, moved, v) : moved;
    }
    // A rotation stays rigid under its parent, as the core keeps it: its origin is carried
    // into the parent's space and its angle corrected by how the parent turns a short
    // upward step from the origin (a tenth of a warp's height, or ten units under a rotation).
    float degrees = d.angle(v);
    Vec2 origin = d.origin;
    if (parent) {
        const float step = parent->kind == DeformerKind::Warp ? 0.1f * parent->area.height() : 10.0f;
        origin = deformPoint(ch, *parent, d.origin, v);
        const Vec2 up = deformPoint(ch, *parent, d.origin - Vec2{0.0f, step}, v) - origin;
        degrees += (std::atan2(up.y, up.x) - std::atan2(-1.0f, 0.0f)) * 180.0f / kPi;
    }
    const float a = degrees * kPi / 180.0f;
    const Vec2 r = p - d.origin;
    return origin + Vec2{r.x * std::cos(a) - r.y * std::sin(a), r.x * std::sin(a) + r.y * std::cos(a)};
}

Vec2 evaluateVertex(const CharacterDescription& ch, const MeshDesc& m, Vec2 neutral, Vec2 fraction, const Values& v)
{
    const Vec2 p = m.shape ? m.shape(neutral, fraction, v) : neutral;
    const DeformerDesc* d = ch.deformer(m.parent);
    return d ? deformPoint(ch, *d, p, v) : p;
}

Vec2 toLocalSpace(const CharacterDescription& ch, const std::string& deformerId, Vec2 p)
{
    const DeformerDesc* d = ch.deformer(deformerId);
    if (!d)
        return p;
    if (d->kind == DeformerKind::Warp)
        return d->area.fractionOf(p);
    return p - d->origin;
}

void forEachKeyform(const CharacterDescription& ch, const std::vector<Binding>& bindings,
                    const std::function<void(const Values&)>& visit)
{
    size_t total = 1;
    for (const Binding& b : bindings)
        total *= b.keys.size();
    for (size_t k = 0; k < total; ++k) {
        Values v = ch.defaults();
        size_t rest = k;
        for (const Binding& b : bindings) {
            v.set(b.parameter, b.keys[rest % b.keys.size()]);
            rest /= b.keys.size();
        }
        visit(v);
    }
}

std::vector<int> drawingOrder(const CharacterDescription& ch)
{
    // Walk the part tree: within each part its meshes and child parts sort by draw order,
    // keeping description order between equals.
    std::vector<int> out;
    std::function<void(const std::string&)> walk = [&](const std::string& part) {
        struct Item {
            float order;
            bool isPart;
            size_t index;
        };
        std::vector<Item> items;
        for (size_t i = 0; i < ch.parts.size(); ++i) {
            if (ch.parts[i].parent == part && ch.parts[i].id != part)
                items.push_back({ch.parts[i].drawOrder, true, i});
        }
        for (size_t i = 0; i < ch.meshes.size(); ++i) {
            if (ch.meshes[i].part == part)
                items.push_back({ch.meshes[i].drawOrder, false, i});
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
        for (const Item& it : items) {
            if (it.isPart)
                walk(ch.parts[it.index].id);
            else
                out.push_back(int(it.index));
        }
    };
    walk("");
    return out;
}

}  // namespace demo

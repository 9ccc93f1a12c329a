#include "demo-character/Preview.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

struct Target {
    int width;
    int height;
    Rect canvas;
    float scale;
    Vec2 toPixels(Vec2 p) const { return {(p.x - canvas.x0) * scale, (p.y - canvas.y0) * scale}; }
};

// Calls `shade` for every pixel centre inside the triangle with its texture coordinates.
template <typename Shade>
void rasterise(const Target& t, Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, Shade&& shade)
{
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(area) < 1e-9f)
        return;
    const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(t.width - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(t.height - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Nudged off the pixel centre so that a pixel on an edge shared by two triangles is drawn once.
            const Vec2 p{float(x) + 0.5f + 1.3e-4f, float(y) + 0.5f + 0.7e-4f};
            const float w0 = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
            const float w1 = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                continue;
            shade(x, y, ua * w0 + ub * w1 + uc * w2);
        }
    }
}

template <typename Shade>
void rasteriseMesh(const CharacterDescription& ch, const Rig& rig, size_t mi, const Values& v, const Target& t, Shade&& shade)
{
    const MeshDesc& m = ch.meshes[mi];
    const MeshGeometry& g = rig.geometry[mi];
    std::vector<Vec2> pts(g.positions.size());
    for (size_t i = 0; i < pts.size(); ++i)
        pts[i] = t.toPixels(evaluateVertex(ch, m, g.positions[i], g.fractions[i], v));
    for (size_t i = 0; i + 2 < g.triangles.size(); i += 3) {
        const uint16_t a = g.triangles[i], b = g.triangles[i + 1], c = g.triangles[i + 2];
        rasterise(t, pts[a], pts[b], pts[c], g.uvs[a], g.uvs[b], g.uvs[c], shade);
    }
}

}  // namespace

Image renderPreview(const CharacterDescription& ch, const Rig& rig, const Values& v, float pixelsPerUnit)
{
    const Target t{int(std::ceil(ch.canvas.width() * pixelsPerUnit)), int(std::ceil(ch.canvas.height() * pixelsPerUnit)),
                   ch.canvas, pixelsPerUnit};
    Image out(t.width, t.height);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x)
            out.at(x, y) = rgb(0xEEF1F6);
    }
    auto hidden = [&](const std::string& partId) {
        for (const PartDesc* p = ch.part(partId); p; p = ch.part(p->parent)) {
            if (!p->visible)
                return true;
        }
        return false;
    };
    std::vector<float> mask(size_t(t.width) * size_t(t.height));
    for (int mi : drawingOrder(ch)) {
        const MeshDesc& m = ch.meshes[size_t(mi)];
        if (hidden(m.part))
            continue;
        const float opacity = m.opacity ? m.opacity(v) : 1.0f;
        if (opacity <= 0.0f)
            continue;
        const bool masked = !m.masks.empty();
        if (masked) {
            std::fill(mask.begin(), mask.end(), 0.0f);
            for (const std::string& id : m.masks) {
                const auto it = std::find_if(ch.meshes.begin(), ch.meshes.end(), [&](const MeshDesc& s) { return s.id == id; });
                if (it == ch.meshes.end())
                    continue;
                rasteriseMesh(ch, rig, size_t(it - ch.meshes.begin()), v, t, [&](int x, int y, Vec2 uv) {
                    float& k = mask[size_t(y) * size_t(t.width) + size_t(x)];
                    k = std::max(k, rig.atlas.sample(uv.x, uv.y).a);
                });
            }
        }
        rasteriseMesh(ch, rig, size_t(mi), v, t, [&](int x, int y, Vec2 uv) {
            Colour s = rig.atlas.sample(uv.x, uv.y);
            float k = opacity;
            if (masked)
                k *= mask[size_t(y) * size_t(t.width) + size_t(x)];
            s = {s.r * k, s.g * k, s.b * k, s.a * k};
            Colour& d = out.at(x, y);
            switch (m.blend) {
            case ColourBlend::AddCompatible:
            case ColourBlend::Add:
                d = {std::min(1.0f, d.r + s.r), std::min(1.0f, d.g + s.g), std::min(1.0f, d.b + s.b), d.a};
                break;
            case ColourBlend::MultiplyCompatible:
            case ColourBlend::Multiply:
                d = {d.r * (s.r + 1.0f - s.a), d.g * (s.g + 1.0f - s.a), d.b * (s.b + 1.0f - s.a), d.a};
                break;
            case ColourBlend::Screen:
                d = {s.r + d.r - s.r * d.r, s.g + d.g - s.g * d.g, s.b + d.b - s.b * d.b, d.a};
                break;
            case ColourBlend::Normal:
                d = {s.r + d.r * (1.0f - s.a), s.g + d.g * (1.0f - s.a), s.b + d.b * (1.0f - s.a), s.a + d.a * (1.0f - s.a)};
                break;
            }
        });
    }
    return out;
}

}  // namespace demo

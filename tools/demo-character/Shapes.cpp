#include "demo-character/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace demo {

Shape circle(Vec2 c, float r)
{
    return {[c, r](Vec2 p) { return length(p - c) - r; }, Rect{c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape ellipse(Vec2 c, float rx, float ry)
{
    // First-order distance estimate: exact on the axes and smooth enough for edges a pixel wide.
    return {[c, rx, ry](Vec2 p) {
                const Vec2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
                const float k0 = length(q);
                const Vec2 g{q.x / rx, q.y / ry};
                const float k1 = length(g);
                if (k1 <= 0.0f)
                    return -std::min(rx, ry);
                return k0 * (k0 - 1.0f) / k1;
            },
            Rect{c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

Shape polygon(std::vector<Vec2> pts)
{
    Rect box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (Vec2 p : pts)
        box = unite(box, Rect{p.x, p.y, p.x, p.y});
    return {[pts = std::move(pts)](Vec2 p) {
                float d = std::numeric_limits<float>::max();
                bool inside = false;
                const size_t n = pts.size();
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    const Vec2 e = pts[j] - pts[i];
                    const Vec2 w = p - pts[i];
                    const float h = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
                    d = std::min(d, dot(w - e * h, w - e * h));
                    if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                        p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                        inside = !inside;
                }
                const float dist = std::sqrt(d);
                return inside ? -dist : dist;
            },
            box};
}

Shape stroke(std::vector<Vec2> pts, float w0, float w1)
{
    Rect box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (Vec2 p : pts)
        box = unite(box, Rect{p.x, p.y, p.x, p.y});
    box = box.grown(std::max(w0, w1) * 0.5f);
    // Running length along the line, so the width can taper from one end to the other.
    std::vector<float> at(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i)
        at[i] = at[i - 1] + length(pts[i] - pts[i - 1]);
    const float total = std::max(at.back(), 1e-6f);
    return {[pts = std::move(pts), at = std::move(at), total, w0, w1](Vec2 p) {
                float best = std::numeric_limits<float>::max();
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    const Vec2 e = pts[i + 1] - pts[i];
                    const Vec2 w = p - pts[i];
                    const float ee = std::max(dot(e, e), 1e-12f);
                    const float h = std::clamp(dot(w, e) / ee, 0.0f, 1.0f);
                    const float s = (at[i] + h * (at[i + 1] - at[i])) / total;
                    const float halfWidth = 0.5f * lerp(w0, w1, s);
                    best = std::min(best, length(w - e * h) - halfWidth);
                }
                return best;
            },
            box};
}

Shape unite(Shape a, Shape b)
{
    const Rect box = unite(a.box, b.box);
    return {[a = std::move(a.distance), b = std::move(b.distance)](Vec2 p) { return std::min(a(p), b(p)); },
            box};
}

Shape intersect(Shape a, Shape b)
{
    const Rect box = intersect(a.box, b.box);
    return {[a = std::move(a.distance), b = std::move(b.distance)](Vec2 p) { return std::max(a(p), b(p)); },
            box};
}

Shape subtract(Shape a, Shape b)
{
    const Rect box = a.box;
    return {[a = std::move(a.distance), b = std::move(b.distance)](Vec2 p) { return std::max(a(p), -b(p)); },
            box};
}

std::vector<Vec2> sampleCurve(const std::function<Vec2(float)>& curve, int count)
{
    std::vector<Vec2> pts;
    pts.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        pts.push_back(curve(float(i) / float(count - 1)));
    return pts;
}

Painter::Painter(Image& atlas, Rect area, int px, int py, float pixelsPerUnit)
    : atlas_(atlas), area_(area), px_(px), py_(py), scale_(pixelsPerUnit)
{
}

void Painter::fill(const Shape& shape, Colour colour)
{
    paint(shape, [colour](Vec2) { return colour; }, 0.0f);
}

void Painter::fill(const Shape& shape, const Shader& shader) { paint(shape, shader, 0.0f); }

void Painter::fillSoft(const Shape& shape, const Shader& shader, float feather)
{
    paint(shape, shader, feather);
}

template <typename Visit>
void Painter::scan(const Shape& shape, float margin, Visit&& visit)
{
    const Rect box = intersect(shape.box.grown(margin + 2.0f / scale_), area_);
    if (box.x1 <= box.x0 || box.y1 <= box.y0)
        return;
    const int xa = int(std::floor((box.x0 - area_.x0) * scale_));
    const int xb = int(std::ceil((box.x1 - area_.x0) * scale_));
    const int ya = int(std::floor((box.y0 - area_.y0) * scale_));
    const int yb = int(std::ceil((box.y1 - area_.y0) * scale_));
    const int w = int(std::ceil(area_.width() * scale_));
    const int h = int(std::ceil(area_.height() * scale_));
    // Blocks of pixels far from the edge are decided by the distance at their centre: the
    // distances change by at most the distance moved (with room for the ellipse estimate).
    constexpr int kBlock = 8;
    const float reach = 1.5f * float(kBlock) * 0.7072f / scale_;
    const float pixel = 1.0f / scale_;
    auto pixelCentre = [&](float x, float y) { return Vec2{area_.x0 + x / scale_, area_.y0 + y / scale_}; };
    const int x0 = std::max(xa, 0), x1 = std::min(xb, w);
    const int y0 = std::max(ya, 0), y1 = std::min(yb, h);
    for (int by = y0; by < y1; by += kBlock) {
        for (int bx = x0; bx < x1; bx += kBlock) {
            const int ex = std::min(bx + kBlock, x1), ey = std::min(by + kBlock, y1);
            const float dc = shape.distance(pixelCentre(0.5f * float(bx + ex), 0.5f * float(by + ey)));
            if (dc > reach + margin + pixel)
                continue;  // nothing of the shape or its rim here
            // Deep inside every pixel is more than a pixel in, which is all coverage needs.
            const bool inside = dc < -(reach + pixel);
            for (int y = by; y < ey; ++y) {
                for (int x = bx; x < ex; ++x) {
                    const Vec2 p = pixelCentre(float(x) + 0.5f, float(y) + 0.5f);
                    visit(px_ + x, py_ + y, p, inside ? dc + reach : shape.distance(p));
                }
            }
        }
    }
}

void Painter::paint(const Shape& shape, const Shader& shader, float feather)
{
    scan(shape, feather, [&](int x, int y, Vec2 p, float d) {
        const float coverage = feather > 0.0f ? 1.0f - smoothstep(-0.5f / scale_, feather, d) : clamp01(0.5f - d * scale_);
        if (coverage > 0.0f)
            atlas_.blendOver(x, y, shader(p), coverage);
    });
}

void Painter::fillOutlined(const Shape& shape, Colour line, float width, const Shader& inside)
{
    scan(shape, width, [&](int x, int y, Vec2 p, float d) {
        const float outer = clamp01(0.5f - (d - width) * scale_);
        if (outer <= 0.0f)
            return;
        atlas_.blendOver(x, y, line, outer);
        const float coverage = clamp01(0.5f - d * scale_);
        if (coverage > 0.0f)
            atlas_.blendOver(x, y, inside(p), coverage);
    });
}

void Painter::fillOutlined(const Shape& shape, Colour line, float width, Colour inside)
{
    fillOutlined(shape, line, width, [inside](Vec2) { return inside; });
}

}  // namespace demo

#pragma once
// Signed-distance shapes in canvas units (negative inside) and the painter that draws them
// into one region of the texture atlas with anti-aliased edges.
#include <functional>
#include <vector>

#include "demo-character/Geometry.h"
#include "demo-character/Image.h"

namespace demo {

struct Shape {
    std::function<float(Vec2)> distance;
    Rect box;  // where the shape can be inside; painting skips pixels outside it
};

Shape circle(Vec2 centre, float radius);
Shape ellipse(Vec2 centre, float rx, float ry);
// A closed polygon (any winding).
Shape polygon(std::vector<Vec2> points);
// A round-capped stroke along an open polyline, its width varying from w0 to w1.
Shape stroke(std::vector<Vec2> points, float w0, float w1);
Shape unite(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);

// Points of a parametric curve for t in [0, 1].
std::vector<Vec2> sampleCurve(const std::function<Vec2(float)>& curve, int count);

using Shader = std::function<Colour(Vec2)>;

class Painter {
public:
    // Maps the canvas rectangle `area` onto the atlas pixels from (px, py) at `pixelsPerUnit`.
    Painter(Image& atlas, Rect area, int px, int py, float pixelsPerUnit);

    void fill(const Shape& shape, Colour colour);
    void fill(const Shape& shape, const Shader& shader);
    // The shape with a line of the given width around its outside, both in one pass.
    void fillOutlined(const Shape& shape, Colour line, float width, const Shader& inside);
    void fillOutlined(const Shape& shape, Colour line, float width, Colour inside);
    // A soft-edged fill: coverage falls off over `feather` canvas units outside the shape.
    void fillSoft(const Shape& shape, const Shader& shader, float feather);

private:
    void paint(const Shape& shape, const Shader& shader, float feather);
    // Calls visit(x, y, canvas point, distance) for every pixel of the region near the shape.
    template <typename Visit>
    void scan(const Shape& shape, float margin, Visit&& visit);

    Image& atlas_;
    Rect area_;
    int px_;
    int py_;
    float scale_;
};

}  // namespace demo

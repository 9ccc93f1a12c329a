#version 440
// Moves the vanishing point V to V + Z by a piecewise-linear remap of each axis that keeps the
// picture's edges in place; the moved point can be marked in red.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    int vanishingPointVisible;
    vec2 vanishingPoint;
    vec2 zurashi;
};
layout(binding = 1) uniform sampler2D source;

// A divisor kept away from zero, its sign kept.
float safe(float b)
{
    return (b < 0.0 ? -1.0 : 1.0) * max(abs(b), 0.0001);
}

float remap(float x, float v, float z)
{
    float moved = v + z;
    if (x <= moved)
        return x * v / safe(moved);
    return (1.0 - v) / safe(1.0 - moved) * (x - 1.0) + 1.0;
}

void main()
{
    vec2 uv = qt_TexCoord0;
    vec2 p = vec2(remap(uv.x, vanishingPoint.x, zurashi.x), remap(uv.y, vanishingPoint.y, zurashi.y));
    if (vanishingPointVisible != 0 && distance(uv, vanishingPoint + zurashi) <= 0.005)
        fragColor = vec4(1.0, 0.0, 0.0, 1.0);
    else
        fragColor = texture(source, p);
}

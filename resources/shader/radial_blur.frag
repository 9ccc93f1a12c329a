#version 440
// A blur along the line from the picture's centre, so the streaks lengthen with the distance
// from it; the centre itself stays sharp.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    int radius;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    int r = clamp(radius, 1, 64);
    float sigma = float(r) / sqrt(2.0);
    vec2 d = qt_TexCoord0 - vec2(0.5);
    float width = max(resolution.x, 1.0);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    float k = -1.0 / (2.0 * sigma * sigma);
    // The loop runs over the taps alone, so the cost follows the radius.
    for (int i = -r; i <= r; ++i) {
        float w = exp(float(i * i) * k);
        sum += texture(source, qt_TexCoord0 + d * float(i) / width) * w;
        weights += w;
    }
    fragColor = sum / weights;
}

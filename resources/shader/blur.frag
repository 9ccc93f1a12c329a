#version 440
// One pass of the separable Gaussian blur: 2 x radius + 1 taps along one axis, weighted by the
// Gaussian of the deviation. A stored radius or deviation from outside is held to what the
// editors can set, so no value makes the loop long or the weights divide by zero.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    int horizontal;
    float deviation;
    int radius;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    int r = clamp(radius, 0, 64);
    float sigma = max(deviation, 0.01);
    vec2 size = max(resolution, vec2(1.0));
    vec2 e = horizontal != 0 ? vec2(1.0 / size.x, 0.0) : vec2(0.0, 1.0 / size.y);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    float k = -1.0 / (2.0 * sigma * sigma);
    // The loop runs over the taps alone, so the cost follows the radius.
    for (int i = -r; i <= r; ++i) {
        float w = exp(float(i * i) * k);
        sum += texture(source, qt_TexCoord0 + float(i) * e) * w;
        weights += w;
    }
    fragColor = sum / weights;
}

#version 440
// A 3 x 3 sharpening kernel over device pixels: the centre weighed by amount against its eight
// neighbours, divided by what the weights leave (amount - 8). The amount stays within what the
// editor writes, so the divisor never reaches zero.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float amount;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    float k = clamp(amount, 8.1, 17.1);
    vec2 e = 1.0 / max(resolution, vec2(1.0));
    vec4 centre = texture(source, qt_TexCoord0);
    vec3 sum = centre.rgb * k;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            if (x != 0 || y != 0)
                sum -= texture(source, qt_TexCoord0 + vec2(float(x), float(y)) * e).rgb;
        }
    }
    fragColor = vec4(sum / (k - 8.0), centre.a) * qt_Opacity;
}

#version 440
// The lens blur's soft pre-blur: 13 taps along one direction, in steps of the reference grid
// scaled by blur and the shrunk size.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 pixelSize;
    float size;
    float blur;
    vec2 angle;
};
layout(binding = 1) uniform sampler2D source;

const float W[7] = float[7](0.2, 0.19, 0.17, 0.15, 0.13, 0.11, 0.08);

void main()
{
    vec2 s = angle / max(pixelSize, vec2(1.0)) * clamp(blur, 0.0, 1.0) * clamp(1.0 - size, 0.0, 1.0);
    vec4 sum = texture(source, qt_TexCoord0) * W[0];
    for (int k = 1; k <= 6; ++k) {
        sum += texture(source, qt_TexCoord0 + float(k) * s) * W[k];
        sum += texture(source, qt_TexCoord0 - float(k) * s) * W[k];
    }
    fragColor = sum / 1.86;
}

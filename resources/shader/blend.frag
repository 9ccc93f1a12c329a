#version 440
// The average colour of a picture in two passes: the first gives every texel its row's mean,
// the second (isMainProcess) its column's mean of those, so every texel ends with the mean of
// the whole picture. Colours are summed as stored; the result is opaque.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    int isMainProcess;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    int count = int(isMainProcess != 0 ? resolution.y : resolution.x);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < count; ++i) {
        float t = float(i) / float(count);
        vec2 uv = isMainProcess != 0 ? vec2(qt_TexCoord0.x, t) : vec2(t, qt_TexCoord0.y);
        sum += texture(source, uv).rgb;
    }
    fragColor = vec4(sum / float(max(count, 1)), 1.0);
}

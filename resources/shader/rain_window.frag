#version 440
// Rain on a fogged window: where the drop picture has drops the picture shows through clear,
// bent by the drops' slope (the change of the drop picture across a few pixels); elsewhere the
// fogged (blurred) picture.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    float delta;
    float linear;
    float s;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D reference;
layout(binding = 3) uniform sampler2D bump;

void main()
{
    vec2 uv = qt_TexCoord0;
    vec4 b = texture(bump, uv);
    vec2 e = delta / max(resolution, vec2(1.0));
    vec2 n = vec2(texture(bump, uv + vec2(e.x, 0.0)).r - b.r, texture(bump, uv + vec2(0.0, e.y)).g - b.g);
    n = (smoothstep(-s, s, n) - 0.5) * 2.0 * linear;
    vec4 drop = vec4(texture(source, uv + n).rgb, 1.0);
    vec4 fog = texture(reference, uv);
    fragColor = mix(fog, drop, smoothstep(0.0, 0.1, b.a)) * qt_Opacity;
}

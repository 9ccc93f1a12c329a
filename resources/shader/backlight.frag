#version 440
// Rim light. The light map (isMainProcess 0): how much of a short walk towards the light from
// each pixel leaves the figure, as a grey level (1 where the walk is all outside). The layer's
// pass (isMainProcess 1): the blurred map in the light's colour added onto the figure.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    int isMainProcess;
    vec2 resolution;
    float backlightDelta;
    float backlightAngle;
    vec3 backlightColor;
    float backlightOpacity;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D reference;

const int steps = 120;

void main()
{
    vec2 uv = qt_TexCoord0;
    if (isMainProcess == 0) {
        // Screen y points down, so the angle turns counter-clockwise on screen.
        vec2 step = vec2(cos(backlightAngle), -sin(backlightAngle)) * backlightDelta / float(steps);
        int count = 0;
        for (int i = 0; i < steps; ++i) {
            if (texture(source, uv + step * float(i)).a >= 0.0078431)
                ++count;
        }
        fragColor = vec4(1.0 - float(count) / float(steps));
        return;
    }
    vec4 c = texture(source, uv);
    float m = texture(reference, uv).r;
    vec3 light = backlightColor * m * backlightOpacity * sign(backlightDelta);
    fragColor = vec4(clamp(c.rgb + light * c.a, 0.0, 1.0), c.a) * qt_Opacity;
}

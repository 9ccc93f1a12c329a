#version 440
// A lens's colour fringes: red scaled out from the centre by (1 + aberrate)^gradient, green in
// by the same factor; blue and the alpha stay.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float aberrate;
    float gradient;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    float f = pow(1.0 + clamp(aberrate, -0.5, 1.0), clamp(gradient, 0.0, 2.0));
    float red = texture(source, (qt_TexCoord0 - 0.5) * f + 0.5).r;
    float green = texture(source, (qt_TexCoord0 - 0.5) / f + 0.5).g;
    vec4 c = texture(source, qt_TexCoord0);
    fragColor = vec4(red, green, c.b, c.a) * qt_Opacity;
}

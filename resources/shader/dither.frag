#version 440
// Ordered dithering to black and white in cells of pixelsize device pixels, each cell sampled
// at its top-left corner against a 4 x 4 threshold matrix.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    int pixelsize;
    float ditherOpacity;
};
layout(binding = 1) uniform sampler2D source;

const float M[16] = float[16](8.0, 136.0, 40.0, 168.0, 200.0, 72.0, 232.0, 104.0,
                              56.0, 184.0, 24.0, 152.0, 248.0, 120.0, 216.0, 88.0);

void main()
{
    float size = float(max(pixelsize, 1));
    vec2 cell = floor(qt_TexCoord0 * resolution / size);
    vec4 c = texture(source, cell * size / resolution);
    float g = dot(vec3(0.299, 0.587, 0.114), c.rgb);
    int x = int(mod(cell.x, 4.0));
    int y = int(mod(cell.y, 4.0));
    float threshold = M[y * 4 + x] / 255.0;
    fragColor = vec4(vec3(g > threshold ? 1.0 : 0.0), c.a);
}

#version 440
// One pass of the separable Gaussian blur along one axis, weighted by the Gaussian of the
// deviation out to the radius. A stored radius or deviation from outside is held to what the
// editors can set, so no value makes the loop long or the weights divide by zero.
// Two neighbouring taps are taken in one filtered read, placed between them by their weights,
// so a pass costs about half its taps. With `gather` 2 or 4 the pass writes a picture that
// many times smaller on each side than its source (`resolution`, in source texels): each output
// centre lies on a corner of source texels, every read covers two source texels along the axis,
// and across it a read covers two rows (at 4, two reads of two rows each), so no source texel is
// skipped before the smaller picture is blurred further.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    int horizontal;
    float deviation;
    int radius;
    int gather;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    int r = clamp(radius, 0, 64);
    float sigma = max(deviation, 0.01);
    vec2 texel = 1.0 / max(resolution, vec2(1.0));
    vec2 along = horizontal != 0 ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec2 across = horizontal != 0 ? vec2(0.0, texel.y) : vec2(texel.x, 0.0);
    float k = -1.0 / (2.0 * sigma * sigma);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    int g = clamp(gather, 1, 4);
    if (g == 1) {
        // Taps at whole texels: the centre, then pairs (i, i + 1) on either side.
        sum = texture(source, qt_TexCoord0);
        weights = 1.0;
        for (int i = 1; i <= r; i += 2) {
            float w1 = exp(float(i * i) * k);
            float w2 = i + 1 <= r ? exp(float((i + 1) * (i + 1)) * k) : 0.0;
            float w = w1 + w2;
            vec2 d = along * ((float(i) * w1 + float(i + 1) * w2) / w);
            sum += (texture(source, qt_TexCoord0 + d) + texture(source, qt_TexCoord0 - d)) * w;
            weights += 2.0 * w;
        }
    } else {
        // Texel centres lie half a texel off the output centre: pairs (d, d + 1) for
        // d = 0.5, 2.5, ... on either side.
        vec2 rows = across;
        for (int i = 0; i < r; i += 2) {
            float d1 = float(i) + 0.5;
            float w1 = exp(d1 * d1 * k);
            float w2 = exp((d1 + 1.0) * (d1 + 1.0) * k);
            float w = w1 + w2;
            vec2 d = along * ((d1 * w1 + (d1 + 1.0) * w2) / w);
            vec4 reads;
            if (g == 4)
                reads = 0.5 * (texture(source, qt_TexCoord0 + d + rows) + texture(source, qt_TexCoord0 + d - rows)
                               + texture(source, qt_TexCoord0 - d + rows) + texture(source, qt_TexCoord0 - d - rows));
            else
                reads = texture(source, qt_TexCoord0 + d) + texture(source, qt_TexCoord0 - d);
            sum += reads * w;
            weights += 2.0 * w;
        }
        if (r == 0) {
            sum = texture(source, qt_TexCoord0);
            weights = 1.0;
        }
    }
    fragColor = sum / weights;
}

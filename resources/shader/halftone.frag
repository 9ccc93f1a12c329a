#version 440
// Dots in cells of size device pixels, their radius growing with the cell's darkness: black on
// the base colour (mode 0), the cell's colour on it (1), or cyan, magenta and yellow inks with
// black taken out (2). The whole is kept inside the source alpha.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    int size;
    vec4 baseColor;
    int checkPoint;
    float brightArea;
    float darkArea;
    float darkAreaRGB;
    float brightAreaRGB;
    float amountC;
    float amountM;
    float amountY;
    float amountK;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    int n = max(size, 1);
    float fn = float(n);
    vec2 p = qt_TexCoord0 * resolution;
    vec2 X = floor(p / fn) * fn;
    vec2 s = 1.0 / resolution;
    vec3 sum = vec3(0.0);
    vec3 ink = vec3(0.0);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            vec3 rgb = texture(source, (X + vec2(float(i), float(j))) * s).rgb;
            sum += rgb;
            ink += 1.0 - rgb;
        }
    }
    vec3 m = sum / (fn * fn);
    float k = floor(fn / 2.0) + 1.0;
    vec2 uv = qt_TexCoord0;
    vec3 colour = c.rgb;

    if (checkPoint == 0 || checkPoint == 1) {
        float g = 1.0 - dot(vec3(0.299, 0.587, 0.114), m);
        float dark = checkPoint == 0 ? darkArea : darkAreaRGB;
        float bright = checkPoint == 0 ? brightArea : brightAreaRGB;
        if (g >= 0.5)
            g += dark;
        else
            g -= bright;
        vec2 centre = (X + vec2(k)) * s;
        float radius = k * s.y;
        bool inDot = distance(uv, centre) <= radius * g;
        colour = inDot ? (checkPoint == 0 ? vec3(0.0) : m) : baseColor.rgb;
    } else if (checkPoint == 2) {
        vec3 cmy = ink / (fn * fn);
        vec2 cC = (X + vec2(k, 0.0)) * s;
        vec2 cM = (X + vec2(0.0, fn)) * s;
        vec2 cY = (X + vec2(fn, fn)) * s;
        float rC = k * s.y;
        float rMY = length(vec2(fn, fn) * s);
        vec3 inInk = vec3(distance(uv, cC) <= rC * (cmy.x + amountC) ? 1.0 : 0.0,
                          distance(uv, cM) <= rMY * (cmy.y + amountM) ? 1.0 : 0.0,
                          distance(uv, cY) <= rMY * (cmy.z + amountY) ? 1.0 : 0.0);
        float K = min(min(cmy.x, cmy.y), cmy.z) * amountK;
        vec3 q = (inInk - K) / (1.0 - K);
        colour = (inInk.x + inInk.y + inInk.z) > 0.0 ? 1.0 - q : baseColor.rgb;
    }
    fragColor = vec4(colour, 1.0) * c.a;
}

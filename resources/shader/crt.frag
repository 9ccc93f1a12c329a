#version 440
// An old monitor: a curved screen, a band of shifted rows, colour fringes, a flickering line,
// moving scan lines and red, green and blue cell columns, each behind its switch.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 resolution;
    int switchChromatic;
    float chromaticAmount;
    int switchDistortion;
    float distortionAmount;
    int switchPixelRGB;
    int switchScanLines;
    float mixScanlinesAmount;
    int sizeLines;
    int switchNoiseVoltage;
    int switchWarpScanline;
    float fluctuate;
    float timeScan;
    float timeNoise;
    float timeWarp;
    float outerOpacity;
};
layout(binding = 1) uniform sampler2D source;

vec2 size;

vec2 barrel(vec2 u)
{
    if (switchDistortion == 0)
        return u;
    float k = distortionAmount;
    vec2 d = u - 0.5;
    vec2 b = u + d * dot(d, d) * k;
    return (b - 0.5) / (1.0 + 0.25 * k) + 0.5;
}

vec2 shifted(vec2 u)
{
    if (switchWarpScanline == 0)
        return u;
    float t = timeWarp;
    bool moved = t < 1.0 ? u.y < 1.0 - t : u.y >= 2.0 - t;
    if (moved)
        u.x += 0.008 * (1.0 - 2.0 * abs(u.x - 0.5));
    return u;
}

// Steps 1 to 3 at a position: where on the picture it lands and the colour there.
vec4 colourAt(vec2 uv, out vec2 u)
{
    u = shifted(barrel(uv));
    vec4 c = texture(source, u);
    if (switchChromatic != 0) {
        vec2 o = chromaticAmount * vec2(sin(fluctuate), cos(fluctuate));
        c.r = texture(source, u + o).r;
        c.b = texture(source, u - o).b;
    }
    return c;
}

vec3 rgb2hsv(vec3 c)
{
    float high = max(c.r, max(c.g, c.b));
    float low = min(c.r, min(c.g, c.b));
    float d = high - low;
    float h = 0.0;
    if (d > 0.0) {
        if (high == c.r)
            h = mod((c.g - c.b) / d, 6.0);
        else if (high == c.g)
            h = (c.b - c.r) / d + 2.0;
        else
            h = (c.r - c.g) / d + 4.0;
        h = fract(h / 6.0);
    }
    return vec3(h, high > 0.0 ? d / high : 0.0, high);
}

vec3 hsv2rgb(vec3 hsv)
{
    float h = hsv.x, s = hsv.y, v = hsv.z;
    float c = v * s;
    float x = c * (1.0 - abs(mod(h * 6.0, 2.0) - 1.0));
    vec3 rgb;
    if (h < 1.0 / 6.0)
        rgb = vec3(c, x, 0.0);
    else if (h < 1.0 / 3.0)
        rgb = vec3(x, c, 0.0);
    else if (h < 0.5)
        rgb = vec3(0.0, c, x);
    else if (h < 2.0 / 3.0)
        rgb = vec3(0.0, x, c);
    else if (h < 5.0 / 6.0)
        rgb = vec3(x, 0.0, c);
    else
        rgb = vec3(c, 0.0, x);
    return rgb + (v - c);
}

// Steps 4 and 5 on a colour at a position of the picture.
vec3 lines(vec3 c, vec2 u, float y)
{
    if (switchNoiseVoltage != 0) {
        float tau = timeNoise;
        float L = fract(sin(dot(vec2(tau), vec2(12.9898, 78.233))) * 43758.5453) + tau;
        if (u.y >= L && u.y <= L + 5.0 / size.y) {
            vec3 n = texture(source, vec2(u.x, clamp(min(L, 1.0) - 0.2, 0.0, 1.0))).rbg;
            vec3 hsv = rgb2hsv(n);
            hsv.x = mod(1.0 - hsv.x + 0.1, 1.0);
            hsv.z = 1.0 - (1.0 - hsv.z) * (1.0 - hsv.z);
            c = hsv2rgb(hsv);
        }
    }
    if (switchScanLines != 0) {
        float H = float(max(sizeLines, 1));
        float R = floor(y / (2.0 * H)) * 2.0 * H;
        float O = 2.0 * H * timeScan;
        bool first = timeScan < 0.5;
        float begin = first ? R + O : R + O - H;
        float end = first ? R + H + O : R + O;
        bool inside = y > begin && y < end;
        vec3 shaded = mix(c, c * dot(vec3(0.299, 0.587, 0.114), c), -mixScanlinesAmount);
        c = (inside == first) ? c : shaded;
    }
    return c;
}

void main()
{
    size = max(resolution, vec2(1.0));
    vec2 uv = qt_TexCoord0;
    vec2 u;
    vec4 c = colourAt(uv, u);
    float a = c.a;
    vec3 rgb;
    if (switchPixelRGB != 0) {
        vec2 pixel = floor(uv * size);
        vec2 corner = pixel - mod(pixel, 3.0);
        vec4 sum = vec4(0.0);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                vec2 ignored;
                sum += colourAt((corner + vec2(float(i), float(j)) + 0.5) / size, ignored);
            }
        }
        rgb = lines(sum.rgb / 9.0, u, uv.y * size.y);
        int column = int(mod(pixel.x, 3.0));
        rgb *= column == 0 ? vec3(1.0, 0.0, 0.0) : column == 1 ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
    } else {
        rgb = lines(c.rgb, u, uv.y * size.y);
    }
    vec4 result = vec4(rgb, a);
    if (switchDistortion != 0 && distortionAmount > 0.0) {
        float f = smoothstep(0.0, 0.01, u.x) * smoothstep(0.0, 0.01, u.y) * smoothstep(1.0, 0.99, u.x)
                * smoothstep(1.0, 0.99, u.y);
        result = mix(vec4(rgb * f, outerOpacity), vec4(rgb, a), f);
    }
    fragColor = result * result.a;
}

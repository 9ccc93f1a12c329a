// Writes the renderer's built-in shader programs as a C++ source file: every program is
// the one template below behind a few #define lines that pick its variant, so the 488
// programs share a single text.
//
// Usage: mvx_shadergen <output.cpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Shared by every program: the constant buffer of register b0 (192 bytes, std140 gives the
// same offsets as the buffer the renderer fills).
constexpr char kConstantBuffer[] = R"(#pragma d3d11 cbuffer ConstantBuffer b0
layout(std140) uniform ConstantBuffer
{
    vec4 projectMatrix[4];
    vec4 clipMatrix[4];
    vec4 baseColor;
    vec4 multiplyColor;
    vec4 screenColor;
    vec4 channelFlag;
};
)";

// Read by the blend programs: the pixel of the surface drawn into whose copy is texel (0, 0)
// of the backdrop. Unbound, it reads as zeros: a backdrop copied whole.
constexpr char kBackdropPlacement[] = R"(#pragma d3d11 cbuffer BackdropPlacement b1
layout(std140) uniform BackdropPlacement
{
    vec4 backdropOrigin;
};
)";

// Vertex programs. M*p uses the rows of a matrix as stored in the buffer, with z = 0 and
// w = 1, so column 2 of the matrix is never read.
constexpr char kVertexTemplate[] = R"(#pragma d3d11 stage vertex
#pragma d3d11 input inPosition POSITION 0
#pragma d3d11 input inTexcoord TEXCOORD 0
in vec2 inPosition;
in vec2 inTexcoord;
out vec2 vTexcoord;
out vec4 vClipPosition;

vec4 transformByRows(vec4 row0, vec4 row1, vec4 row2, vec4 row3, vec2 p)
{
    vec4 q = vec4(p, 0.0, 1.0);
    return vec4(dot(row0, q), dot(row1, q), dot(row2, q), dot(row3, q));
}

void main()
{
    vec4 position = transformByRows(projectMatrix[0], projectMatrix[1], projectMatrix[2], projectMatrix[3], inPosition);
    gl_Position = position;
#if FLIP_V
    vTexcoord = vec2(inTexcoord.x, 1.0 - inTexcoord.y);
#else
    vTexcoord = inTexcoord;
#endif
#if CLIP_SOURCE == 1
    vClipPosition = position;
#elif CLIP_SOURCE == 2
    vClipPosition = transformByRows(clipMatrix[0], clipMatrix[1], clipMatrix[2], clipMatrix[3], inPosition);
#else
    vClipPosition = vec4(0.0);
#endif
}
)";

// Pixel programs. PROGRAM: 0 copy, 1 mask setup, 2 plain drawing, 3 blend composite.
constexpr char kPixelTemplate[] = R"(#pragma d3d11 stage pixel
in vec2 vTexcoord;
in vec4 vClipPosition;
out vec4 outColor;

#if PROGRAM == 3
float colorBurn(float s, float b)
{
    if (abs(b - 1.0) < 1e-6) return 1.0;
    if (abs(s) < 1e-6) return 0.0;
    return 1.0 - min((1.0 - b) / s, 1.0);
}
float colorDodge(float s, float b)
{
    if (b <= 0.0) return 0.0;
    if (s == 1.0) return 1.0;
    return min(b / (1.0 - s), 1.0);
}
float overlay(float s, float b)
{
    return b < 0.5 ? 2.0 * s * b : 1.0 - 2.0 * (1.0 - s) * (1.0 - b);
}
float softLight(float s, float b)
{
    if (s <= 0.5) return b - (1.0 - 2.0 * s) * b * (1.0 - b);
    if (b <= 0.25) return b + (2.0 * s - 1.0) * b * ((16.0 * b - 12.0) * b + 3.0);
    return b + (2.0 * s - 1.0) * (sqrt(b) - b);
}
float hardLight(float s, float b)
{
    return s < 0.5 ? 2.0 * s * b : 1.0 - 2.0 * (1.0 - s) * (1.0 - b);
}
float linearLight(float s, float b)
{
    return s < 0.5 ? max(b + 2.0 * s - 1.0, 0.0) : min(b + 2.0 * s - 1.0, 1.0);
}
float luminosity(vec3 c)
{
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}
float saturation(vec3 c)
{
    return max(max(c.r, c.g), c.b) - min(min(c.r, c.g), c.b);
}
vec3 withSaturation(vec3 c, float s)
{
    float high = max(max(c.r, c.g), c.b);
    float low = min(min(c.r, c.g), c.b);
    return high > low ? (c - low) * s / (high - low) : vec3(0.0);
}
vec3 withLuminosity(vec3 c, float l)
{
    c = c + (l - luminosity(c));
    float lum = luminosity(c);
    float low = min(min(c.r, c.g), c.b);
    float high = max(max(c.r, c.g), c.b);
    if (low < 0.0) c = lum + (c - lum) * lum / (lum - low);
    if (high > 1.0) c = lum + (c - lum) * (1.0 - lum) / (high - lum);
    return c;
}
vec3 blendColor(vec3 s, vec3 b)
{
#if COLOR_BLEND == 0
    return s;
#elif COLOR_BLEND == 3
    return min(s + b, vec3(1.0));
#elif COLOR_BLEND == 4
    return s + b;
#elif COLOR_BLEND == 5
    return min(s, b);
#elif COLOR_BLEND == 6
    return s * b;
#elif COLOR_BLEND == 7
    return vec3(colorBurn(s.r, b.r), colorBurn(s.g, b.g), colorBurn(s.b, b.b));
#elif COLOR_BLEND == 8
    return max(s + b - 1.0, vec3(0.0));
#elif COLOR_BLEND == 9
    return max(s, b);
#elif COLOR_BLEND == 10
    return s + b - s * b;
#elif COLOR_BLEND == 11
    return vec3(colorDodge(s.r, b.r), colorDodge(s.g, b.g), colorDodge(s.b, b.b));
#elif COLOR_BLEND == 12
    return vec3(overlay(s.r, b.r), overlay(s.g, b.g), overlay(s.b, b.b));
#elif COLOR_BLEND == 13
    return vec3(softLight(s.r, b.r), softLight(s.g, b.g), softLight(s.b, b.b));
#elif COLOR_BLEND == 14
    return vec3(hardLight(s.r, b.r), hardLight(s.g, b.g), hardLight(s.b, b.b));
#elif COLOR_BLEND == 15
    return vec3(linearLight(s.r, b.r), linearLight(s.g, b.g), linearLight(s.b, b.b));
#elif COLOR_BLEND == 16
    return withLuminosity(withSaturation(s, saturation(b)), luminosity(b));
#else
    return withLuminosity(s, luminosity(b));
#endif
}
#endif

void main()
{
#if PROGRAM == 0
    outColor = texture(mainTexture, vTexcoord) * baseColor;
#elif PROGRAM == 1
    vec2 p = vClipPosition.xy / vClipPosition.w;
    float inside = step(baseColor.x, p.x) * step(baseColor.y, p.y) * step(p.x, baseColor.z) * step(p.y, baseColor.w);
    outColor = inside * texture(mainTexture, vTexcoord).a * channelFlag;
#else
    vec4 texel = texture(mainTexture, vTexcoord);
#if TINTED
    vec3 multiplied = texel.rgb * multiplyColor.rgb;
#if PREMULTIPLIED
    vec3 tinted = multiplied + screenColor.rgb * texel.a - multiplied * screenColor.rgb;
#else
    vec3 tinted = multiplied + screenColor.rgb - multiplied * screenColor.rgb;
#endif
#else
    // Multiplied by white and screened with black: each step above gives back its input
    // exactly, so leaving them out changes no bit.
    vec3 tinted = texel.rgb;
#endif
    vec4 source = vec4(tinted * baseColor.rgb, texel.a * baseColor.a);
#if MASKED
    vec4 maskTexel = texture(maskTexture, vec2(vClipPosition.x / vClipPosition.w, 1.0 + vClipPosition.y / vClipPosition.w));
    float coverage = dot(vec4(1.0) - maskTexel, channelFlag);
#if INVERTED
    coverage = 1.0 - coverage;
#endif
#endif
#if PROGRAM == 2
#if PREMULTIPLIED
    vec4 color = source;
#else
    vec4 color = vec4(source.rgb * source.a, source.a);
#endif
#if MASKED
    color = color * coverage;
#endif
    outColor = color;
#else
    float As = source.a;
#if PREMULTIPLIED
    vec3 Cs = As < 1e-5 ? vec3(0.0) : source.rgb / As;
#else
    vec3 Cs = source.rgb;
#endif
#if MASKED
    As = As * coverage;
#endif
    // The backdrop is a copy of the part of the surface being drawn that the drawing covers,
    // so this pixel's own texel is read wherever the surface lies on the target.
    vec4 backdrop = texelFetch(blendTexture, ivec2(gl_FragCoord.xy - backdropOrigin.xy), 0);
    float Ab = backdrop.a;
    vec3 Cb = Ab < 1e-5 ? vec3(0.0) : backdrop.rgb / Ab;
#if ALPHA_BLEND == 0
    float p0 = As * Ab;
    float p1 = As * (1.0 - Ab);
    float p2 = Ab * (1.0 - As);
#elif ALPHA_BLEND == 1
    float p0 = As * Ab;
    float p1 = 0.0;
    float p2 = Ab * (1.0 - As);
#elif ALPHA_BLEND == 2
    float p0 = 0.0;
    float p1 = 0.0;
    float p2 = Ab * (1.0 - As);
#elif ALPHA_BLEND == 3
    float p0 = min(As, Ab);
    float p1 = max(As - Ab, 0.0);
    float p2 = max(Ab - As, 0.0);
#else
    float p0 = max(As + Ab - 1.0, 0.0);
    float p1 = min(As, 1.0 - Ab);
    float p2 = min(Ab, 1.0 - As);
#endif
#if ALPHA_BLEND == 2
    vec3 rgb = Cb * p2;
#else
    vec3 rgb = blendColor(Cs, Cb) * p0 + Cs * p1 + Cb * p2;
#endif
    outColor = vec4(rgb, p0 + p1 + p2);
#endif
#endif
}
)";

struct Program {
    std::string name;
    std::string text;
};

std::string define(const char* name, int value)
{
    return "#define " + std::string(name) + " " + std::to_string(value) + "\n";
}

std::string texture(const char* name, int textureRegister, int samplerRegister)
{
    return "#pragma d3d11 texture " + std::string(name) + " t" + std::to_string(textureRegister) + " s" +
           std::to_string(samplerRegister) + "\nuniform sampler2D " + name + ";\n";
}

Program vertexProgram(const char* name, bool flipV, int clipSource)
{
    return {name, define("FLIP_V", flipV) + define("CLIP_SOURCE", clipSource) +
                      kConstantBuffer + kVertexTemplate};
}

// The six source variants of the drawing programs, in the order of their name prefixes.
struct Variant {
    const char* prefix;
    bool masked;
    bool inverted;
    bool premultiplied;
};
constexpr Variant kVariants[] = {
    {"PixelNormal", false, false, false},        {"PixelMasked", true, false, false},
    {"PixelMaskedInverted", true, true, false},  {"PixelNormalPremult", false, false, true},
    {"PixelMaskedPremult", true, false, true},   {"PixelMaskedInvertedPremult", true, true, true},
};

Program pixelProgram(const std::string& name, int program, const Variant& variant, int colorBlend, int alphaBlend,
                     bool tinted = true)
{
    std::string text = define("PROGRAM", program) + define("TINTED", tinted) + define("MASKED", variant.masked) +
                       define("INVERTED", variant.inverted) + define("PREMULTIPLIED", variant.premultiplied) +
                       define("COLOR_BLEND", colorBlend) + define("ALPHA_BLEND", alphaBlend) + kConstantBuffer;
    // The copy reads the main texture through the backdrop's sampler register.
    text += texture("mainTexture", 0, program == 0 ? 2 : 0);
    if (variant.masked) {
        text += texture("maskTexture", 1, 1);
    }
    if (program == 3) {
        text += kBackdropPlacement;
        text += texture("blendTexture", 2, 2);
    }
    return {name, text + kPixelTemplate};
}

constexpr const char* kColorNames[] = {"Normal",     "AddCompatible", "MultiplyCompatible", "Add",      "AddGlow",
                                       "Darken",     "Multiply",      "ColorBurn",          "LinearBurn", "Lighten",
                                       "Screen",     "ColorDodge",    "Overlay",            "SoftLight", "HardLight",
                                       "LinearLight", "Hue",          "Color"};
constexpr const char* kAlphaNames[] = {"Over", "Atop", "Out", "ConjointOver", "DisjointOver"};

std::vector<Program> allPrograms()
{
    std::vector<Program> programs;
    programs.push_back(vertexProgram("VertCopy", false, 0));
    programs.push_back(vertexProgram("VertSetupMask", true, 1));
    programs.push_back(vertexProgram("VertNormal", true, 0));
    programs.push_back(vertexProgram("VertMasked", true, 2));
    // The blend programs read the backdrop at the pixel's own position, so their vertex
    // programs are the plain ones under the names the shader sets use.
    programs.push_back(vertexProgram("VertNormalBlend", true, 0));
    programs.push_back(vertexProgram("VertMaskedBlend", true, 2));

    const Variant plain{"", false, false, false};
    programs.push_back(pixelProgram("PixelCopy", 0, plain, 0, 0));
    programs.push_back(pixelProgram("PixelSetupMask", 1, plain, 0, 0));
    for (const Variant& variant : kVariants) {
        programs.push_back(pixelProgram(variant.prefix, 2, variant, 0, 0));
    }
    // The same for drawables with neutral multiply and screen colours (nearly all of them):
    // they cost fewer operations per pixel.
    for (const Variant& variant : kVariants) {
        programs.push_back(pixelProgram(std::string(variant.prefix) + "Untinted", 2, variant, 0, 0, false));
    }
    // The (colour, alpha) pairs in set-table order: Normal without Over, then Add..Color.
    std::vector<std::pair<int, int>> pairs;
    for (int alpha = 1; alpha < 5; ++alpha) {
        pairs.emplace_back(0, alpha);
    }
    for (int color = 3; color < 18; ++color) {
        for (int alpha = 0; alpha < 5; ++alpha) {
            pairs.emplace_back(color, alpha);
        }
    }
    for (const auto& [color, alpha] : pairs) {
        for (const Variant& variant : kVariants) {
            const std::string name = std::string(variant.prefix) + "Blend" + kColorNames[color] + kAlphaNames[alpha];
            programs.push_back(pixelProgram(name, 3, variant, color, alpha));
        }
    }
    return programs;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mvx_shadergen <output.cpp>\n");
        return 2;
    }
    const std::vector<Program> programs = allPrograms();
    std::string out = "// Generated by mvx_shadergen from the built-in shader template; do not edit.\n"
                      "#include \"sdk/rendering/MorvexEmbeddedShaders.h\"\n\n"
                      "namespace Vexalo::Morvex::Framework::Rendering {\n\nnamespace {\n\n";
    for (size_t i = 0; i < programs.size(); ++i) {
        out += "alignas(16) constexpr char kProgram" + std::to_string(i) + "[] = R\"glsl(" + programs[i].text +
               ")glsl\";\n\n";
    }
    out += "} // namespace\n\nconst MorvexEmbeddedShader kMorvexEmbeddedShaders[] = {\n";
    for (size_t i = 0; i < programs.size(); ++i) {
        out += "    {\"" + programs[i].name + "\", reinterpret_cast<const std::uint8_t*>(kProgram" + std::to_string(i) +
               "), sizeof kProgram" + std::to_string(i) + " - 1},\n";
    }
    out += "};\n\nconst std::uint32_t kMorvexEmbeddedShaderCount = " + std::to_string(programs.size()) +
           ";\n\n} // namespace Vexalo::Morvex::Framework::Rendering\n";

    // Written only when it changes, so a rebuild does not recompile the store.
    std::string existing;
    if (std::ifstream in(argv[1], std::ios::binary); in) {
        existing.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (existing != out) {
        std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
        file << out;
        if (!file) {
            std::fprintf(stderr, "mvx_shadergen: cannot write %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}

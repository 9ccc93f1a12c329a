// Every built-in pixel program, reached through the shader-set table as the renderer
// reaches it, against a reference of the compositing formulas. Each draw covers a row of
// pixels, one (source, backdrop, mask) sample per pixel, on a float target.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RenderingTestSupport.h"
#include "sdk/rendering/MorvexShader_D3D11.h"

namespace {

using namespace Vexalo::Morvex::Framework::Rendering;
using d3d11test::Com;

struct Colour {
    float r, g, b, a;
};

struct Constants {
    float projectMatrix[16];
    float clipMatrix[16];
    Colour baseColor;
    Colour multiplyColor;
    Colour screenColor;
    Colour channelFlag;
};
static_assert(sizeof(Constants) == 192);

struct Sample {
    Colour texel;
    Colour backdrop;
    Colour mask;
};

// ---- reference of the formulas ----

struct Rgb {
    float r, g, b;
    float& operator[](int i) { return i == 0 ? r : i == 1 ? g : b; }
    float operator[](int i) const { return i == 0 ? r : i == 1 ? g : b; }
};

Rgb map(const Rgb& s, const Rgb& b, float (*f)(float, float))
{
    return {f(s.r, b.r), f(s.g, b.g), f(s.b, b.b)};
}

float lum(const Rgb& c)
{
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

float sat(const Rgb& c)
{
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// The largest component becomes s, the middle one scales, the smallest becomes 0.
Rgb setSat(Rgb c, float s)
{
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int x, int y) { return c[x] < c[y]; });
    const float low = c[order[0]];
    const float mid = c[order[1]];
    const float high = c[order[2]];
    Rgb out{0, 0, 0};
    if (high > low) {
        out[order[2]] = s;
        out[order[1]] = (mid - low) * s / (high - low);
    }
    return out;
}

Rgb setLum(Rgb c, float l)
{
    const float d = l - lum(c);
    for (int i = 0; i < 3; ++i)
        c[i] += d;
    const float L = lum(c);
    const float n = std::min({c.r, c.g, c.b});
    const float x = std::max({c.r, c.g, c.b});
    if (n < 0)
        for (int i = 0; i < 3; ++i)
            c[i] = L + (c[i] - L) * L / (L - n);
    if (x > 1)
        for (int i = 0; i < 3; ++i)
            c[i] = L + (c[i] - L) * (1 - L) / (x - L);
    return c;
}

Rgb colourBlend(int colour, const Rgb& s, const Rgb& b)
{
    switch (colour) {
    case 3:
        return map(s, b, [](float x, float y) { return std::min(x + y, 1.0f); });
    case 4:
        return map(s, b, [](float x, float y) { return x + y; });
    case 5:
        return map(s, b, [](float x, float y) { return std::min(x, y); });
    case 6:
        return map(s, b, [](float x, float y) { return x * y; });
    case 7:
        return map(s, b, [](float x, float y) {
            if (std::abs(y - 1) < 1e-6f)
                return 1.0f;
            if (std::abs(x) < 1e-6f)
                return 0.0f;
            return 1 - std::min((1 - y) / x, 1.0f);
        });
    case 8:
        return map(s, b, [](float x, float y) { return std::max(x + y - 1, 0.0f); });
    case 9:
        return map(s, b, [](float x, float y) { return std::max(x, y); });
    case 10:
        return map(s, b, [](float x, float y) { return x + y - x * y; });
    case 11:
        return map(s, b, [](float x, float y) {
            if (y <= 0)
                return 0.0f;
            if (x == 1)
                return 1.0f;
            return std::min(y / (1 - x), 1.0f);
        });
    case 12:
        return map(s, b, [](float x, float y) { return y < 0.5f ? 2 * x * y : 1 - 2 * (1 - x) * (1 - y); });
    case 13:
        return map(s, b, [](float x, float y) {
            if (x <= 0.5f)
                return y - (1 - 2 * x) * y * (1 - y);
            if (y <= 0.25f)
                return y + (2 * x - 1) * y * ((16 * y - 12) * y + 3);
            return y + (2 * x - 1) * (std::sqrt(y) - y);
        });
    case 14:
        return map(s, b, [](float x, float y) { return x < 0.5f ? 2 * x * y : 1 - 2 * (1 - x) * (1 - y); });
    case 15:
        return map(s, b, [](float x, float y) {
            return x < 0.5f ? std::max(y + 2 * x - 1, 0.0f) : std::min(y + 2 * x - 1, 1.0f);
        });
    case 16:
        return setLum(setSat(s, sat(b)), lum(b));
    case 17:
        return setLum(s, lum(b));
    default:
        return s;
    }
}

struct Program {
    bool composite;  // false: a plain program that leaves compositing to the blend state
    int colour;
    int alpha;
    int mask;  // 0 none, 1 mask, 2 inverted mask
    bool premultiplied;
};

Colour reference(const Program& p, const Constants& c, const Sample& x)
{
    const Colour& t = x.texel;
    const Colour& mul = c.multiplyColor;
    const Colour& scr = c.screenColor;
    const Rgb tm{t.r * mul.r, t.g * mul.g, t.b * mul.b};
    const Rgb screen = p.premultiplied ? Rgb{scr.r * t.a, scr.g * t.a, scr.b * t.a} : Rgb{scr.r, scr.g, scr.b};
    const Rgb rgb1{tm.r + screen.r - tm.r * scr.r, tm.g + screen.g - tm.g * scr.g, tm.b + screen.b - tm.b * scr.b};
    const Colour s{rgb1.r * c.baseColor.r, rgb1.g * c.baseColor.g, rgb1.b * c.baseColor.b, t.a * c.baseColor.a};
    const Colour& m = x.mask;
    const Colour& ch = c.channelFlag;
    float k = (1 - m.r) * ch.r + (1 - m.g) * ch.g + (1 - m.b) * ch.b + (1 - m.a) * ch.a;
    if (p.mask == 2)
        k = 1 - k;
    const float kk = p.mask != 0 ? k : 1.0f;
    if (!p.composite) {
        const Colour out = p.premultiplied ? s : Colour{s.r * s.a, s.g * s.a, s.b * s.a, s.a};
        return {out.r * kk, out.g * kk, out.b * kk, out.a * kk};
    }
    float as = s.a;
    Rgb cs{s.r, s.g, s.b};
    if (p.premultiplied)
        cs = as < 1e-5f ? Rgb{0, 0, 0} : Rgb{s.r / as, s.g / as, s.b / as};
    as *= kk;
    const Colour& bd = x.backdrop;
    const float ab = bd.a;
    const Rgb cb = ab < 1e-5f ? Rgb{0, 0, 0} : Rgb{bd.r / ab, bd.g / ab, bd.b / ab};
    float p0 = 0, p1 = 0, p2 = 0;
    switch (p.alpha) {
    case 1:
        p0 = as * ab, p1 = 0, p2 = ab * (1 - as);
        break;
    case 2:
        p0 = 0, p1 = 0, p2 = ab * (1 - as);
        break;
    case 3:
        p0 = std::min(as, ab), p1 = std::max(as - ab, 0.0f), p2 = std::max(ab - as, 0.0f);
        break;
    case 4:
        p0 = std::max(as + ab - 1, 0.0f), p1 = std::min(as, 1 - ab), p2 = std::min(ab, 1 - as);
        break;
    default:
        p0 = as * ab, p1 = as * (1 - ab), p2 = ab * (1 - as);
        break;
    }
    Rgb out{};
    const Rgb f = p.alpha == 2 ? Rgb{0, 0, 0} : colourBlend(p.colour, cs, cb);
    for (int i = 0; i < 3; ++i)
        out[i] = f[i] * p0 + cs[i] * p1 + cb[i] * p2;
    return {out.r, out.g, out.b, p0 + p1 + p2};
}

// ---- drawing ----

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Maps clip x to mask u = (x + 1) / 2 and puts mask v at 0.5: mask (m.x / m.w, 1 + m.y / m.w).
constexpr float kMaskLookup[16] = {0.5f, 0, 0, 0.5f, 0, 0, 0, -0.5f, 0, 0, 0, 0, 0, 0, 0, 1};

std::vector<Sample> samples()
{
    std::vector<Sample> out = {
        {{0.6f, 0.3f, 0.9f, 0.8f}, {0, 0, 0, 0}, {0.2f, 0.3f, 0.4f, 0.5f}},                 // transparent backdrop
        {{0.5f, 0.5f, 0.5f, 1e-6f}, {0.2f, 0.1f, 0.3f, 0.4f}, {0, 0, 0, 0}},               // almost no source
        {{0.4f, 0.2f, 0.6f, 0.5f}, {0.1f, 0.2f, 0.3f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}},    // As = Ab = 0.5
        {{1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}},                                         // Cs = 1, Cb = 0
        {{0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},                                         // Cs = 0, Cb = 1
        {{0.75f, 0.75f, 0.75f, 1}, {0.25f, 0.25f, 0.25f, 1}, {0.1f, 0.9f, 0.1f, 0.9f}},    // soft light middle
        {{0.4f, 0.4f, 0.4f, 1}, {0.8f, 0.2f, 0.1f, 1}, {0.3f, 0.6f, 0.2f, 0.1f}},          // grey source
        {{1, 0.5f, 0, 1}, {0.2f, 0.6f, 0.9f, 1}, {0.7f, 0.2f, 0.6f, 0.3f}},
        {{0.3f, 0.8f, 0.5f, 0.7f}, {0.9f, 0.9f, 0.9f, 0.95f}, {0.4f, 0.4f, 0.8f, 0.2f}},
        {{0.9f, 0.1f, 0.4f, 0}, {0.3f, 0.3f, 0.1f, 0.6f}, {0.5f, 0.1f, 0.5f, 0.5f}},       // transparent source
    };
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    while (out.size() < 32) {
        Sample s;
        s.texel = {next(), next(), next(), next()};
        const float ab = next();
        s.backdrop = {next() * ab, next() * ab, next() * ab, ab};
        s.mask = {next(), next(), next(), next()};
        out.push_back(s);
    }
    return out;
}

class BuiltInShaders : public RenderingTest::DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Made once the framework runs: its table lives in framework memory.
        shaders.emplace();
        shaders->SetupShader(device);
        ASSERT_NE(shaders->GetInputLayout(), nullptr);
        data = samples();
        const UINT n = static_cast<UINT>(data.size());
        std::vector<Colour> texels, backdrops, masks;
        for (const Sample& s : data) {
            texels.push_back(s.texel);
            backdrops.push_back(s.backdrop);
            masks.push_back(s.mask);
        }
        mainTexture = d3d11test::createTexture(device, n, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, texels.data());
        maskTexture = d3d11test::createTexture(device, n, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, masks.data());
        blendTexture = d3d11test::createTexture(device, n, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, backdrops.data());
        target = d3d11test::createRenderTarget(device, n, 1, DXGI_FORMAT_R32G32B32A32_FLOAT);
        ASSERT_TRUE(mainTexture && maskTexture && blendTexture && target.view);

        const float quad[16] = {-1, 1, 0, 1, 1, 1, 1, 1, -1, -1, 0, 0, 1, -1, 1, 0};
        const std::uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
        vertices = d3d11test::createBuffer(device, D3D11_BIND_VERTEX_BUFFER, sizeof quad, quad);
        indexBuffer = d3d11test::createBuffer(device, D3D11_BIND_INDEX_BUFFER, sizeof indices, indices);
        constants = d3d11test::createBuffer(device, D3D11_BIND_CONSTANT_BUFFER, sizeof(Constants), nullptr);
        ASSERT_TRUE(vertices && indexBuffer && constants);

        const D3D11_SAMPLER_DESC pointDesc{D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP,
                                           D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP, 0, 0,
                                           D3D11_COMPARISON_NEVER, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
        ASSERT_TRUE(SUCCEEDED(device->CreateSamplerState(&pointDesc, &point)));
        const D3D11_RASTERIZER_DESC rsDesc{D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE, 0, 0, 0, FALSE, FALSE, FALSE, FALSE};
        ASSERT_TRUE(SUCCEEDED(device->CreateRasterizerState(&rsDesc, &noCull)));

        ID3D11RenderTargetView* views[] = {target.view.get()};
        context->OMSetRenderTargets(1, views, nullptr);
        const D3D11_VIEWPORT viewport{0, 0, float(n), 1, 0, 1};
        context->RSSetViewports(1, &viewport);
        context->RSSetState(noCull.get());
        shaders->SetupInputLayout(context);
        const UINT stride = 16;
        const UINT offset = 0;
        ID3D11Buffer* vbs[] = {vertices.get()};
        context->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
        context->IASetIndexBuffer(indexBuffer.get(), DXGI_FORMAT_R16_UINT, 0);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        ID3D11Buffer* cbs[] = {constants.get()};
        context->VSSetConstantBuffers(0, 1, cbs);
        context->PSSetConstantBuffers(0, 1, cbs);
        ID3D11ShaderResourceView* resources[] = {mainTexture.get(), maskTexture.get(), blendTexture.get()};
        context->PSSetShaderResources(0, 3, resources);
        ID3D11SamplerState* samplers[] = {point.get(), point.get(), point.get()};
        context->PSSetSamplers(0, 3, samplers);
    }

    void TearDown() override
    {
        if (context)
            context->ClearState();
        shaders.reset();
        DeviceFixture::TearDown();
    }

    std::vector<Colour> drawSet(int set, const Constants& c, bool untinted = false)
    {
        context->UpdateSubresource(constants.get(), 0, nullptr, &c, 0, 0);
        const float clear[4] = {-7, -7, -7, -7};
        context->ClearRenderTargetView(target.view.get(), clear);
        context->VSSetShader(shaders->GetVertexShader(set), nullptr, 0);
        context->PSSetShader(untinted ? shaders->GetUntintedPixelShader(set) : shaders->GetPixelShader(set), nullptr, 0);
        context->DrawIndexed(6, 0, 0);
        const std::vector<float> floats = d3d11test::readFloatPixels(device, context, target.texture.get());
        std::vector<Colour> out(floats.size() / 4);
        std::memcpy(out.data(), floats.data(), floats.size() * sizeof(float));
        return out;
    }

    std::optional<MorvexShader_D3D11> shaders;
    std::vector<Sample> data;
    Com<ID3D11ShaderResourceView> mainTexture, maskTexture, blendTexture;
    d3d11test::RenderTarget target;
    Com<ID3D11Buffer> vertices, indexBuffer, constants;
    Com<ID3D11SamplerState> point;
    Com<ID3D11RasterizerState> noCull;
};

Constants neutralConstants()
{
    Constants c{};
    std::memcpy(c.projectMatrix, kIdentity, sizeof kIdentity);
    std::memcpy(c.clipMatrix, kMaskLookup, sizeof kMaskLookup);
    c.baseColor = {1, 1, 1, 1};
    c.multiplyColor = {1, 1, 1, 1};
    c.screenColor = {0, 0, 0, 0};
    c.channelFlag = {0, 1, 0, 0};
    return c;
}

Constants tintedConstants()
{
    Constants c = neutralConstants();
    c.baseColor = {0.95f, 1, 0.9f, 0.8f};
    c.multiplyColor = {0.9f, 0.7f, 1, 1};
    c.screenColor = {0.1f, 0.2f, 0, 0};
    c.channelFlag = {0, 0, 1, 0};
    return c;
}

bool near(float actual, float expected)
{
    return std::abs(actual - expected) <= 2e-4f * std::max(1.0f, std::abs(expected));
}

TEST_F(BuiltInShaders, EveryBlendModeMaskAndAlphaVariantMatchesTheFormulas)
{
    const char* const colourNames[] = {"Normal",    "AddCompatible", "MultiplyCompatible", "Add",        "AddGlow",
                                       "Darken",    "Multiply",      "ColorBurn",          "LinearBurn", "Lighten",
                                       "Screen",    "ColorDodge",    "Overlay",            "SoftLight",  "HardLight",
                                       "LinearLight", "Hue",         "Color"};
    std::set<int> tested;
    int compositePrograms = 0;
    for (int colour = 0; colour < 18; ++colour) {
        for (int alpha = 0; alpha < 5; ++alpha) {
            MorvexBlendMode mode;
            mode.SetBlendMode(alpha << 8 | colour);
            // The fixed-function path: the blend state composites a plain program's output.
            const bool fixedFunction = (colour == 0 && alpha == 0) || colour == 1 || colour == 2;
            for (int mask = 0; mask < 3; ++mask) {
                for (bool premultiplied : {false, true}) {
                    const int set = MorvexShader_D3D11::GetShaderSetBase(mode) + mask + (premultiplied ? 3 : 0);
                    if (!tested.insert(set).second)
                        continue;
                    compositePrograms += fixedFunction ? 0 : 1;
                    const Program program{!fixedFunction, colour, alpha, mask, premultiplied};
                    for (const Constants& c : {neutralConstants(), tintedConstants()}) {
                        const std::vector<Colour> out = drawSet(set, c);
                        ASSERT_EQ(out.size(), data.size());
                        for (size_t i = 0; i < data.size(); ++i) {
                            const Colour want = reference(program, c, data[i]);
                            const Colour got = out[i];
                            EXPECT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) &&
                                        near(got.a, want.a))
                                << "set " << set << ' ' << colourNames[colour] << " alpha " << alpha << " mask " << mask
                                << " premultiplied " << premultiplied << " sample " << i << ": got (" << got.r << ", "
                                << got.g << ", " << got.b << ", " << got.a << ") want (" << want.r << ", " << want.g
                                << ", " << want.b << ", " << want.a << ')';
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(compositePrograms, 474);
    EXPECT_EQ(tested.size(), 492u); // every set but the copy and the mask setup
}

// The plain programs' untinted twins stand in for them when the multiply colour is white and
// the screen colour black: they must give the same bits, whatever the base colour and mask.
TEST_F(BuiltInShaders, UntintedProgramsDrawTheSameBitsAsThePlainOnesWithNeutralColours)
{
    Constants straight = neutralConstants();
    straight.baseColor = {1, 1, 1, 0.7f};
    Constants premultiplied = neutralConstants();
    premultiplied.baseColor = {0.35f, 0.35f, 0.35f, 0.35f};
    Constants tinted = tintedConstants();
    tinted.multiplyColor = {1, 1, 1, 0.5f}; // alpha of the colours is not read
    tinted.screenColor = {0, 0, 0, 0.5f};
    int sets = 0;
    for (int set = 0; set < MorvexShader_D3D11::kShaderSetCount; ++set) {
        if (!shaders->GetUntintedPixelShader(set))
            continue;
        ++sets;
        EXPECT_NE(shaders->GetUntintedPixelShader(set), shaders->GetPixelShader(set)) << set;
        for (const Constants& c : {neutralConstants(), straight, premultiplied, tinted}) {
            const std::vector<Colour> plain = drawSet(set, c);
            const std::vector<Colour> untinted = drawSet(set, c, true);
            ASSERT_EQ(plain.size(), untinted.size());
            EXPECT_EQ(std::memcmp(plain.data(), untinted.data(), plain.size() * sizeof(Colour)), 0) << "set " << set;
        }
    }
    // Normal-Over, AddCompatible and MultiplyCompatible, six variants each; no other set.
    EXPECT_EQ(sets, 18);
    EXPECT_EQ(shaders->GetUntintedPixelShader(1), nullptr);
    EXPECT_EQ(shaders->GetUntintedPixelShader(20), nullptr);
    EXPECT_EQ(shaders->GetUntintedPixelShader(-1), nullptr);
}

TEST_F(BuiltInShaders, CopyMultipliesByTheBaseColour)
{
    Constants c = neutralConstants();
    c.baseColor = {0.5f, 1, 2, 0.25f};
    const std::vector<Colour> out = drawSet(MorvexShader_D3D11::kCopySet, c);
    for (size_t i = 0; i < data.size(); ++i) {
        // The copy's vertex program keeps v as given; on a one-row texture that reads the same row.
        const Colour& t = data[i].texel;
        EXPECT_TRUE(near(out[i].r, t.r * 0.5f) && near(out[i].g, t.g) && near(out[i].b, t.b * 2) &&
                    near(out[i].a, t.a * 0.25f))
            << i;
    }
}

TEST_F(BuiltInShaders, MaskSetupWritesCoverageInsideTheCellOnly)
{
    Constants c = neutralConstants();
    // The mask setup places the point with the projection; the cell is the left half.
    c.baseColor = {-1, -1, 0, 1};
    c.channelFlag = {0, 0, 1, 0};
    const std::vector<Colour> out = drawSet(MorvexShader_D3D11::kSetupMaskSet, c);
    const size_t n = data.size();
    for (size_t i = 0; i < n; ++i) {
        const bool inside = i < n / 2;
        const float a = inside ? data[i].texel.a : 0.0f;
        EXPECT_TRUE(near(out[i].r, 0) && near(out[i].g, 0) && near(out[i].b, a) && near(out[i].a, 0)) << i;
    }
}

} // namespace

// Drawing through the layer on a headless device: orientation, winding, blending,
// buffers, depth and read-back, on both GL flavours.

#include "d3d11/testing/D3D11TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

using d3d11test::Com;

namespace {

constexpr char kVertexShader[] = R"(
#pragma d3d11 input a_position POSITION 0
#pragma d3d11 input a_uv TEXCOORD 0
#pragma d3d11 cbuffer Params b0
layout(std140) uniform Params { vec4 tint; vec4 depth; };
in vec2 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main()
{
    v_uv = a_uv;
    gl_Position = vec4(a_position, depth.x, 1.0);
}
)";

constexpr char kColourPixelShader[] = R"(
#pragma d3d11 cbuffer Params b0
layout(std140) uniform Params { vec4 tint; vec4 depth; };
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = tint; }
)";

constexpr char kTexturePixelShader[] = R"(
#pragma d3d11 texture image t0 s0
uniform sampler2D image;
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = texture(image, v_uv); }
)";

struct Vertex {
    float x, y, u, v;
};

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << '(' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ',' << int(c.a) << ')';
}

class D3D11Drawing : public testing::TestWithParam<D3D11_GL_API> {
protected:
    void SetUp() override
    {
        gpu_ = d3d11test::createHeadlessDevice(GetParam());
        // No silent pass: a machine without a headless GL context fails here.
        ASSERT_TRUE(SUCCEEDED(gpu_.result)) << "no headless EGL device, result " << std::hex << gpu_.result;
        device = gpu_.device.get();
        context = gpu_.context.get();
        ASSERT_TRUE(SUCCEEDED(device->CreateVertexShader(kVertexShader, sizeof kVertexShader, nullptr, &vs)));
        ASSERT_TRUE(SUCCEEDED(device->CreatePixelShader(kColourPixelShader, sizeof kColourPixelShader, nullptr, &colourPs)));
        ASSERT_TRUE(SUCCEEDED(device->CreatePixelShader(kTexturePixelShader, sizeof kTexturePixelShader, nullptr, &texturePs)));
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ASSERT_TRUE(SUCCEEDED(device->CreateInputLayout(elements, 2, kVertexShader, sizeof kVertexShader, &layout)));
        params = d3d11test::createBuffer(device, D3D11_BIND_CONSTANT_BUFFER, 32, nullptr);
        ASSERT_TRUE(params);
    }

    void target(UINT width, UINT height)
    {
        rt = d3d11test::createRenderTarget(device, width, height);
        ASSERT_TRUE(rt.view);
        ID3D11RenderTargetView* views[] = {rt.view.get()};
        context->OMSetRenderTargets(1, views, nullptr);
        const D3D11_VIEWPORT viewport{0, 0, float(width), float(height), 0, 1};
        context->RSSetViewports(1, &viewport);
        const float clear[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(rt.view.get(), clear);
    }

    // Draws triangles with the colour shader (or the texture shader when a view is given).
    void draw(const std::vector<Vertex>& vertices, const std::array<float, 4>& tint, float depth = 0.0f,
              ID3D11ShaderResourceView* image = nullptr)
    {
        Com<ID3D11Buffer> vb = d3d11test::createBuffer(device, D3D11_BIND_VERTEX_BUFFER,
                                                       UINT(vertices.size() * sizeof(Vertex)), vertices.data());
        std::vector<std::uint16_t> indices(vertices.size());
        for (size_t i = 0; i < indices.size(); ++i) {
            indices[i] = std::uint16_t(i);
        }
        Com<ID3D11Buffer> ib = d3d11test::createBuffer(device, D3D11_BIND_INDEX_BUFFER,
                                                       UINT(indices.size() * sizeof(std::uint16_t)), indices.data());
        setParams(tint, depth);
        bind(vb.get(), ib.get(), image != nullptr ? texturePs.get() : colourPs.get());
        ID3D11ShaderResourceView* views[] = {image};
        context->PSSetShaderResources(0, 1, views);
        context->DrawIndexed(UINT(vertices.size()), 0, 0);
    }

    void setParams(const std::array<float, 4>& tint, float depth)
    {
        const float data[8] = {tint[0], tint[1], tint[2], tint[3], depth, 0, 0, 0};
        context->UpdateSubresource(params.get(), 0, nullptr, data, 0, 0);
    }

    // Binds geometry, shaders and the constant buffer for a triangle-list draw.
    void bind(ID3D11Buffer* vb, ID3D11Buffer* ib, ID3D11PixelShader* ps)
    {
        const UINT stride = sizeof(Vertex);
        const UINT offset = 0;
        ID3D11Buffer* vbs[] = {vb};
        ID3D11Buffer* cbs[] = {params.get()};
        context->IASetInputLayout(layout.get());
        context->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
        context->IASetIndexBuffer(ib, DXGI_FORMAT_R16_UINT, 0);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context->VSSetShader(vs.get(), nullptr, 0);
        context->PSSetShader(ps, nullptr, 0);
        context->VSSetConstantBuffers(0, 1, cbs);
        context->PSSetConstantBuffers(0, 1, cbs);
    }

    std::vector<Rgba> pixels()
    {
        const auto bytes = d3d11test::readPixels(device, context, rt.texture.get());
        std::vector<Rgba> out(bytes.size() / 4);
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    }

    Com<ID3D11RasterizerState> rasterizer(D3D11_CULL_MODE cull, BOOL frontCounterClockwise)
    {
        const D3D11_RASTERIZER_DESC desc{D3D11_FILL_SOLID, cull, frontCounterClockwise, 0, 0, 0, FALSE, FALSE, FALSE, FALSE};
        Com<ID3D11RasterizerState> state;
        EXPECT_TRUE(SUCCEEDED(device->CreateRasterizerState(&desc, &state)));
        return state;
    }

    d3d11test::HeadlessDevice gpu_;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> colourPs;
    Com<ID3D11PixelShader> texturePs;
    Com<ID3D11InputLayout> layout;
    Com<ID3D11Buffer> params;
    d3d11test::RenderTarget rt;
};

const std::vector<Vertex> kTopHalf = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, 0, 0, 0.5f},
                                      {1, 1, 1, 0},  {1, 0, 1, 0.5f}, {-1, 0, 0, 0.5f}};
const std::vector<Vertex> kFullScreen = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1},
                                         {1, 1, 1, 0},  {1, -1, 1, 1}, {-1, -1, 0, 1}};

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

TEST_P(D3D11Drawing, ClearIsReadBackThroughAStagingTexture)
{
    target(3, 2);
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    context->ClearRenderTargetView(rt.view.get(), colour);
    for (const Rgba& p : pixels()) {
        EXPECT_EQ(p, (Rgba{255, 128, 0, 255}));
    }
}

// A clear waits for the texture's next use; whatever that use is, it sees the clear as if it
// had happened at once, before the use itself, whatever was drawn elsewhere in between.
TEST_P(D3D11Drawing, AClearLandsBeforeWhateverUsesTheTextureNext)
{
    const Rgba kBlue{0, 0, 255, 255};
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    struct Case
    {
        const char* name;
        // Uses the cleared 2 x 2 target (its texture and its view); gives its pixels after.
        std::function<std::vector<Rgba>(d3d11test::RenderTarget&)> use;
        std::vector<Rgba> expected;
    };
    const Case cases[] = {
        {"drawn into",
         [&](d3d11test::RenderTarget& cleared) {
             rt = std::move(cleared);
             ID3D11RenderTargetView* views[] = {rt.view.get()};
             context->OMSetRenderTargets(1, views, nullptr);
             const D3D11_VIEWPORT viewport{0, 0, 2, 2, 0, 1};
             context->RSSetViewports(1, &viewport);
             draw(kTopHalf, {0, 1, 0, 1});
             return pixels();
         },
         {kGreen, kGreen, kRed, kRed}},
        {"sampled",
         [&](d3d11test::RenderTarget& cleared) {
             target(2, 2);
             draw(kFullScreen, {1, 1, 1, 1}, 0.0f, cleared.resource.get());
             return pixels();
         },
         {kRed, kRed, kRed, kRed}},
        {"copied from",
         [&](d3d11test::RenderTarget& cleared) {
             target(2, 2);
             const D3D11_BOX box{0, 0, 0, 1, 1, 1};
             context->CopySubresourceRegion(rt.texture.get(), 0, 1, 1, 0, cleared.texture.get(), 0, &box);
             return pixels();
         },
         {kClear, kClear, kClear, kRed}},
        {"written",
         [&](d3d11test::RenderTarget& cleared) {
             const Rgba green = kGreen;
             const D3D11_BOX box{1, 0, 0, 2, 1, 1};
             context->UpdateSubresource(cleared.texture.get(), 0, &box, &green, 4, 4);
             rt = std::move(cleared);
             return pixels();
         },
         {kRed, kGreen, kRed, kRed}},
        {"copied over whole",
         [&](d3d11test::RenderTarget& cleared) {
             target(2, 2);
             draw(kTopHalf, {0, 1, 0, 1});
             context->CopyResource(cleared.texture.get(), rt.texture.get());
             rt = std::move(cleared);
             return pixels();
         },
         {kGreen, kGreen, kClear, kClear}},
        {"copied into from a texture of another size, which is refused",
         [&](d3d11test::RenderTarget& cleared) {
             target(3, 2);
             draw(kTopHalf, {0, 1, 0, 1});
             context->CopyResource(cleared.texture.get(), rt.texture.get());
             rt = std::move(cleared);
             return pixels();
         },
         {kRed, kRed, kRed, kRed}},
        {"cleared again",
         [&](d3d11test::RenderTarget& cleared) {
             context->ClearRenderTargetView(cleared.view.get(), blue);
             rt = std::move(cleared);
             return pixels();
         },
         {kBlue, kBlue, kBlue, kBlue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d3d11test::RenderTarget cleared = d3d11test::createRenderTarget(device, 2, 2);
        ASSERT_TRUE(cleared.view);
        context->ClearRenderTargetView(cleared.view.get(), red);
        // Drawing elsewhere before the use changes nothing of it.
        target(1, 1);
        draw(kFullScreen, {0, 1, 0, 1});
        EXPECT_EQ(c.use(cleared), c.expected);
    }
}

TEST_P(D3D11Drawing, ClipSpaceTopIsRowZero)
{
    target(4, 4);
    draw(kTopHalf, {1, 0, 0, 1});
    const auto image = pixels();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(image[y * 4 + x], y < 2 ? kRed : kClear) << x << ',' << y;
        }
    }
}

TEST_P(D3D11Drawing, ViewportIsMeasuredFromTheTopLeft)
{
    target(4, 4);
    const D3D11_VIEWPORT viewport{2, 0, 2, 2, 0, 1};
    context->RSSetViewports(1, &viewport);
    draw(kFullScreen, {0, 1, 0, 1});
    const auto image = pixels();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(image[y * 4 + x], x >= 2 && y < 2 ? kGreen : kClear) << x << ',' << y;
        }
    }
}

TEST_P(D3D11Drawing, ScissorRectIsMeasuredFromTheTopLeftAndOnlyWithAStateThatEnablesIt)
{
    target(4, 4);
    const D3D11_RASTERIZER_DESC desc{D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE, 0, 0, 0, FALSE, TRUE, FALSE, FALSE};
    Com<ID3D11RasterizerState> scissored;
    ASSERT_TRUE(SUCCEEDED(device->CreateRasterizerState(&desc, &scissored)));
    const D3D11_RECT rects[2] = {{1, 0, 3, 3}, {0, 0, 4, 4}};
    context->RSSetScissorRects(2, rects);
    UINT count = 0;
    context->RSGetScissorRects(&count, nullptr);
    EXPECT_EQ(count, 2u);
    D3D11_RECT read[3]{};
    count = 3;
    context->RSGetScissorRects(&count, read);
    EXPECT_EQ(read[0].left, 1);
    EXPECT_EQ(read[0].bottom, 3);
    EXPECT_EQ(read[2].right, 0) << "an unset rectangle reads as empty";

    // A state without the test ignores the rectangle; one with it keeps to the first one.
    draw(kFullScreen, {1, 0, 0, 1});
    context->RSSetState(scissored.get());
    draw(kFullScreen, {0, 1, 0, 1});
    auto image = pixels();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(image[y * 4 + x], x >= 1 && x < 3 && y < 3 ? kGreen : kRed) << x << ',' << y;
        }
    }
    // An empty rectangle lets nothing through.
    const D3D11_RECT empty{2, 2, 2, 4};
    context->RSSetScissorRects(1, &empty);
    draw(kFullScreen, {0, 0, 0, 1});
    EXPECT_EQ(pixels(), image);
    context->RSSetState(nullptr);
}

// Draws read their constants from ranges of one buffer: each range of 16 constants (256
// bytes) holds one draw's tint; a misaligned range is refused and the binding stays; a range
// the buffer's end cuts shorter than the shader's constants reads as zeros, like a short buffer.
TEST_P(D3D11Drawing, ConstantBufferRangesFeedEachDrawItsOwnConstants)
{
    target(4, 1);
    Com<ID3D11DeviceContext1> context1;
    ASSERT_TRUE(SUCCEEDED(context->QueryInterface(IID_ID3D11DeviceContext1, reinterpret_cast<void**>(&context1))));
    ASSERT_EQ(static_cast<ID3D11DeviceContext*>(context1.get()), context);
    Com<ID3D11Device> noDevice;
    EXPECT_EQ(device->QueryInterface(IID_ID3D11DeviceContext1, reinterpret_cast<void**>(&noDevice)), E_NOINTERFACE);
    EXPECT_EQ(noDevice.get(), nullptr);

    // Slots of 256 bytes past the 4096 constants a shader sees at once: red, green, blue,
    // and one the buffer's end cuts to 16 bytes.
    constexpr int kFirst = 4096 / 16;
    std::vector<float> data((kFirst + 4) * 64 - 60, 0.0f);
    const std::array<float, 4> tints[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        std::copy(tints[i].begin(), tints[i].end(), data.begin() + (kFirst + i) * 64);
    }
    data[(kFirst + 3) * 64 + 0] = 1.0f;
    data[(kFirst + 3) * 64 + 3] = 0.5f;
    Com<ID3D11Buffer> slots = d3d11test::createBuffer(device, D3D11_BIND_CONSTANT_BUFFER,
                                                      UINT(data.size() * sizeof(float)), data.data());
    ASSERT_TRUE(slots);

    const std::vector<Vertex> columns[4] = {
        {{-1, 1, 0, 0}, {-0.5f, 1, 0, 0}, {-1, -1, 0, 0}, {-0.5f, 1, 0, 0}, {-0.5f, -1, 0, 0}, {-1, -1, 0, 0}},
        {{-0.5f, 1, 0, 0}, {0, 1, 0, 0}, {-0.5f, -1, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}, {-0.5f, -1, 0, 0}},
        {{0, 1, 0, 0}, {0.5f, 1, 0, 0}, {0, -1, 0, 0}, {0.5f, 1, 0, 0}, {0.5f, -1, 0, 0}, {0, -1, 0, 0}},
        {{0.5f, 1, 0, 0}, {1, 1, 0, 0}, {0.5f, -1, 0, 0}, {1, 1, 0, 0}, {1, -1, 0, 0}, {0.5f, -1, 0, 0}},
    };
    const UINT firsts[4] = {4096 + 32, 4096, 4096 + 16, 4096 + 48};
    for (int column = 0; column < 4; ++column) {
        Com<ID3D11Buffer> vb = d3d11test::createBuffer(device, D3D11_BIND_VERTEX_BUFFER, UINT(6 * sizeof(Vertex)),
                                                       columns[column].data());
        const std::uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
        Com<ID3D11Buffer> ib = d3d11test::createBuffer(device, D3D11_BIND_INDEX_BUFFER, sizeof indices, indices);
        bind(vb.get(), ib.get(), colourPs.get());
        ID3D11Buffer* buffers[] = {slots.get()};
        const UINT first[] = {firsts[column]};
        const UINT count[] = {16};
        context1->VSSetConstantBuffers1(0, 1, buffers, first, count);
        context1->PSSetConstantBuffers1(0, 1, buffers, first, count);
        if (column == 1) {
            // Misaligned: dropped, so the draw keeps the range bound just before.
            const UINT misaligned[] = {4096 + 8};
            context1->PSSetConstantBuffers1(0, 1, buffers, misaligned, count);
            context1->VSSetConstantBuffers1(0, 1, buffers, misaligned, count);
        }
        context->DrawIndexed(6, 0, 0);
    }
    UINT first = 1;
    UINT count = 1;
    Com<ID3D11Buffer> bound;
    context1->PSGetConstantBuffers1(0, 1, &bound, &first, &count);
    EXPECT_EQ(bound.get(), slots.get());
    EXPECT_EQ(first, 4096u + 48u);
    EXPECT_EQ(count, 16u);

    const auto image = pixels();
    EXPECT_EQ(image[0], (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(image[1], (Rgba{255, 0, 0, 255})) << "slot 0 is red";
    EXPECT_EQ(image[2], (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(image[3], kClear);
}

TEST_P(D3D11Drawing, TextureRowZeroIsReadAtVZeroAndSurvivesARenderPass)
{
    // Row 0 red, row 1 green; drawn to the full target, then the target itself is sampled.
    const Rgba texels[2] = {kRed, kGreen};
    Com<ID3D11ShaderResourceView> image = d3d11test::createTexture(device, 1, 2, DXGI_FORMAT_R8G8B8A8_UNORM, texels);
    ASSERT_TRUE(image);
    const D3D11_SAMPLER_DESC pointDesc{D3D11_FILTER_MIN_MAG_MIP_POINT, D3D11_TEXTURE_ADDRESS_CLAMP,
                                       D3D11_TEXTURE_ADDRESS_CLAMP, D3D11_TEXTURE_ADDRESS_CLAMP, 0, 0,
                                       D3D11_COMPARISON_NEVER, {0, 0, 0, 0}, 0, D3D11_FLOAT32_MAX};
    Com<ID3D11SamplerState> point;
    ASSERT_TRUE(SUCCEEDED(device->CreateSamplerState(&pointDesc, &point)));
    ID3D11SamplerState* samplers[] = {point.get()};
    context->PSSetSamplers(0, 1, samplers);
    target(2, 2);
    draw(kFullScreen, {1, 1, 1, 1}, 0.0f, image.get());
    auto first = pixels();
    EXPECT_EQ(first[0], kRed);
    EXPECT_EQ(first[1], kRed);
    EXPECT_EQ(first[2], kGreen);
    EXPECT_EQ(first[3], kGreen);

    d3d11test::RenderTarget source = std::move(rt);
    target(2, 2);
    draw(kFullScreen, {1, 1, 1, 1}, 0.0f, source.resource.get());
    EXPECT_EQ(pixels(), first);
}

TEST_P(D3D11Drawing, FrontCounterClockwiseCullsClockwiseTrianglesAsOnScreen)
{
    // On screen (y down) the first triangle runs clockwise, the second counter-clockwise.
    const std::vector<Vertex> clockwise = {{-1, 1, 0, 0}, {1, 1, 0, 0}, {-1, -1, 0, 0}};
    const std::vector<Vertex> counterClockwise = {{-1, 1, 0, 0}, {-1, -1, 0, 0}, {1, 1, 0, 0}};
    struct Case {
        D3D11_CULL_MODE cull;
        BOOL frontCounterClockwise;
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    };
    const Case cases[] = {
        {D3D11_CULL_BACK, TRUE, false, true},
        {D3D11_CULL_BACK, FALSE, true, false},
        {D3D11_CULL_FRONT, TRUE, true, false},
        {D3D11_CULL_NONE, TRUE, true, true},
    };
    for (const Case& c : cases) {
        Com<ID3D11RasterizerState> state = rasterizer(c.cull, c.frontCounterClockwise);
        context->RSSetState(state.get());
        target(2, 2);
        draw(clockwise, {1, 0, 0, 1});
        EXPECT_EQ(pixels()[0], c.clockwiseDrawn ? kRed : kClear) << c.cull << ' ' << c.frontCounterClockwise;
        target(2, 2);
        draw(counterClockwise, {1, 0, 0, 1});
        EXPECT_EQ(pixels()[0], c.counterClockwiseDrawn ? kRed : kClear) << c.cull << ' ' << c.frontCounterClockwise;
    }
}

TEST_P(D3D11Drawing, PremultipliedOverBlending)
{
    D3D11_BLEND_DESC desc{};
    desc.RenderTarget[0] = {TRUE, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE,
                            D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    Com<ID3D11BlendState> over;
    ASSERT_TRUE(SUCCEEDED(device->CreateBlendState(&desc, &over)));
    target(1, 1);
    const float backdrop[4] = {0, 0, 1, 1};
    context->ClearRenderTargetView(rt.view.get(), backdrop);
    context->OMSetBlendState(over.get(), nullptr, D3D11_DEFAULT_SAMPLE_MASK);
    draw(kFullScreen, {0.5f, 0, 0, 0.5f});
    const Rgba p = pixels()[0];
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.g, 0);
    EXPECT_NEAR(p.b, 128, 1);
    EXPECT_EQ(p.a, 255);
}

// Draws that follow one another with nothing in between that makes the layer forget what it
// set: each draw still gets its own viewport, blending, shader, texture and target, whether
// it changes them or goes back to what an earlier draw had.
TEST_P(D3D11Drawing, EachDrawGetsItsOwnStateWhenOnlySomeOfItChanges)
{
    const Rgba redTexel = kRed;
    const Rgba blueTexel{0, 0, 255, 255};
    Com<ID3D11ShaderResourceView> red = d3d11test::createTexture(device, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, &redTexel);
    Com<ID3D11ShaderResourceView> blue = d3d11test::createTexture(device, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, &blueTexel);
    ASSERT_TRUE(red && blue);
    D3D11_BLEND_DESC desc{};
    desc.RenderTarget[0] = {TRUE, D3D11_BLEND_ONE, D3D11_BLEND_ONE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE,
                            D3D11_BLEND_ONE, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    Com<ID3D11BlendState> add;
    ASSERT_TRUE(SUCCEEDED(device->CreateBlendState(&desc, &add)));
    Com<ID3D11Buffer> vb = d3d11test::createBuffer(device, D3D11_BIND_VERTEX_BUFFER,
                                                   UINT(kFullScreen.size() * sizeof(Vertex)), kFullScreen.data());
    const std::uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    Com<ID3D11Buffer> ib = d3d11test::createBuffer(device, D3D11_BIND_INDEX_BUFFER, sizeof indices, indices);
    ASSERT_TRUE(vb && ib);
    d3d11test::RenderTarget other = d3d11test::createRenderTarget(device, 4, 1);
    ASSERT_TRUE(other.view);
    target(4, 1);
    setParams({0, 1, 0, 1}, 0.0f);

    struct Step {
        ID3D11RenderTargetView* into;
        float x;
        ID3D11BlendState* blend;
        ID3D11ShaderResourceView* image; // null: the constant colour (green)
    };
    const Step steps[] = {
        {rt.view.get(), 0, nullptr, red.get()},
        {rt.view.get(), 1, add.get(), nullptr},
        {other.view.get(), 0, nullptr, blue.get()},
        {rt.view.get(), 2, nullptr, blue.get()},
        {rt.view.get(), 3, nullptr, red.get()},
        {rt.view.get(), 1, add.get(), red.get()}, // green + red
        {other.view.get(), 1, add.get(), nullptr},
    };
    for (const Step& step : steps) {
        ID3D11RenderTargetView* views[] = {step.into};
        context->OMSetRenderTargets(1, views, nullptr);
        const D3D11_VIEWPORT viewport{step.x, 0, 1, 1, 0, 1};
        context->RSSetViewports(1, &viewport);
        context->OMSetBlendState(step.blend, nullptr, D3D11_DEFAULT_SAMPLE_MASK);
        bind(vb.get(), ib.get(), step.image != nullptr ? texturePs.get() : colourPs.get());
        ID3D11ShaderResourceView* images[] = {step.image};
        context->PSSetShaderResources(0, 1, images);
        context->DrawIndexed(6, 0, 0);
    }
    const std::vector<Rgba> expected = {kRed, {255, 255, 0, 255}, blueTexel, kRed};
    EXPECT_EQ(pixels(), expected);
    const auto bytes = d3d11test::readPixels(device, context, other.texture.get());
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ((Rgba{bytes[0], bytes[1], bytes[2], bytes[3]}), blueTexel);
    EXPECT_EQ((Rgba{bytes[4], bytes[5], bytes[6], bytes[7]}), kGreen);
    EXPECT_EQ((Rgba{bytes[8], bytes[9], bytes[10], bytes[11]}), kClear);
}

// A vertex buffer or texture released and another made in its place (GL may hand out the
// same name) is the one the next draw reads.
TEST_P(D3D11Drawing, ABufferOrTextureMadeAfterAReleaseIsTheOneDrawn)
{
    const std::uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    Com<ID3D11Buffer> ib = d3d11test::createBuffer(device, D3D11_BIND_INDEX_BUFFER, sizeof indices, indices);
    ASSERT_TRUE(ib);
    const std::vector<Rgba> texels = {kRed, {0, 0, 255, 255}, kGreen};
    target(3, 1);
    for (bool newTextures : {false, true}) {
        SCOPED_TRACE(newTextures ? "new textures" : "new vertex buffers");
        const float clear[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(rt.view.get(), clear);
        std::vector<Com<ID3D11ShaderResourceView>> kept;
        for (const Rgba& texel : texels)
            kept.push_back(d3d11test::createTexture(device, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, &texel));
        Com<ID3D11Buffer> keptVb = d3d11test::createBuffer(device, D3D11_BIND_VERTEX_BUFFER,
                                                           UINT(kFullScreen.size() * sizeof(Vertex)), kFullScreen.data());
        for (UINT i = 0; i < texels.size(); ++i) {
            Com<ID3D11Buffer> vb;
            Com<ID3D11ShaderResourceView> image;
            if (newTextures)
                image = d3d11test::createTexture(device, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, &texels[i]);
            else
                vb = d3d11test::createBuffer(device, D3D11_BIND_VERTEX_BUFFER,
                                             UINT(kFullScreen.size() * sizeof(Vertex)), kFullScreen.data());
            const D3D11_VIEWPORT viewport{float(i), 0, 1, 1, 0, 1};
            context->RSSetViewports(1, &viewport);
            bind(newTextures ? keptVb.get() : vb.get(), ib.get(), texturePs.get());
            ID3D11ShaderResourceView* images[] = {newTextures ? image.get() : kept[i].get()};
            context->PSSetShaderResources(0, 1, images);
            context->DrawIndexed(6, 0, 0);
            ID3D11ShaderResourceView* none[] = {nullptr};
            context->PSSetShaderResources(0, 1, none);
            ID3D11Buffer* noBuffer[] = {nullptr};
            const UINT zero = 0;
            context->IASetVertexBuffers(0, 1, noBuffer, &zero, &zero);
        }
        EXPECT_EQ(pixels(), texels);
    }
}

TEST_P(D3D11Drawing, DynamicVertexBufferIsRewrittenWithWriteDiscard)
{
    target(2, 2);
    Com<ID3D11Buffer> vb = d3d11test::createBuffer(device, D3D11_BIND_VERTEX_BUFFER, 6 * sizeof(Vertex), nullptr,
                                                   D3D11_USAGE_DYNAMIC);
    ASSERT_TRUE(vb);
    const std::uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    Com<ID3D11Buffer> ib = d3d11test::createBuffer(device, D3D11_BIND_INDEX_BUFFER, sizeof indices, indices);
    setParams({1, 0, 0, 1}, 0.0f);
    for (const auto* quad : {&kTopHalf, &kFullScreen}) {
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_TRUE(SUCCEEDED(context->Map(vb.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)));
        std::memcpy(mapped.pData, quad->data(), 6 * sizeof(Vertex));
        context->Unmap(vb.get(), 0);
    }
    bind(vb.get(), ib.get(), colourPs.get());
    context->DrawIndexed(6, 0, 0);
    for (const Rgba& p : pixels()) {
        EXPECT_EQ(p, kRed);  // the last upload, the full-screen quad, is what was drawn
    }
}

TEST_P(D3D11Drawing, DepthTestUsesClipDepthZeroToOne)
{
    rt = d3d11test::createRenderTarget(device, 2, 2);
    D3D11_TEXTURE2D_DESC depthDesc{2, 2, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT,
                                   D3D11_BIND_DEPTH_STENCIL, 0, 0};
    Com<ID3D11Texture2D> depthTexture;
    ASSERT_TRUE(SUCCEEDED(device->CreateTexture2D(&depthDesc, nullptr, &depthTexture)));
    Com<ID3D11DepthStencilView> dsv;
    ASSERT_TRUE(SUCCEEDED(device->CreateDepthStencilView(depthTexture.get(), nullptr, &dsv)));
    ID3D11RenderTargetView* views[] = {rt.view.get()};
    context->OMSetRenderTargets(1, views, dsv.get());
    const D3D11_VIEWPORT viewport{0, 0, 2, 2, 0, 1};
    context->RSSetViewports(1, &viewport);
    const float clear[4] = {0, 0, 0, 0};
    context->ClearRenderTargetView(rt.view.get(), clear);
    context->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH, 1.0f, 0);
    const D3D11_DEPTH_STENCIL_DESC lessDesc{TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, FALSE, 0, 0, {}, {}};
    Com<ID3D11DepthStencilState> less;
    ASSERT_TRUE(SUCCEEDED(device->CreateDepthStencilState(&lessDesc, &less)));
    context->OMSetDepthStencilState(less.get(), 0);
    Com<ID3D11RasterizerState> noCull = rasterizer(D3D11_CULL_NONE, TRUE);
    context->RSSetState(noCull.get());

    draw(kFullScreen, {1, 0, 0, 1}, 0.25f);  // nearer: drawn
    draw(kFullScreen, {0, 1, 0, 1}, 0.5f);   // farther: hidden
    EXPECT_EQ(pixels()[0], kRed);
    draw(kFullScreen, {0, 1, 0, 1}, 0.1f);  // nearer still
    EXPECT_EQ(pixels()[0], kGreen);
}

// Depth written on the CPU into a staging texture and copied to the GPU one decides the
// depth test there: D3D's packing (depth in the low 24 bits, stencil above) survives the copy.
TEST_P(D3D11Drawing, DepthCopiedFromStagingToTheGpuDecidesTheDepthTest)
{
    rt = d3d11test::createRenderTarget(device, 2, 2);
    D3D11_TEXTURE2D_DESC depthDesc{2, 2, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {1, 0}, D3D11_USAGE_DEFAULT,
                                   D3D11_BIND_DEPTH_STENCIL, 0, 0};
    Com<ID3D11Texture2D> depthTexture;
    ASSERT_TRUE(SUCCEEDED(device->CreateTexture2D(&depthDesc, nullptr, &depthTexture)));
    D3D11_TEXTURE2D_DESC stagingDesc = depthDesc;
    stagingDesc.Usage = D3D11_USAGE_STAGING;
    stagingDesc.BindFlags = 0;
    stagingDesc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    Com<ID3D11Texture2D> staging;
    ASSERT_TRUE(SUCCEEDED(device->CreateTexture2D(&stagingDesc, nullptr, &staging)));
    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(context->Map(staging.get(), 0, D3D11_MAP_WRITE, 0, &mapped), S_OK);
    for (UINT y = 0; y < 2; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(mapped.pData) + y * mapped.RowPitch);
        for (UINT x = 0; x < 2; ++x)
            row[x] = static_cast<std::uint32_t>(0.375 * 0xFFFFFF) | (0xFFu << 24);
    }
    context->Unmap(staging.get(), 0);
    context->CopyResource(depthTexture.get(), staging.get());

    Com<ID3D11DepthStencilView> dsv;
    ASSERT_TRUE(SUCCEEDED(device->CreateDepthStencilView(depthTexture.get(), nullptr, &dsv)));
    ID3D11RenderTargetView* views[] = {rt.view.get()};
    context->OMSetRenderTargets(1, views, dsv.get());
    const D3D11_VIEWPORT viewport{0, 0, 2, 2, 0, 1};
    context->RSSetViewports(1, &viewport);
    const float clear[4] = {0, 0, 0, 0};
    context->ClearRenderTargetView(rt.view.get(), clear);
    const D3D11_DEPTH_STENCIL_DESC lessDesc{TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS, FALSE, 0, 0, {}, {}};
    Com<ID3D11DepthStencilState> less;
    ASSERT_TRUE(SUCCEEDED(device->CreateDepthStencilState(&lessDesc, &less)));
    context->OMSetDepthStencilState(less.get(), 0);
    Com<ID3D11RasterizerState> noCull = rasterizer(D3D11_CULL_NONE, TRUE);
    context->RSSetState(noCull.get());

    draw(kFullScreen, {0, 1, 0, 1}, 0.5f);  // behind the copied depth: hidden
    EXPECT_EQ(pixels()[0], kClear);
    draw(kFullScreen, {1, 0, 0, 1}, 0.25f);  // in front of it: drawn
    EXPECT_EQ(pixels()[0], kRed);
}

TEST_P(D3D11Drawing, CopyResourceCopiesATextureOnTheGpu)
{
    target(2, 2);
    const float colour[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(rt.view.get(), colour);
    d3d11test::RenderTarget copy = d3d11test::createRenderTarget(device, 2, 2);
    context->CopyResource(copy.texture.get(), rt.texture.get());
    const auto bytes = d3d11test::readPixels(device, context, copy.texture.get());
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[0], 0);
}

// A region copy moves only the box, to the given place, in D3D's rows (top first).
TEST_P(D3D11Drawing, CopySubresourceRegionCopiesOnlyTheBox)
{
    d3d11test::RenderTarget from = d3d11test::createRenderTarget(device, 4, 4);
    d3d11test::RenderTarget to = d3d11test::createRenderTarget(device, 4, 4);
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(from.view.get(), red);
    context->ClearRenderTargetView(to.view.get(), green);
    const D3D11_BOX box{1, 0, 0, 3, 1, 1};  // two pixels of the top row
    context->CopySubresourceRegion(to.texture.get(), 0, 0, 2, 0, from.texture.get(), 0, &box);
    const D3D11_BOX outside{3, 0, 0, 5, 1, 1};
    context->CopySubresourceRegion(to.texture.get(), 0, 0, 0, 0, from.texture.get(), 0, &outside);
    const auto bytes = d3d11test::readPixels(device, context, to.texture.get());
    ASSERT_EQ(bytes.size(), 64u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool copied = y == 2 && x < 2;
            const std::size_t i = static_cast<std::size_t>(y * 4 + x) * 4;
            EXPECT_EQ(bytes[i], copied ? 255 : 0) << x << ", " << y;
            EXPECT_EQ(bytes[i + 1], copied ? 0 : 255) << x << ", " << y;
        }
    }
}

TEST_P(D3D11Drawing, UnwrittenResourcesReadAsZero)
{
    d3d11test::RenderTarget fresh = d3d11test::createRenderTarget(device, 2, 2);
    for (auto byte : d3d11test::readPixels(device, context, fresh.texture.get())) {
        EXPECT_EQ(byte, 0);
    }
    // A pixel shader whose constant buffer slot is empty reads zeros.
    target(1, 1);
    draw(kFullScreen, {1, 1, 1, 1});
    ID3D11Buffer* none[] = {nullptr};
    context->PSSetConstantBuffers(0, 1, none);
    context->VSSetConstantBuffers(0, 1, none);
    context->DrawIndexed(6, 0, 0);
    EXPECT_EQ(pixels()[0], kClear);
}

INSTANTIATE_TEST_SUITE_P(GL, D3D11Drawing, testing::Values(D3D11_GL_API_OPENGL_CORE, D3D11_GL_API_OPENGL_ES),
                         [](const auto& info) { return info.param == D3D11_GL_API_OPENGL_CORE ? "Core" : "ES"; });

}  // namespace

// Deferred contexts: a frame recorded into one and carried out on the immediate context draws
// what the same calls draw directly, with what it named and wrote kept until then.

#include "d3d11/testing/D3D11TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using d3d11test::Com;

namespace {

constexpr char kVertexShader[] = R"(
#pragma d3d11 input a_position POSITION 0
#pragma d3d11 cbuffer Params b0
layout(std140) uniform Params { vec4 tint; };
in vec2 a_position;
void main() { gl_Position = vec4(a_position, 0.0, 1.0); }
)";

constexpr char kPixelShader[] = R"(
#pragma d3d11 cbuffer Params b0
layout(std140) uniform Params { vec4 tint; };
out vec4 fragColor;
void main() { fragColor = tint; }
)";

struct Point
{
    float x, y;
};

// Two triangles over the rows of the target from top to bottom (clip y from `top` to `bottom`).
std::vector<Point> band(float top, float bottom)
{
    return {{-1, top}, {1, top}, {-1, bottom}, {1, top}, {1, bottom}, {-1, bottom}};
}

struct Rgba
{
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << '(' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ',' << int(c.a) << ')';
}

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

class D3D11Deferred : public testing::TestWithParam<D3D11_GL_API>
{
protected:
    void SetUp() override
    {
        gpu_ = d3d11test::createHeadlessDevice(GetParam());
        ASSERT_TRUE(SUCCEEDED(gpu_.result)) << "no headless EGL device, result " << std::hex << gpu_.result;
        device = gpu_.device.get();
        immediate = gpu_.context.get();
        ASSERT_TRUE(SUCCEEDED(device->CreateDeferredContext(0, &deferred)));
        ASSERT_TRUE(SUCCEEDED(device->CreateVertexShader(kVertexShader, sizeof kVertexShader, nullptr, &vs)));
        ASSERT_TRUE(SUCCEEDED(device->CreatePixelShader(kPixelShader, sizeof kPixelShader, nullptr, &ps)));
        const D3D11_INPUT_ELEMENT_DESC element{
            "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
        ASSERT_TRUE(SUCCEEDED(device->CreateInputLayout(&element, 1, kVertexShader, sizeof kVertexShader, &layout)));
        rt = d3d11test::createRenderTarget(device, 1, 4);
        ASSERT_TRUE(rt.view);
    }

    Com<ID3D11Buffer> dynamicBuffer(UINT bind, UINT size)
    {
        return d3d11test::createBuffer(device, bind, size, nullptr, D3D11_USAGE_DYNAMIC);
    }

    // Binds the target, the shaders and a cleared surface on a context.
    void begin(ID3D11DeviceContext* context)
    {
        ID3D11RenderTargetView* views[] = {rt.view.get()};
        context->OMSetRenderTargets(1, views, nullptr);
        const D3D11_VIEWPORT viewport{0, 0, 1, 4, 0, 1};
        context->RSSetViewports(1, &viewport);
        const float clear[4] = {0, 0, 0, 0};
        context->ClearRenderTargetView(rt.view.get(), clear);
        context->IASetInputLayout(layout.get());
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context->VSSetShader(vs.get(), nullptr, 0);
        context->PSSetShader(ps.get(), nullptr, 0);
    }

    // One band in one colour: its vertices through a mapped dynamic buffer, its colour through
    // UpdateSubresource, as a renderer's frame writes them.
    void drawBand(ID3D11DeviceContext* context, ID3D11Buffer* vertices, ID3D11Buffer* params,
                  const std::vector<Point>& points, const float (&tint)[4])
    {
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_TRUE(SUCCEEDED(context->Map(vertices, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)));
        std::memcpy(mapped.pData, points.data(), points.size() * sizeof(Point));
        context->Unmap(vertices, 0);
        context->UpdateSubresource(params, 0, nullptr, tint, 0, 0);
        const UINT stride = sizeof(Point);
        const UINT offset = 0;
        context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        context->VSSetConstantBuffers(0, 1, &params);
        context->PSSetConstantBuffers(0, 1, &params);
        context->Draw(UINT(points.size()), 0);
    }

    // The frame of the tests: the top band red, then the same buffers rewritten for a green
    // band below it.
    void drawFrame(ID3D11DeviceContext* context, ID3D11Buffer* vertices, ID3D11Buffer* params)
    {
        begin(context);
        drawBand(context, vertices, params, band(1.0f, 0.5f), {1, 0, 0, 1});
        drawBand(context, vertices, params, band(0.5f, 0.0f), {0, 1, 0, 1});
    }

    Com<ID3D11CommandList> finish()
    {
        Com<ID3D11CommandList> list;
        EXPECT_TRUE(SUCCEEDED(deferred->FinishCommandList(FALSE, &list)));
        return list;
    }

    std::vector<Rgba> pixels()
    {
        const auto bytes = d3d11test::readPixels(device, immediate, rt.texture.get());
        std::vector<Rgba> out(bytes.size() / 4);
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return out;
    }

    const std::vector<Rgba> kFrame{kRed, kGreen, kClear, kClear};

    d3d11test::HeadlessDevice gpu_;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* immediate = nullptr;
    Com<ID3D11DeviceContext> deferred;
    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> ps;
    Com<ID3D11InputLayout> layout;
    d3d11test::RenderTarget rt;
};

TEST_P(D3D11Deferred, ARecordedFrameDrawsNothingUntilCarriedOutThenWhatTheCallsDrawDirectly)
{
    Com<ID3D11Buffer> vertices = dynamicBuffer(D3D11_BIND_VERTEX_BUFFER, 6 * sizeof(Point));
    Com<ID3D11Buffer> params = d3d11test::createBuffer(device, D3D11_BIND_CONSTANT_BUFFER, 16, nullptr);
    drawFrame(immediate, vertices.get(), params.get());
    const std::vector<Rgba> direct = pixels();
    ASSERT_EQ(direct, kFrame);

    const float clear[4] = {0, 0, 0, 0};
    immediate->ClearRenderTargetView(rt.view.get(), clear);
    drawFrame(deferred.get(), vertices.get(), params.get());
    Com<ID3D11CommandList> list = finish();
    ASSERT_TRUE(list);
    EXPECT_EQ(pixels(), (std::vector<Rgba>{kClear, kClear, kClear, kClear}));
    immediate->ExecuteCommandList(list.get(), FALSE);
    // Each band got the vertices and colour written just before it, though both went through
    // the same buffers before either was drawn.
    EXPECT_EQ(pixels(), direct);
}

TEST_P(D3D11Deferred, WhatAListNamesOrCopiedOutlivesTheCallersReferencesAndBuffers)
{
    Com<ID3D11Buffer> vertices = dynamicBuffer(D3D11_BIND_VERTEX_BUFFER, 6 * sizeof(Point));
    Com<ID3D11Buffer> params = d3d11test::createBuffer(device, D3D11_BIND_CONSTANT_BUFFER, 16, nullptr);
    begin(deferred.get());
    std::vector<Point> points = band(1.0f, 0.5f);
    float tint[4] = {1, 0, 0, 1};
    drawBand(deferred.get(), vertices.get(), params.get(), points, tint);
    // The caller's data changes and every object goes from the caller's hands.
    points = band(0.0f, -1.0f);
    tint[0] = 0;
    ID3D11DeviceContext* unbind = deferred.get();
    unbind->ClearState();
    vertices.reset();
    params.reset();
    vs.reset();
    ps.reset();
    layout.reset();
    Com<ID3D11CommandList> list = finish();
    immediate->ExecuteCommandList(list.get(), FALSE);
    EXPECT_EQ(pixels(), (std::vector<Rgba>{kRed, kClear, kClear, kClear}));
}

TEST_P(D3D11Deferred, GetCallsAnswerTheDeferredStateAndExecutionKeepsOrResetsTheImmediateOne)
{
    Com<ID3D11Buffer> vertices = dynamicBuffer(D3D11_BIND_VERTEX_BUFFER, 6 * sizeof(Point));
    Com<ID3D11Buffer> params = d3d11test::createBuffer(device, D3D11_BIND_CONSTANT_BUFFER, 16, nullptr);
    const D3D11_VIEWPORT own{0, 0, 7, 9, 0, 1};
    immediate->RSSetViewports(1, &own);

    drawFrame(deferred.get(), vertices.get(), params.get());
    ID3D11RenderTargetView* bound = nullptr;
    deferred->OMGetRenderTargets(1, &bound, nullptr);
    EXPECT_EQ(bound, rt.view.get());
    if (bound)
        bound->Release();
    UINT count = 1;
    D3D11_VIEWPORT seen{};
    deferred->RSGetViewports(&count, &seen);
    EXPECT_EQ(seen.Height, 4.0f);
    immediate->RSGetViewports(&count, &seen);
    EXPECT_EQ(seen.Width, 7.0f) << "recording binds nothing on the immediate context";

    Com<ID3D11CommandList> list = finish();
    count = 0;
    deferred->RSGetViewports(&count, nullptr);
    EXPECT_EQ(count, 0u) << "a finished context starts again from the default state";

    struct Case
    {
        BOOL restore;
        UINT viewports;
        float width;
    };
    for (const Case& c : {Case{TRUE, 1, 7.0f}, Case{FALSE, 0, 0.0f}}) {
        immediate->RSSetViewports(1, &own);
        immediate->ExecuteCommandList(list.get(), c.restore);
        EXPECT_EQ(pixels(), kFrame) << "a list may be carried out again";
        count = 0;
        immediate->RSGetViewports(&count, nullptr);
        EXPECT_EQ(count, c.viewports) << "restore " << c.restore;
        count = 1;
        seen = {};
        immediate->RSGetViewports(&count, &seen);
        EXPECT_EQ(seen.Width, c.width) << "restore " << c.restore;
    }
}

TEST_P(D3D11Deferred, CallsOnlyTheOtherKindOfContextTakesAreRefused)
{
    Com<ID3D11CommandList> list;
    EXPECT_EQ(immediate->FinishCommandList(FALSE, &list), DXGI_ERROR_INVALID_CALL);
    EXPECT_EQ(deferred->FinishCommandList(TRUE, &list), E_NOTIMPL);
    EXPECT_FALSE(list);
    EXPECT_EQ(immediate->GetType(), D3D11_DEVICE_CONTEXT_IMMEDIATE);
    EXPECT_EQ(deferred->GetType(), D3D11_DEVICE_CONTEXT_DEFERRED);
    ID3D11DeviceContext* made = nullptr;
    EXPECT_EQ(device->CreateDeferredContext(1, &made), E_INVALIDARG);
    EXPECT_EQ(made, nullptr);

    // A deferred context rewrites dynamic buffers whole; everything else is mapped directly.
    Com<ID3D11Buffer> dynamic = dynamicBuffer(D3D11_BIND_VERTEX_BUFFER, 16);
    Com<ID3D11Buffer> fixed = d3d11test::createBuffer(device, D3D11_BIND_VERTEX_BUFFER, 16, nullptr);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    EXPECT_EQ(deferred->Map(dynamic.get(), 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped), E_INVALIDARG);
    EXPECT_EQ(deferred->Map(fixed.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);
    EXPECT_EQ(mapped.pData, nullptr);
    ASSERT_TRUE(SUCCEEDED(deferred->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)));
    EXPECT_EQ(mapped.RowPitch, 16u);
    EXPECT_EQ(deferred->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG) << "mapped twice";
    deferred->Unmap(dynamic.get(), 0);

    // A list is for the device that recorded it.
    d3d11test::HeadlessDevice other = d3d11test::createHeadlessDevice(GetParam());
    ASSERT_TRUE(SUCCEEDED(other.result));
    list = finish();
    other.context->ExecuteCommandList(list.get(), FALSE);
}

TEST_P(D3D11Deferred, FramesAfterTheFirstMakeNoNewObjects)
{
    Com<ID3D11Buffer> vertices = dynamicBuffer(D3D11_BIND_VERTEX_BUFFER, 6 * sizeof(Point));
    Com<ID3D11Buffer> params = d3d11test::createBuffer(device, D3D11_BIND_CONSTANT_BUFFER, 16, nullptr);
    UINT live = 0;
    for (int frame = 0; frame < 4; ++frame) {
        drawFrame(deferred.get(), vertices.get(), params.get());
        Com<ID3D11CommandList> list = finish();
        immediate->ExecuteCommandList(list.get(), FALSE);
        list.reset();
        if (frame == 1)
            live = D3D11GetLiveObjectCount();
        if (frame > 1) {
            EXPECT_EQ(D3D11GetLiveObjectCount(), live) << "frame " << frame;
        }
    }
    EXPECT_EQ(pixels(), kFrame);
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, D3D11Deferred, testing::Values(D3D11_GL_API_OPENGL_CORE, D3D11_GL_API_OPENGL_ES),
                         [](const testing::TestParamInfo<D3D11_GL_API>& info) {
                             return info.param == D3D11_GL_API_OPENGL_ES ? std::string("ES") : std::string("Core");
                         });

} // namespace

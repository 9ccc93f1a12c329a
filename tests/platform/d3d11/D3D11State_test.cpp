// The context's get/set pairs, reference counting and the failure results of bad
// descriptions.

#include "d3d11/D3D11CallCounts.h"
#include "d3d11/testing/D3D11TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <thread>

using d3d11test::Com;

namespace {

class D3D11State : public testing::Test {
protected:
    void SetUp() override
    {
        gpu_ = d3d11test::createHeadlessDevice();
        ASSERT_TRUE(SUCCEEDED(gpu_.result)) << "no headless EGL device, result " << std::hex << gpu_.result;
        device = gpu_.device.get();
        context = gpu_.context.get();
    }

    // The reference count after an AddRef/Release pair, which leaves it unchanged.
    static ULONG refs(IUnknown* object)
    {
        object->AddRef();
        return object->Release();
    }

    d3d11test::HeadlessDevice gpu_;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
};

const D3D11_SAMPLER_DESC kLinearSampler{D3D11_FILTER_MIN_MAG_MIP_LINEAR, D3D11_TEXTURE_ADDRESS_WRAP,
                                        D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_WRAP, 0, 0,
                                        D3D11_COMPARISON_NEVER, {0, 0, 0, 0}, -D3D11_FLOAT32_MAX, D3D11_FLOAT32_MAX};

TEST_F(D3D11State, GetCallsHandOutAReferenceAndSetCallsRestoreExactly)
{
    D3D11_BLEND_DESC blendDesc{};
    blendDesc.RenderTarget[0] = {TRUE, D3D11_BLEND_ONE, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE,
                                 D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    Com<ID3D11BlendState> blend;
    ASSERT_TRUE(SUCCEEDED(device->CreateBlendState(&blendDesc, &blend)));
    const D3D11_RASTERIZER_DESC rsDesc{D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE, 0, 0, 0, FALSE, FALSE, FALSE, FALSE};
    Com<ID3D11RasterizerState> rasterizer;
    ASSERT_TRUE(SUCCEEDED(device->CreateRasterizerState(&rsDesc, &rasterizer)));
    const D3D11_DEPTH_STENCIL_DESC dsDesc{FALSE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, FALSE, 0, 0, {}, {}};
    Com<ID3D11DepthStencilState> depth;
    ASSERT_TRUE(SUCCEEDED(device->CreateDepthStencilState(&dsDesc, &depth)));
    Com<ID3D11SamplerState> sampler;
    ASSERT_TRUE(SUCCEEDED(device->CreateSamplerState(&kLinearSampler, &sampler)));
    d3d11test::RenderTarget target = d3d11test::createRenderTarget(device, 8, 4);
    ASSERT_TRUE(target.view);

    const float factor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    context->OMSetBlendState(blend.get(), factor, 0x0f0f0f0f);
    context->RSSetState(rasterizer.get());
    context->OMSetDepthStencilState(depth.get(), 7);
    ID3D11SamplerState* samplers[] = {sampler.get()};
    context->PSSetSamplers(0, 1, samplers);
    const D3D11_VIEWPORT viewport{1.5f, 2.0f, 6.0f, 3.0f, 0.25f, 0.75f};
    context->RSSetViewports(1, &viewport);
    ID3D11RenderTargetView* views[] = {target.view.get()};
    context->OMSetRenderTargets(1, views, nullptr);

    // Capture everything, as a renderer does at the start of its frame.
    const ULONG blendRefs = refs(blend.get());
    ID3D11BlendState* savedBlend = nullptr;
    float savedFactor[4] = {};
    UINT savedMask = 0;
    context->OMGetBlendState(&savedBlend, savedFactor, &savedMask);
    EXPECT_EQ(savedBlend, blend.get());
    EXPECT_EQ(refs(blend.get()), blendRefs + 1);
    ID3D11RasterizerState* savedRasterizer = nullptr;
    context->RSGetState(&savedRasterizer);
    ID3D11DepthStencilState* savedDepth = nullptr;
    UINT savedRef = 0;
    context->OMGetDepthStencilState(&savedDepth, &savedRef);
    ID3D11SamplerState* savedSampler = nullptr;
    context->PSGetSamplers(0, 1, &savedSampler);
    UINT viewportCount = 1;
    D3D11_VIEWPORT savedViewport{};
    context->RSGetViewports(&viewportCount, &savedViewport);
    ID3D11RenderTargetView* savedView = nullptr;
    ID3D11DepthStencilView* savedDsv = reinterpret_cast<ID3D11DepthStencilView*>(1);
    context->OMGetRenderTargets(1, &savedView, &savedDsv);
    EXPECT_EQ(savedView, target.view.get());
    EXPECT_EQ(savedDsv, nullptr);

    // Change everything, then put the captured state back and release the references.
    context->OMSetBlendState(nullptr, nullptr, D3D11_DEFAULT_SAMPLE_MASK);
    context->RSSetState(nullptr);
    context->OMSetDepthStencilState(nullptr, 0);
    ID3D11SamplerState* none[] = {nullptr};
    context->PSSetSamplers(0, 1, none);
    const D3D11_VIEWPORT other{0, 0, 1, 1, 0, 1};
    context->RSSetViewports(1, &other);
    context->OMSetRenderTargets(0, nullptr, nullptr);

    context->OMSetBlendState(savedBlend, savedFactor, savedMask);
    context->RSSetState(savedRasterizer);
    context->OMSetDepthStencilState(savedDepth, savedRef);
    context->PSSetSamplers(0, 1, &savedSampler);
    context->RSSetViewports(viewportCount, &savedViewport);
    context->OMSetRenderTargets(1, &savedView, savedDsv);
    for (IUnknown* object : std::initializer_list<IUnknown*>{savedBlend, savedRasterizer, savedDepth, savedSampler, savedView}) {
        object->Release();
    }
    EXPECT_EQ(refs(blend.get()), blendRefs);

    ID3D11BlendState* nowBlend = nullptr;
    float nowFactor[4] = {};
    UINT nowMask = 0;
    context->OMGetBlendState(&nowBlend, nowFactor, &nowMask);
    EXPECT_EQ(nowBlend, blend.get());
    EXPECT_EQ(std::memcmp(nowFactor, factor, sizeof factor), 0);
    EXPECT_EQ(nowMask, 0x0f0f0f0fu);
    nowBlend->Release();
    ID3D11RasterizerState* nowRasterizer = nullptr;
    context->RSGetState(&nowRasterizer);
    EXPECT_EQ(nowRasterizer, rasterizer.get());
    nowRasterizer->Release();
    ID3D11DepthStencilState* nowDepth = nullptr;
    UINT nowRef = 0;
    context->OMGetDepthStencilState(&nowDepth, &nowRef);
    EXPECT_EQ(nowDepth, depth.get());
    EXPECT_EQ(nowRef, 7u);
    nowDepth->Release();
    ID3D11SamplerState* nowSampler = nullptr;
    context->PSGetSamplers(0, 1, &nowSampler);
    EXPECT_EQ(nowSampler, sampler.get());
    nowSampler->Release();
    UINT count = 0;
    context->RSGetViewports(&count, nullptr);
    EXPECT_EQ(count, 1u);
    D3D11_VIEWPORT nowViewport{};
    count = 1;
    context->RSGetViewports(&count, &nowViewport);
    EXPECT_EQ(std::memcmp(&nowViewport, &viewport, sizeof viewport), 0);
}

TEST_F(D3D11State, NullStatesAndEmptySlotsReadBackAsNull)
{
    ID3D11BlendState* blend = reinterpret_cast<ID3D11BlendState*>(1);
    float factor[4] = {};
    UINT mask = 0;
    context->OMGetBlendState(&blend, factor, &mask);
    EXPECT_EQ(blend, nullptr);
    EXPECT_EQ(factor[0], 1.0f);  // the default factor
    EXPECT_EQ(mask, D3D11_DEFAULT_SAMPLE_MASK);
    ID3D11SamplerState* samplers[3] = {reinterpret_cast<ID3D11SamplerState*>(1), nullptr, nullptr};
    context->PSGetSamplers(0, 3, samplers);
    EXPECT_EQ(samplers[0], nullptr);
    UINT count = 4;
    D3D11_VIEWPORT viewports[4];
    std::memset(viewports, 0xff, sizeof viewports);
    context->RSGetViewports(&count, viewports);
    EXPECT_EQ(viewports[3].Width, 0.0f);  // unbound entries are zeroed
}

// The last slot of every kind is a slot like the others; a null blend factor reads as 1.
TEST_F(D3D11State, LastSlotsHoldWhatIsSetAndANullBlendFactorIsOne)
{
    Com<ID3D11SamplerState> sampler;
    ASSERT_TRUE(SUCCEEDED(device->CreateSamplerState(&kLinearSampler, &sampler)));
    ID3D11SamplerState* samplers[] = {sampler.get()};
    context->PSSetSamplers(D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT - 1, 1, samplers);
    ID3D11SamplerState* gotSampler = nullptr;
    context->PSGetSamplers(D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT - 1, 1, &gotSampler);
    EXPECT_EQ(gotSampler, sampler.get());
    if (gotSampler)
        gotSampler->Release();

    const D3D11_BUFFER_DESC desc{64, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    Com<ID3D11Buffer> constants;
    ASSERT_TRUE(SUCCEEDED(device->CreateBuffer(&desc, nullptr, &constants)));
    ID3D11Buffer* buffers[] = {constants.get()};
    const ULONG before = refs(constants.get());
    context->PSSetConstantBuffers(D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT - 1, 1, buffers);
    context->VSSetConstantBuffers(D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT - 1, 1, buffers);
    EXPECT_EQ(refs(constants.get()), before + 2) << "both last slots hold the buffer";
    ID3D11Buffer* none[] = {nullptr};
    context->PSSetConstantBuffers(D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT - 1, 1, none);
    context->VSSetConstantBuffers(D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT - 1, 1, none);
    EXPECT_EQ(refs(constants.get()), before);

    D3D11_BLEND_DESC blendDesc{};
    blendDesc.RenderTarget[0] = {TRUE, D3D11_BLEND_BLEND_FACTOR, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE,
                                 D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    Com<ID3D11BlendState> blend;
    ASSERT_TRUE(SUCCEEDED(device->CreateBlendState(&blendDesc, &blend)));
    const float quarter[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    context->OMSetBlendState(blend.get(), quarter, 0xffffffffu);
    context->OMSetBlendState(blend.get(), nullptr, 0xffffffffu);
    ID3D11BlendState* gotBlend = nullptr;
    float factor[4] = {};
    UINT mask = 0;
    context->OMGetBlendState(&gotBlend, factor, &mask);
    EXPECT_EQ(gotBlend, blend.get());
    for (float f : factor)
        EXPECT_EQ(f, 1.0f);
    if (gotBlend)
        gotBlend->Release();
}

TEST_F(D3D11State, BoundObjectsStayAliveUntilUnbound)
{
    Com<ID3D11SamplerState> sampler;
    ASSERT_TRUE(SUCCEEDED(device->CreateSamplerState(&kLinearSampler, &sampler)));
    ID3D11SamplerState* raw = sampler.get();
    ID3D11SamplerState* slots[] = {raw};
    context->PSSetSamplers(2, 1, slots);
    const ULONG bound = refs(raw);
    EXPECT_EQ(bound, 2u);
    context->ClearState();
    EXPECT_EQ(refs(raw), 1u);
}

TEST_F(D3D11State, ContextSharesTheDevicesLifetime)
{
    ID3D11Device* fromContext = nullptr;
    context->GetDevice(&fromContext);
    EXPECT_EQ(fromContext, device);
    fromContext->Release();
    ID3D11DeviceContext* again = nullptr;
    device->GetImmediateContext(&again);
    EXPECT_EQ(again, context);
    again->Release();
}

TEST_F(D3D11State, CallCountsFollowTheStateCalls)
{
    D3D11ResetCallCounts(context);
    context->RSSetState(nullptr);
    context->RSSetState(nullptr);
    context->OMSetBlendState(nullptr, nullptr, D3D11_DEFAULT_SAMPLE_MASK);
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_RS_SET_STATE), 2u);
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_OM_SET_BLEND_STATE), 1u);
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_DRAW_INDEXED), 0u);
    D3D11ResetCallCounts(context);
    EXPECT_EQ(D3D11GetCallCount(context, D3D11_CALL_RS_SET_STATE), 0u);
}

TEST_F(D3D11State, BlobsHoldTheirSize)
{
    ID3DBlob* blob = nullptr;
    ASSERT_EQ(D3DCreateBlob(1024, &blob), S_OK);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->GetBufferSize(), 1024u);
    std::memset(blob->GetBufferPointer(), 0x5a, 1024);
    EXPECT_EQ(blob->Release(), 0u);
    EXPECT_EQ(D3DCreateBlob(16, nullptr), E_INVALIDARG);
}

// ---- failure results ----

constexpr D3D11_BUFFER_DESC kVertexBuffer{64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};

TEST_F(D3D11State, BadBufferDescriptionsFailWithoutAnObject)
{
    struct Case {
        const char* what;
        D3D11_BUFFER_DESC desc;
    };
    const Case cases[] = {
        {"zero size", {0, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}},
        {"constant buffer not a multiple of 16", {100, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0}},
        {"constant buffer bound as vertex buffer too",
         {64, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER | D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}},
        {"render target bind on a buffer", {64, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET, 0, 0, 0}},
        {"dynamic without CPU write", {64, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}},
        {"default with CPU access", {64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0}},
        {"immutable without data", {64, D3D11_USAGE_IMMUTABLE, D3D11_BIND_INDEX_BUFFER, 0, 0, 0}},
        {"staging with a bind flag", {64, D3D11_USAGE_STAGING, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_READ, 0, 0}},
        {"no bind flags", {64, D3D11_USAGE_DEFAULT, 0, 0, 0, 0}},
        {"unknown usage", {64, static_cast<D3D11_USAGE>(9), D3D11_BIND_VERTEX_BUFFER, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ID3D11Buffer* buffer = reinterpret_cast<ID3D11Buffer*>(1);
        EXPECT_TRUE(FAILED(device->CreateBuffer(&c.desc, nullptr, &buffer))) << c.what;
        EXPECT_EQ(buffer, nullptr) << c.what;
    }
    ID3D11Buffer* buffer = reinterpret_cast<ID3D11Buffer*>(1);
    EXPECT_EQ(device->CreateBuffer(nullptr, nullptr, &buffer), E_INVALIDARG);
    EXPECT_EQ(buffer, nullptr);
    const D3D11_SUBRESOURCE_DATA noMemory{nullptr, 0, 0};
    EXPECT_TRUE(FAILED(device->CreateBuffer(&kVertexBuffer, &noMemory, &buffer)));
    // A valid description with no out pointer only validates.
    EXPECT_EQ(device->CreateBuffer(&kVertexBuffer, nullptr, nullptr), S_FALSE);
}

TEST_F(D3D11State, BadTextureDescriptionsFailWithoutAnObject)
{
    const D3D11_TEXTURE2D_DESC good{16, 16, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                    D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET, 0, 0};
    struct Case {
        const char* what;
        void (*change)(D3D11_TEXTURE2D_DESC&);
    };
    const Case cases[] = {
        {"zero width", [](D3D11_TEXTURE2D_DESC& d) { d.Width = 0; }},
        {"too high", [](D3D11_TEXTURE2D_DESC& d) { d.Height = 16385; }},
        {"unknown format", [](D3D11_TEXTURE2D_DESC& d) { d.Format = DXGI_FORMAT_UNKNOWN; }},
        {"vertex format", [](D3D11_TEXTURE2D_DESC& d) { d.Format = DXGI_FORMAT_R32G32_FLOAT; }},
        {"no samples", [](D3D11_TEXTURE2D_DESC& d) { d.SampleDesc.Count = 0; }},
        {"no array slices", [](D3D11_TEXTURE2D_DESC& d) { d.ArraySize = 0; }},
        {"more mips than the chain", [](D3D11_TEXTURE2D_DESC& d) { d.MipLevels = 6; }},
        {"vertex buffer bind", [](D3D11_TEXTURE2D_DESC& d) { d.BindFlags = D3D11_BIND_VERTEX_BUFFER; }},
        {"colour format as depth", [](D3D11_TEXTURE2D_DESC& d) { d.BindFlags = D3D11_BIND_DEPTH_STENCIL; }},
        {"depth format as render target", [](D3D11_TEXTURE2D_DESC& d) { d.Format = DXGI_FORMAT_D24_UNORM_S8_UINT; }},
        {"depth and render target",
         [](D3D11_TEXTURE2D_DESC& d) {
             d.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
             d.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_RENDER_TARGET;
         }},
        {"staging with bind flags",
         [](D3D11_TEXTURE2D_DESC& d) {
             d.Usage = D3D11_USAGE_STAGING;
             d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
         }},
        {"immutable without data",
         [](D3D11_TEXTURE2D_DESC& d) {
             d.Usage = D3D11_USAGE_IMMUTABLE;
             d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
         }},
    };
    for (const Case& c : cases) {
        D3D11_TEXTURE2D_DESC desc = good;
        c.change(desc);
        ID3D11Texture2D* texture = reinterpret_cast<ID3D11Texture2D*>(1);
        EXPECT_TRUE(FAILED(device->CreateTexture2D(&desc, nullptr, &texture))) << c.what;
        EXPECT_EQ(texture, nullptr) << c.what;
    }
    Com<ID3D11Texture2D> texture;
    EXPECT_EQ(device->CreateTexture2D(&good, nullptr, &texture), S_OK);
    const std::uint32_t pixel = 0;
    const D3D11_SUBRESOURCE_DATA shortPitch{&pixel, 4, 0};
    ID3D11Texture2D* bad = nullptr;
    EXPECT_TRUE(FAILED(device->CreateTexture2D(&good, &shortPitch, &bad)));
    EXPECT_EQ(bad, nullptr);
}

TEST_F(D3D11State, ViewsOfTheWrongResourceFail)
{
    Com<ID3D11Buffer> buffer;
    ASSERT_TRUE(SUCCEEDED(device->CreateBuffer(&kVertexBuffer, nullptr, &buffer)));
    const D3D11_TEXTURE2D_DESC sampledOnly{4, 4, 1, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT,
                                           D3D11_BIND_SHADER_RESOURCE, 0, 0};
    Com<ID3D11Texture2D> texture;
    ASSERT_TRUE(SUCCEEDED(device->CreateTexture2D(&sampledOnly, nullptr, &texture)));
    ID3D11RenderTargetView* rtv = reinterpret_cast<ID3D11RenderTargetView*>(1);
    EXPECT_EQ(device->CreateRenderTargetView(buffer.get(), nullptr, &rtv), E_INVALIDARG);
    EXPECT_EQ(rtv, nullptr);
    EXPECT_EQ(device->CreateRenderTargetView(texture.get(), nullptr, &rtv), E_INVALIDARG);
    EXPECT_EQ(device->CreateRenderTargetView(nullptr, nullptr, &rtv), E_INVALIDARG);
    ID3D11DepthStencilView* dsv = reinterpret_cast<ID3D11DepthStencilView*>(1);
    EXPECT_EQ(device->CreateDepthStencilView(texture.get(), nullptr, &dsv), E_INVALIDARG);
    EXPECT_EQ(dsv, nullptr);
    D3D11_SHADER_RESOURCE_VIEW_DESC wrongFormat{};
    wrongFormat.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
    wrongFormat.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    wrongFormat.Texture2D = {0, 1};
    ID3D11ShaderResourceView* srv = reinterpret_cast<ID3D11ShaderResourceView*>(1);
    EXPECT_EQ(device->CreateShaderResourceView(texture.get(), &wrongFormat, &srv), E_INVALIDARG);
    EXPECT_EQ(srv, nullptr);
}

TEST_F(D3D11State, BadStateDescriptionsFail)
{
    D3D11_BLEND_DESC blend{};
    blend.RenderTarget[0] = {TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD,
                             D3D11_BLEND_SRC_COLOR, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    ID3D11BlendState* blendState = reinterpret_cast<ID3D11BlendState*>(1);
    EXPECT_EQ(device->CreateBlendState(&blend, &blendState), E_INVALIDARG);  // a colour factor for alpha
    EXPECT_EQ(blendState, nullptr);
    blend.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
    blend.RenderTarget[0].BlendOp = static_cast<D3D11_BLEND_OP>(0);
    EXPECT_EQ(device->CreateBlendState(&blend, &blendState), E_INVALIDARG);
    EXPECT_EQ(device->CreateBlendState(nullptr, &blendState), E_INVALIDARG);

    D3D11_RASTERIZER_DESC rs{D3D11_FILL_SOLID, static_cast<D3D11_CULL_MODE>(0), TRUE, 0, 0, 0, FALSE, FALSE, FALSE, FALSE};
    ID3D11RasterizerState* rsState = reinterpret_cast<ID3D11RasterizerState*>(1);
    EXPECT_EQ(device->CreateRasterizerState(&rs, &rsState), E_INVALIDARG);
    EXPECT_EQ(rsState, nullptr);

    D3D11_DEPTH_STENCIL_DESC ds{TRUE, D3D11_DEPTH_WRITE_MASK_ALL, static_cast<D3D11_COMPARISON_FUNC>(0), FALSE, 0, 0, {}, {}};
    ID3D11DepthStencilState* dsState = reinterpret_cast<ID3D11DepthStencilState*>(1);
    EXPECT_EQ(device->CreateDepthStencilState(&ds, &dsState), E_INVALIDARG);
    EXPECT_EQ(dsState, nullptr);
    ds.DepthFunc = D3D11_COMPARISON_LESS;
    ds.StencilEnable = TRUE;  // with zeroed faces
    EXPECT_EQ(device->CreateDepthStencilState(&ds, &dsState), E_INVALIDARG);
    ds.StencilEnable = FALSE;  // zeroed faces are fine while stencil is off
    EXPECT_EQ(device->CreateDepthStencilState(&ds, &dsState), S_OK);
    dsState->Release();

    D3D11_SAMPLER_DESC sampler = kLinearSampler;
    sampler.MaxAnisotropy = 17;
    ID3D11SamplerState* samplerState = reinterpret_cast<ID3D11SamplerState*>(1);
    EXPECT_EQ(device->CreateSamplerState(&sampler, &samplerState), E_INVALIDARG);
    EXPECT_EQ(samplerState, nullptr);
    sampler = kLinearSampler;
    sampler.Filter = static_cast<D3D11_FILTER>(0x22);
    EXPECT_EQ(device->CreateSamplerState(&sampler, &samplerState), E_INVALIDARG);
    sampler = kLinearSampler;
    sampler.AddressU = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(0);
    EXPECT_EQ(device->CreateSamplerState(&sampler, &samplerState), E_INVALIDARG);
}

TEST_F(D3D11State, SamplerDescriptionComesBackUnchanged)
{
    D3D11_SAMPLER_DESC desc = kLinearSampler;
    desc.Filter = D3D11_FILTER_ANISOTROPIC;
    desc.MaxAnisotropy = 4;
    Com<ID3D11SamplerState> sampler;
    ASSERT_TRUE(SUCCEEDED(device->CreateSamplerState(&desc, &sampler)));
    D3D11_SAMPLER_DESC back{};
    sampler->GetDesc(&back);
    EXPECT_EQ(std::memcmp(&back, &desc, sizeof desc), 0);
}

TEST_F(D3D11State, BadShadersAndLayoutsFail)
{
    constexpr char broken[] = "void main() { this is not glsl }";
    ID3D11VertexShader* vs = reinterpret_cast<ID3D11VertexShader*>(1);
    EXPECT_EQ(device->CreateVertexShader(broken, sizeof broken, nullptr, &vs), E_INVALIDARG);
    EXPECT_EQ(vs, nullptr);
    ID3D11PixelShader* ps = reinterpret_cast<ID3D11PixelShader*>(1);
    EXPECT_EQ(device->CreatePixelShader(nullptr, 0, nullptr, &ps), E_INVALIDARG);
    EXPECT_EQ(ps, nullptr);
    constexpr char badPragma[] = "#pragma d3d11 cbuffer Params b99\nout vec4 c; void main() { c = vec4(1.0); }";
    EXPECT_EQ(device->CreatePixelShader(badPragma, sizeof badPragma, nullptr, &ps), E_INVALIDARG);

    // Text marked for one stage is refused by the other, although it would compile there.
    constexpr char pixelText[] = "#pragma d3d11 stage pixel\nout vec4 c; void main() { c = vec4(1.0); }";
    EXPECT_EQ(device->CreateVertexShader(pixelText, sizeof pixelText, nullptr, &vs), E_INVALIDARG);
    EXPECT_EQ(device->CreatePixelShader(pixelText, sizeof pixelText, nullptr, &ps), S_OK);
    ps->Release();

    constexpr char vertex[] = "#pragma d3d11 input a_position POSITION 0\nin vec2 a_position;\n"
                              "void main() { gl_Position = vec4(a_position, 0.0, 1.0); }";
    const D3D11_INPUT_ELEMENT_DESC wrongSemantic[] = {
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    ID3D11InputLayout* layout = reinterpret_cast<ID3D11InputLayout*>(1);
    EXPECT_EQ(device->CreateInputLayout(wrongSemantic, 1, vertex, sizeof vertex, &layout), E_INVALIDARG);
    EXPECT_EQ(layout, nullptr);
    const D3D11_INPUT_ELEMENT_DESC badFormat[] = {
        {"POSITION", 0, DXGI_FORMAT_D24_UNORM_S8_UINT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    EXPECT_EQ(device->CreateInputLayout(badFormat, 1, vertex, sizeof vertex, &layout), E_INVALIDARG);
    const D3D11_INPUT_ELEMENT_DESC twice[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"position", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 8, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    EXPECT_EQ(device->CreateInputLayout(twice, 2, vertex, sizeof vertex, &layout), E_INVALIDARG);
    const D3D11_INPUT_ELEMENT_DESC good[] = {
        {"position", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    EXPECT_EQ(device->CreateInputLayout(good, 1, vertex, sizeof vertex, &layout), S_OK);  // semantics ignore case
    layout->Release();
}

TEST_F(D3D11State, MapRefusesWhatTheUsageDoesNotAllow)
{
    Com<ID3D11Buffer> fixed;
    ASSERT_TRUE(SUCCEEDED(device->CreateBuffer(&kVertexBuffer, nullptr, &fixed)));
    D3D11_MAPPED_SUBRESOURCE mapped{reinterpret_cast<void*>(1), 1, 1};
    EXPECT_EQ(context->Map(fixed.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);
    EXPECT_EQ(mapped.pData, nullptr);
    const D3D11_BUFFER_DESC dynamicConstants{16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    Com<ID3D11Buffer> dynamic;
    ASSERT_TRUE(SUCCEEDED(device->CreateBuffer(&dynamicConstants, nullptr, &dynamic)));
    EXPECT_EQ(context->Map(dynamic.get(), 0, D3D11_MAP_READ, 0, &mapped), E_INVALIDARG);
    EXPECT_EQ(context->Map(dynamic.get(), 0, D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped), E_INVALIDARG);
    EXPECT_EQ(context->Map(dynamic.get(), 1, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);
    ASSERT_EQ(context->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
    EXPECT_EQ(context->Map(dynamic.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);  // already mapped
    context->Unmap(dynamic.get(), 0);
}

TEST_F(D3D11State, StagingBufferRoundTripsThroughCopyResource)
{
    const std::uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const D3D11_BUFFER_DESC desc{16, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
    const D3D11_SUBRESOURCE_DATA data{bytes, 0, 0};
    Com<ID3D11Buffer> gpu;
    ASSERT_TRUE(SUCCEEDED(device->CreateBuffer(&desc, &data, &gpu)));
    const D3D11_BUFFER_DESC stagingDesc{16, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
    Com<ID3D11Buffer> staging;
    ASSERT_TRUE(SUCCEEDED(device->CreateBuffer(&stagingDesc, nullptr, &staging)));
    context->CopyResource(staging.get(), gpu.get());
    D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped), S_OK);
    EXPECT_EQ(std::memcmp(mapped.pData, bytes, 16), 0);
    context->Unmap(staging.get(), 0);
}

TEST(D3D11Devices, TwoHeadlessDevicesKeepTheirOwnObjects)
{
    auto first = d3d11test::createHeadlessDevice();
    auto second = d3d11test::createHeadlessDevice(D3D11_GL_API_OPENGL_ES);
    ASSERT_TRUE(SUCCEEDED(first.result));
    ASSERT_TRUE(SUCCEEDED(second.result));
    d3d11test::RenderTarget a = d3d11test::createRenderTarget(first.device.get(), 1, 1);
    d3d11test::RenderTarget b = d3d11test::createRenderTarget(second.device.get(), 1, 1);
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    first.context->ClearRenderTargetView(a.view.get(), red);
    second.context->ClearRenderTargetView(b.view.get(), blue);
    // A view of another device is not this device's object and is ignored.
    first.context->ClearRenderTargetView(b.view.get(), red);
    const auto pa = d3d11test::readPixels(first.device.get(), first.context.get(), a.texture.get());
    const auto pb = d3d11test::readPixels(second.device.get(), second.context.get(), b.texture.get());
    EXPECT_EQ(pa, (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pb, (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

TEST(D3D11Devices, AdoptingWithoutACurrentContextFails)
{
    // This thread has no GL context of its own.
    std::thread([] {
        ID3D11Device* device = reinterpret_cast<ID3D11Device*>(1);
        ID3D11DeviceContext* context = reinterpret_cast<ID3D11DeviceContext*>(1);
        EXPECT_TRUE(FAILED(D3D11CreateDeviceOnCurrentGLContext(&device, &context)));
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(context, nullptr);
    }).join();
    EXPECT_EQ(D3D11CreateDeviceOnSurfacelessEGL(static_cast<D3D11_GL_API>(7), nullptr, nullptr), E_INVALIDARG);
}

}  // namespace

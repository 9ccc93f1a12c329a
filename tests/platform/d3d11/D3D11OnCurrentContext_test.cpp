// A device adopted on a GL context the caller made, drawing into the caller's framebuffer.

#include "d3d11/GL.h"
#include "d3d11/testing/D3D11TestSupport.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <vector>

using d3d11test::Com;

namespace {

// A GL 3.3 core context of the test's own, current on this thread, with a 4x4 framebuffer.
class CallerContext : public testing::Test {
protected:
    void SetUp() override
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        ASSERT_NE(getPlatformDisplay, nullptr);
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        ASSERT_NE(display, EGL_NO_DISPLAY);
        ASSERT_TRUE(eglInitialize(display, nullptr, nullptr));
        ASSERT_TRUE(eglBindAPI(EGL_OPENGL_API));
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        ASSERT_NE(context, EGL_NO_CONTEXT);
        ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context));
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }

    void TearDown() override
    {
        if (context != EGL_NO_CONTEXT) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteTextures(1, &texture);
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
    }

    // GL rows, bottom row first.
    std::vector<std::uint8_t> glRows()
    {
        std::vector<std::uint8_t> pixels(4 * 4 * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint texture = 0;
    GLuint framebuffer = 0;
};

constexpr char kVertexShader[] = R"(#pragma d3d11 input a_position POSITION 0
in vec2 a_position;
void main() { gl_Position = vec4(a_position, 0.0, 1.0); }
)";
constexpr char kPixelShader[] = "out vec4 c;\nvoid main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n";

TEST_F(CallerContext, DrawingIntoTheCallersFramebufferKeepsThePictureUpright)
{
    Com<ID3D11Device> device;
    Com<ID3D11DeviceContext> immediate;
    ASSERT_EQ(D3D11CreateDeviceOnCurrentGLContext(&device, &immediate), S_OK);
    Com<ID3D11RenderTargetView> view;
    ASSERT_EQ(D3D11CreateRenderTargetViewOnGLFramebuffer(device.get(), framebuffer, 4, 4, &view), S_OK);

    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> ps;
    ASSERT_EQ(device->CreateVertexShader(kVertexShader, sizeof kVertexShader, nullptr, &vs), S_OK);
    ASSERT_EQ(device->CreatePixelShader(kPixelShader, sizeof kPixelShader, nullptr, &ps), S_OK);
    const D3D11_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    Com<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(&element, 1, kVertexShader, sizeof kVertexShader, &layout), S_OK);
    // The top half of clip space, and in the viewport the left half of the target.
    const float topHalf[12] = {-1, 1, 1, 1, -1, 0, 1, 1, 1, 0, -1, 0};
    Com<ID3D11Buffer> vb = d3d11test::createBuffer(device.get(), D3D11_BIND_VERTEX_BUFFER, sizeof topHalf, topHalf);
    const D3D11_RASTERIZER_DESC noCull{D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    Com<ID3D11RasterizerState> rasterizer;
    ASSERT_EQ(device->CreateRasterizerState(&noCull, &rasterizer), S_OK);

    const float clear[4] = {0, 0, 1, 1};
    immediate->ClearRenderTargetView(view.get(), clear);
    ID3D11RenderTargetView* views[] = {view.get()};
    immediate->OMSetRenderTargets(1, views, nullptr);
    const D3D11_VIEWPORT viewport{0, 0, 2, 4, 0, 1};
    immediate->RSSetViewports(1, &viewport);
    immediate->RSSetState(rasterizer.get());
    immediate->IASetInputLayout(layout.get());
    const UINT stride = 8;
    const UINT offset = 0;
    ID3D11Buffer* vbs[] = {vb.get()};
    immediate->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
    immediate->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    immediate->VSSetShader(vs.get(), nullptr, 0);
    immediate->PSSetShader(ps.get(), nullptr, 0);
    immediate->Draw(6, 0);

    // In a bottom-left framebuffer the top of the picture is the last GL rows.
    const auto rows = glRows();
    for (int glRow = 0; glRow < 4; ++glRow) {
        for (int x = 0; x < 4; ++x) {
            const std::uint8_t* p = &rows[(glRow * 4 + x) * 4];
            const bool red = glRow >= 2 && x < 2;
            EXPECT_EQ(p[0], red ? 255 : 0) << x << ',' << glRow;
            EXPECT_EQ(p[2], red ? 0 : 255) << x << ',' << glRow;
        }
    }
    // The caller's framebuffer stays the caller's: releasing the view leaves it intact.
    view.reset();
    EXPECT_TRUE(glIsFramebuffer(framebuffer));
}

TEST_F(CallerContext, TexturesOfTheAdoptedDeviceAreGLTexturesOfThatContext)
{
    Com<ID3D11Device> device;
    ASSERT_EQ(D3D11CreateDeviceOnCurrentGLContext(&device, nullptr), S_OK);
    d3d11test::RenderTarget target = d3d11test::createRenderTarget(device.get(), 2, 2);
    ASSERT_TRUE(target.texture);
    const UINT name = D3D11GetGLTextureName(target.texture.get());
    EXPECT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    target = {};
    EXPECT_FALSE(glIsTexture(name));
}

D3D11_TEXTURE2D_DESC adoptedDesc(UINT bind, UINT mipLevels = 1)
{
    return D3D11_TEXTURE2D_DESC{4, 4, mipLevels, 1, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 0}, D3D11_USAGE_DEFAULT, bind, 0, 0};
}

TEST_F(CallerContext, AnAdoptedTextureIsAY_DownTargetAndStaysItsOwners)
{
    Com<ID3D11Device> device;
    Com<ID3D11DeviceContext> immediate;
    ASSERT_EQ(D3D11CreateDeviceOnCurrentGLContext(&device, &immediate), S_OK);
    const D3D11_TEXTURE2D_DESC desc = adoptedDesc(D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
    Com<ID3D11Texture2D> adopted;
    ASSERT_EQ(D3D11CreateTexture2DOnGLTexture(device.get(), texture, &desc, &adopted), S_OK);
    EXPECT_EQ(D3D11GetGLTextureName(adopted.get()), texture);
    Com<ID3D11RenderTargetView> view;
    ASSERT_EQ(device->CreateRenderTargetView(adopted.get(), nullptr, &view), S_OK);

    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> ps;
    ASSERT_EQ(device->CreateVertexShader(kVertexShader, sizeof kVertexShader, nullptr, &vs), S_OK);
    ASSERT_EQ(device->CreatePixelShader(kPixelShader, sizeof kPixelShader, nullptr, &ps), S_OK);
    const D3D11_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    Com<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(&element, 1, kVertexShader, sizeof kVertexShader, &layout), S_OK);
    const float topHalf[12] = {-1, 1, 1, 1, -1, 0, 1, 1, 1, 0, -1, 0};
    Com<ID3D11Buffer> vb = d3d11test::createBuffer(device.get(), D3D11_BIND_VERTEX_BUFFER, sizeof topHalf, topHalf);
    const D3D11_RASTERIZER_DESC noCull{D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    Com<ID3D11RasterizerState> rasterizer;
    ASSERT_EQ(device->CreateRasterizerState(&noCull, &rasterizer), S_OK);

    const float clear[4] = {0, 0, 1, 1};
    immediate->ClearRenderTargetView(view.get(), clear);
    ID3D11RenderTargetView* views[] = {view.get()};
    immediate->OMSetRenderTargets(1, views, nullptr);
    const D3D11_VIEWPORT viewport{0, 0, 4, 4, 0, 1};
    immediate->RSSetViewports(1, &viewport);
    immediate->RSSetState(rasterizer.get());
    immediate->IASetInputLayout(layout.get());
    const UINT stride = 8;
    const UINT offset = 0;
    ID3D11Buffer* vbs[] = {vb.get()};
    immediate->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
    immediate->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    immediate->VSSetShader(vs.get(), nullptr, 0);
    immediate->PSSetShader(ps.get(), nullptr, 0);
    immediate->Draw(6, 0);

    // Like the layer's own textures, the top of the picture is the texture's first rows.
    const auto rows = glRows();
    for (int glRow = 0; glRow < 4; ++glRow) {
        const std::uint8_t* p = &rows[glRow * 4 * 4];
        EXPECT_EQ(p[0], glRow < 2 ? 255 : 0) << glRow;
        EXPECT_EQ(p[2], glRow < 2 ? 0 : 255) << glRow;
    }
    immediate->ClearState();
    view.reset();
    adopted.reset();
    EXPECT_TRUE(glIsTexture(texture));
}

// A clear of the caller's texture waits for the device's next use of it; a caller about to
// read the texture itself asks for the clears still waiting, and one whose views go away
// first gets the clear all the same.
TEST_F(CallerContext, TheCallerSeesAClearOfItsTextureWhenItAsks)
{
    Com<ID3D11Device> device;
    Com<ID3D11DeviceContext> immediate;
    ASSERT_EQ(D3D11CreateDeviceOnCurrentGLContext(&device, &immediate), S_OK);
    const D3D11_TEXTURE2D_DESC desc = adoptedDesc(D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
    struct Case
    {
        const char* name;
        bool releaseFirst;
        float colour[4];
        std::uint8_t expected[4];
    };
    for (const Case& c : {Case{"asked", false, {0, 0, 1, 1}, {0, 0, 255, 255}},
                          Case{"views released", true, {0, 1, 0, 1}, {0, 255, 0, 255}}}) {
        SCOPED_TRACE(c.name);
        Com<ID3D11Texture2D> adopted;
        ASSERT_EQ(D3D11CreateTexture2DOnGLTexture(device.get(), texture, &desc, &adopted), S_OK);
        Com<ID3D11RenderTargetView> view;
        ASSERT_EQ(device->CreateRenderTargetView(adopted.get(), nullptr, &view), S_OK);
        immediate->ClearRenderTargetView(view.get(), c.colour);
        if (c.releaseFirst) {
            view.reset();
            adopted.reset();
        } else {
            D3D11ApplyPendingClears(immediate.get());
        }
        const auto rows = glRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i], c.expected[i % 4]) << "byte " << i;
    }
}

TEST_F(CallerContext, AnAdoptedOneLevelTextureSamplesWithAMipFilter)
{
    Com<ID3D11Device> device;
    Com<ID3D11DeviceContext> immediate;
    ASSERT_EQ(D3D11CreateDeviceOnCurrentGLContext(&device, &immediate), S_OK);
    // A one-level green texture made the way a scene graph makes one: no level limit set.
    GLuint green = 0;
    glGenTextures(1, &green);
    glBindTexture(GL_TEXTURE_2D, green);
    std::vector<std::uint8_t> texels(4 * 4 * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        texels[i + 1] = 255;
        texels[i + 3] = 255;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const D3D11_TEXTURE2D_DESC desc = adoptedDesc(D3D11_BIND_SHADER_RESOURCE);
    Com<ID3D11Texture2D> adopted;
    ASSERT_EQ(D3D11CreateTexture2DOnGLTexture(device.get(), green, &desc, &adopted), S_OK);
    Com<ID3D11ShaderResourceView> resource;
    ASSERT_EQ(device->CreateShaderResourceView(adopted.get(), nullptr, &resource), S_OK);
    Com<ID3D11RenderTargetView> view;
    ASSERT_EQ(D3D11CreateRenderTargetViewOnGLFramebuffer(device.get(), framebuffer, 4, 4, &view), S_OK);

    static constexpr char vsText[] = R"(#pragma d3d11 input a_position POSITION 0
in vec2 a_position;
void main() { gl_Position = vec4(a_position, 0.0, 1.0); }
)";
    static constexpr char psText[] = R"(#pragma d3d11 texture u_texture t0 s0
uniform sampler2D u_texture;
out vec4 c;
void main() { c = texture(u_texture, vec2(0.5, 0.5)); }
)";
    Com<ID3D11VertexShader> vs;
    Com<ID3D11PixelShader> ps;
    ASSERT_EQ(device->CreateVertexShader(vsText, sizeof vsText, nullptr, &vs), S_OK);
    ASSERT_EQ(device->CreatePixelShader(psText, sizeof psText, nullptr, &ps), S_OK);
    const D3D11_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    Com<ID3D11InputLayout> layout;
    ASSERT_EQ(device->CreateInputLayout(&element, 1, vsText, sizeof vsText, &layout), S_OK);
    const float whole[12] = {-1, 1, 1, 1, -1, -1, 1, 1, 1, -1, -1, -1};
    Com<ID3D11Buffer> vb = d3d11test::createBuffer(device.get(), D3D11_BIND_VERTEX_BUFFER, sizeof whole, whole);
    const D3D11_RASTERIZER_DESC noCull{D3D11_FILL_SOLID, D3D11_CULL_NONE, TRUE, 0, 0, 0, TRUE, FALSE, FALSE, FALSE};
    Com<ID3D11RasterizerState> rasterizer;
    ASSERT_EQ(device->CreateRasterizerState(&noCull, &rasterizer), S_OK);
    D3D11_SAMPLER_DESC samplerDesc{};
    samplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    samplerDesc.AddressU = samplerDesc.AddressV = samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    samplerDesc.ComparisonFunc = D3D11_COMPARISON_NEVER;
    samplerDesc.MaxLOD = 3.402823466e+38f;
    Com<ID3D11SamplerState> sampler;
    ASSERT_EQ(device->CreateSamplerState(&samplerDesc, &sampler), S_OK);

    ID3D11RenderTargetView* views[] = {view.get()};
    immediate->OMSetRenderTargets(1, views, nullptr);
    const D3D11_VIEWPORT viewport{0, 0, 4, 4, 0, 1};
    immediate->RSSetViewports(1, &viewport);
    immediate->RSSetState(rasterizer.get());
    immediate->IASetInputLayout(layout.get());
    const UINT stride = 8;
    const UINT offset = 0;
    ID3D11Buffer* vbs[] = {vb.get()};
    immediate->IASetVertexBuffers(0, 1, vbs, &stride, &offset);
    immediate->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    immediate->VSSetShader(vs.get(), nullptr, 0);
    immediate->PSSetShader(ps.get(), nullptr, 0);
    ID3D11ShaderResourceView* resources[] = {resource.get()};
    immediate->PSSetShaderResources(0, 1, resources);
    ID3D11SamplerState* samplers[] = {sampler.get()};
    immediate->PSSetSamplers(0, 1, samplers);
    immediate->Draw(6, 0);

    const auto rows = glRows();
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 255);
    EXPECT_EQ(rows[3], 255);
    immediate->ClearState();
    resource.reset();
    adopted.reset();
    glDeleteTextures(1, &green);
}

TEST_F(CallerContext, AdoptionRefusesWhatItCannotServe)
{
    Com<ID3D11Device> device;
    ASSERT_EQ(D3D11CreateDeviceOnCurrentGLContext(&device, nullptr), S_OK);
    const UINT rt = D3D11_BIND_RENDER_TARGET;
    D3D11_TEXTURE2D_DESC staging = adoptedDesc(0);
    staging.Usage = D3D11_USAGE_STAGING;
    staging.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    D3D11_TEXTURE2D_DESC depth = adoptedDesc(rt);
    depth.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    D3D11_TEXTURE2D_DESC depthBound = adoptedDesc(D3D11_BIND_DEPTH_STENCIL);
    D3D11_TEXTURE2D_DESC noBinding = adoptedDesc(0);
    struct Case {
        const char* what;
        UINT name;
        D3D11_TEXTURE2D_DESC desc;
    };
    const Case cases[] = {
        {"no name", 0, adoptedDesc(rt)},
        {"a name that is no texture", texture + 1000, adoptedDesc(rt)},
        {"more levels than the size has", texture, adoptedDesc(rt, 4)},
        {"staging usage", texture, staging},
        {"a depth format", texture, depth},
        {"depth-stencil binding", texture, depthBound},
        {"no binding", texture, noBinding},
    };
    for (const Case& c : cases) {
        Com<ID3D11Texture2D> adopted;
        EXPECT_EQ(D3D11CreateTexture2DOnGLTexture(device.get(), c.name, &c.desc, &adopted), E_INVALIDARG) << c.what;
        EXPECT_FALSE(adopted) << c.what;
    }
    Com<ID3D11Texture2D> adopted;
    const D3D11_TEXTURE2D_DESC fullChain = adoptedDesc(rt, 0);
    ASSERT_EQ(D3D11CreateTexture2DOnGLTexture(device.get(), texture, &fullChain, &adopted), S_OK);
    D3D11_TEXTURE2D_DESC described{};
    adopted->GetDesc(&described);
    EXPECT_EQ(described.MipLevels, 3u);
}

TEST_F(CallerContext, TheLiveObjectCountFollowsCreationAndRelease)
{
    Com<ID3D11Device> device;
    ASSERT_EQ(D3D11CreateDeviceOnCurrentGLContext(&device, nullptr), S_OK);
    const UINT before = D3D11GetLiveObjectCount();
    {
        d3d11test::RenderTarget target = d3d11test::createRenderTarget(device.get(), 2, 2);
        ASSERT_TRUE(target.texture && target.view && target.resource);
        EXPECT_EQ(D3D11GetLiveObjectCount(), before + 3);
        const D3D11_TEXTURE2D_DESC desc = adoptedDesc(D3D11_BIND_RENDER_TARGET);
        Com<ID3D11Texture2D> adopted;
        ASSERT_EQ(D3D11CreateTexture2DOnGLTexture(device.get(), texture, &desc, &adopted), S_OK);
        EXPECT_EQ(D3D11GetLiveObjectCount(), before + 4);
    }
    EXPECT_EQ(D3D11GetLiveObjectCount(), before);
}

}  // namespace

// Our Direct3D 11 layer on a QRhi's GL context: one device per QRhi, gone with it; GPU
// objects released on the drawing thread; the GL state handed back to the QRhi.

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <gtest/gtest.h>

#include <thread>

#include "d3d11/testing/D3D11TestSupport.h"
#include "display/RhiTestSupport.h"
#include "framework/rendering/RhiD3D11.h"

using namespace Vexalo::Orvena::Framework::Rendering;
using namespace scenerender_test;

namespace {

class RhiD3D11 : public RhiTest
{
protected:
    // A buffer with one reference, for the test to hand over.
    ID3D11Buffer* vertexBuffer()
    {
        const D3D11_BUFFER_DESC desc{16, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        ID3D11Buffer* buffer = nullptr;
        device()->CreateBuffer(&desc, nullptr, &buffer);
        return buffer;
    }
};

TEST_F(RhiD3D11, EachQRhiHasOneDeviceThatGoesWithIt)
{
    EXPECT_EQ(rhiD3D11NativeHandles(nullptr), nullptr);
    const RhiD3D11NativeHandles* handles = rhiD3D11NativeHandles(rhi);
    ASSERT_NE(handles, nullptr);
    EXPECT_NE(handles->dev, nullptr);
    EXPECT_NE(handles->context, nullptr);
    EXPECT_EQ(rhiD3D11NativeHandles(rhi), handles);
    const int devices = rhiD3D11DeviceCount();
    delete rhi;
    rhi = nullptr;
    EXPECT_EQ(rhiD3D11DeviceCount(), devices - 1);
}

TEST_F(RhiD3D11, ATextureOfTheQRhiIsATextureOfItsDevice)
{
    QRhiTexture* texture = rhi->newTexture(QRhiTexture::RGBA8, QSize(4, 2), 1, QRhiTexture::RenderTarget);
    ASSERT_TRUE(texture->create());
    ID3D11Texture2D* native = rhiD3D11Texture(rhi, texture);
    ASSERT_NE(native, nullptr);
    D3D11_TEXTURE2D_DESC desc{};
    native->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(desc.MipLevels, 1u);
    EXPECT_NE(desc.BindFlags & D3D11_BIND_RENDER_TARGET, 0u);
    native->Release();

    QRhiTexture* other = rhi->newTexture(QRhiTexture::BGRA8, QSize(4, 2));
    ASSERT_TRUE(other->create());
    EXPECT_EQ(rhiD3D11Texture(rhi, other), nullptr);
    delete other;
    delete texture;
}

TEST_F(RhiD3D11, ObjectsReleasedOnAnotherThreadWaitForTheNextNativeScope)
{
    ID3D11Buffer* handedOver = vertexBuffer();
    ASSERT_NE(handedOver, nullptr);
    const UINT live = D3D11GetLiveObjectCount();
    std::thread gui([this, handedOver] { runOnDrawingThread(rhi, [handedOver] { handedOver->Release(); }); });
    gui.join();
    EXPECT_EQ(D3D11GetLiveObjectCount(), live);
    {
        RhiNativeScope scope(rhi, nullptr);
        EXPECT_EQ(D3D11GetLiveObjectCount(), live - 1);
    }
}

TEST_F(RhiD3D11, ObjectsLeftWaitingGoWithTheQRhi)
{
    ID3D11Buffer* handedOver = vertexBuffer();
    ASSERT_NE(handedOver, nullptr);
    const UINT live = D3D11GetLiveObjectCount();
    std::thread gui([this, handedOver] { runOnDrawingThread(rhi, [handedOver] { handedOver->Release(); }); });
    gui.join();
    delete rhi;
    rhi = nullptr;
    EXPECT_EQ(D3D11GetLiveObjectCount(), live - 1);
}

TEST_F(RhiD3D11, ANativeScopeHandsTheGlStateBack)
{
    {
        RhiNativeScope scope(rhi, nullptr);
        D3D11_SAMPLER_DESC desc{};
        desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
        desc.AddressU = desc.AddressV = desc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
        desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
        d3d11test::Com<ID3D11SamplerState> sampler;
        ASSERT_EQ(device()->CreateSamplerState(&desc, &sampler), S_OK);
        // Whatever the layer leaves, as a draw would.
        QOpenGLExtraFunctions* f = QOpenGLContext::currentContext()->extraFunctions();
        GLuint name = 0;
        f->glGenSamplers(1, &name);
        f->glBindSampler(0, name);
        f->glBindSampler(3, name);
        f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        f->glDeleteSamplers(1, &name);
        f->glGenSamplers(1, &name);
        f->glBindSampler(0, name);
    }
    QOpenGLExtraFunctions* f = QOpenGLContext::currentContext()->extraFunctions();
    GLint bound = -1;
    f->glActiveTexture(GL_TEXTURE0);
    f->glGetIntegerv(GL_SAMPLER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    GLint alignment = 0;
    f->glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
}

} // namespace

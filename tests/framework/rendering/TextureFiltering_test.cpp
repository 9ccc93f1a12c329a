// Which sampling a model's textures get: anisotropic on a GPU, trilinear on a software
// renderer, either when the setting names it.

#include <gtest/gtest.h>

#include "framework/rendering/TextureFiltering.h"

using namespace Vexalo::Orvena::Framework::Rendering;

namespace {

TEST(TextureFiltering, SoftwareRenderersAreKnownByTheirGlRendererText)
{
    struct Case
    {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Mesa llvmpipe (LLVM 15.0.6, 256 bits) 4.5 (Core Profile) Mesa 22.3.6", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"Microsoft Basic Render Driver", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce GTX 1660/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSoftwareRenderer(QByteArray(c.renderer)), c.software) << c.renderer;
}

TEST(TextureFiltering, TheSettingDecidesAndAutomaticFollowsTheRenderer)
{
    struct Case
    {
        TextureFiltering filtering;
        bool software;
        float anisotropy;
    };
    const Case cases[] = {
        {TextureFiltering::Automatic, false, kModelTextureAnisotropy},
        {TextureFiltering::Automatic, true, 0.0f},
        {TextureFiltering::Anisotropic, true, kModelTextureAnisotropy},
        {TextureFiltering::Anisotropic, false, kModelTextureAnisotropy},
        {TextureFiltering::Trilinear, false, 0.0f},
        {TextureFiltering::Trilinear, true, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textureAnisotropy(c.filtering, c.software), c.anisotropy)
            << int(c.filtering) << " software " << c.software;

    EXPECT_EQ(textureFilteringNamed(QStringLiteral("anisotropic")), TextureFiltering::Anisotropic);
    EXPECT_EQ(textureFilteringNamed(QStringLiteral("Trilinear")), TextureFiltering::Trilinear);
    for (const char* other : {"auto", "", "bilinear", "anisotropic16"})
        EXPECT_EQ(textureFilteringNamed(QString::fromLatin1(other)), TextureFiltering::Automatic) << other;
}

} // namespace

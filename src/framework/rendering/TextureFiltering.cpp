#include "framework/rendering/TextureFiltering.h"

#include <array>

namespace Vexalo::Orvena::Framework::Rendering {

bool isSoftwareRenderer(const QByteArray& rendererName)
{
    // Mesa's rasterisers, the ones that stand in for a missing GPU driver, and translation
    // layers over a processor renderer.
    static constexpr std::array<const char*, 7> kSoftware = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "microsoft basic render", "gdi generic",
    };
    const QByteArray name = rendererName.toLower();
    for (const char* software : kSoftware) {
        if (name.contains(software))
            return true;
    }
    return false;
}

float textureAnisotropy(TextureFiltering filtering, bool softwareRenderer)
{
    switch (filtering) {
    case TextureFiltering::Anisotropic:
        return kModelTextureAnisotropy;
    case TextureFiltering::Trilinear:
        return 0.0f;
    case TextureFiltering::Automatic:
        break;
    }
    return softwareRenderer ? 0.0f : kModelTextureAnisotropy;
}

TextureFiltering textureFilteringNamed(const QString& name)
{
    if (name.compare(QLatin1String("anisotropic"), Qt::CaseInsensitive) == 0)
        return TextureFiltering::Anisotropic;
    if (name.compare(QLatin1String("trilinear"), Qt::CaseInsensitive) == 0)
        return TextureFiltering::Trilinear;
    return TextureFiltering::Automatic;
}

} // namespace Vexalo::Orvena::Framework::Rendering

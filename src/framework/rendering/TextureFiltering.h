#pragma once
// How model textures are sampled. Anisotropic filtering keeps a model drawn small or slanted
// sharp and costs little on a GPU; on a software renderer it is the largest cost of a frame
// (about twice a frame sampled once per pixel), so there the textures' mipmaps are sampled
// trilinearly unless the user asks for anisotropic filtering.

#include <QByteArray>
#include <QString>

namespace Vexalo::Orvena::Framework::Rendering {

enum class TextureFiltering { Automatic, Anisotropic, Trilinear };

// The anisotropy anisotropic filtering uses.
inline constexpr float kModelTextureAnisotropy = 16.0f;

// Whether a GL renderer (its GL_RENDERER text, or the vendor, renderer and version together)
// draws on the processor.
bool isSoftwareRenderer(const QByteArray& rendererName);
// The anisotropy a model renderer samples with; 0 samples trilinearly.
float textureAnisotropy(TextureFiltering filtering, bool softwareRenderer);
// "anisotropic" and "trilinear" (in any letter case) name theirs; anything else is Automatic.
TextureFiltering textureFilteringNamed(const QString& name);

} // namespace Vexalo::Orvena::Framework::Rendering

#pragma once
// Draws one picture of a list as a textured rectangle with an mvp matrix, a multiply colour
// and a screen colour, straight into the Direct3D 11 render target bound on the QRhi's
// immediate context, with shaders of its own. The QRhi only makes and uploads the textures.
// The frames of an animation are uploaded once, up front, as far as a memory budget holds
// them, so that showing another frame only binds another view; frames beyond the budget take
// turns in one more texture, uploaded when they are shown.

#include <QImage>
#include <QList>
#include <QMatrix4x4>
#include <QSize>
#include <QVector4D>

#include <memory>

class QRhi;
class QRhiSwapChain;

namespace Vexalo::Orvena::Framework::Rendering {

class NativeImageRenderer
{
public:
    NativeImageRenderer();
    ~NativeImageRenderer();
    NativeImageRenderer(const NativeImageRenderer&) = delete;
    NativeImageRenderer& operator=(const NativeImageRenderer&) = delete;

    // Accepted once (again after releaseRhi); the swap chain may be null.
    bool setRhi(QRhi* rhi, QRhiSwapChain* swapChain);
    // The pictures to draw from, converted for upload here; an empty list changes nothing.
    // Uploads happen at draw.
    bool setImages(const QList<QImage>& images);
    // GPU bytes (mipmaps included) the frames may keep resident; the image loader's budget
    // for the decoded frames of one picture unless set. Taken at the next upload.
    void setTextureBudget(qint64 bytes);
    // Drops every GPU object; the QRhi and the pictures stay, so the next draw makes them again.
    void releaseResources();
    // Drops every GPU object and forgets the QRhi, whose successor may then be set.
    void releaseRhi();
    bool isReady() const;
    // Colours are red, green, blue, alpha from 0 to 1; the index chooses the picture.
    bool draw(const QMatrix4x4& mvp, const QSize& viewportSize, const QVector4D& multiplyColor,
              const QVector4D& screenColor, int textureIndex);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Framework::Rendering

#include "framework/rendering/SceneTextureShare.h"

#include <QSGNode>
#include <QSGTextureProvider>

#include <algorithm>

#include "framework/rendering/WindowRhi.h"

namespace Vexalo::Orvena::Framework::Rendering {

void SceneTextureShare::setShown(QSGTexture* texture)
{
    m_shown = texture;
}

void SceneTextureShare::setFrame(QQuickWindow* window, QRhi* rhi, RecordedFrame frame)
{
    m_window = window;
    m_rhi = rhi;
    m_frame = std::move(frame);
}

void SceneTextureShare::drawFrame()
{
    if (!m_frame.isEmpty())
        m_frame.draw(m_rhi, commandBufferOf(m_window));
}

void SceneTextureShare::addViewNode(QSGNode* node)
{
    m_viewNodes.push_back(node);
}

void SceneTextureShare::removeViewNode(QSGNode* node)
{
    std::erase(m_viewNodes, node);
}

void SceneTextureShare::markViewsChanged()
{
    for (QSGNode* node : m_viewNodes)
        node->markDirty(QSGNode::DirtyGeometry);
    for (QSGTextureProvider* provider : m_providers)
        emit provider->textureChanged();
}

void SceneTextureShare::addProvider(QSGTextureProvider* provider)
{
    m_providers.push_back(provider);
}

void SceneTextureShare::removeProvider(QSGTextureProvider* provider)
{
    std::erase(m_providers, provider);
}

qint64 SceneTextureShare::comparisonKey() const
{
    return m_shown ? m_shown->comparisonKey() : qint64(quintptr(this));
}

QRhiTexture* SceneTextureShare::rhiTexture() const
{
    return m_shown ? m_shown->rhiTexture() : nullptr;
}

QSize SceneTextureShare::textureSize() const
{
    return m_shown ? m_shown->textureSize() : QSize();
}

bool SceneTextureShare::updateTexture()
{
    drawFrame();
    QRhiTexture* now = rhiTexture();
    return std::exchange(m_lastUpdated, now) != now;
}

} // namespace Vexalo::Orvena::Framework::Rendering

#include "framework/rendering/RendererNode.h"

namespace Vexalo::Orvena::Framework::Rendering {

RendererNode::RendererNode(QObject* parent) : TransformNode(parent) {}

RendererNode::~RendererNode() = default;

void RendererNode::setRhi(QRhi*, QRhiSwapChain*) {}

void RendererNode::releaseRhi() {}

} // namespace Vexalo::Orvena::Framework::Rendering

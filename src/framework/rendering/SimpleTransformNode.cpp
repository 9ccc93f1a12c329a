#include "framework/rendering/SimpleTransformNode.h"

namespace Vexalo::Orvena::Framework::Rendering {

SimpleTransformNode::SimpleTransformNode(QObject* parent) : TransformNode(parent) {}

SimpleTransformNode::~SimpleTransformNode() = default;

} // namespace Vexalo::Orvena::Framework::Rendering

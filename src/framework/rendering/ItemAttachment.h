#pragma once
// Attaching an item to a model of its scene moves the item's container (the node above the
// item's renderer) under that model's renderer; detaching puts it back under the scene
// renderer. The renderer itself stays where it is in the scene's draw order.

#include <QtGlobal>

namespace Vexalo::Orvena::Framework::Rendering {

class RendererNode;

// Nothing unless the node is a child of a scene renderer and hangs under an item container
// (an object without item behaviour hangs straight under the scene and is left there). A
// model id without renderer makes the container a root.
void attachItem(RendererNode* node, quint64 modelId);
void detachItem(RendererNode* node);

} // namespace Vexalo::Orvena::Framework::Rendering

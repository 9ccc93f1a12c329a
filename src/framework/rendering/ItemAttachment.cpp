#include "framework/rendering/ItemAttachment.h"

#include "framework/rendering/ItemContainer.h"
#include "framework/rendering/SceneRenderer.h"

namespace Vexalo::Orvena::Framework::Rendering {

namespace {

ItemContainer* containerOf(RendererNode* node)
{
    return node ? qobject_cast<ItemContainer*>(node->parentNode()) : nullptr;
}

} // namespace

void attachItem(RendererNode* node, quint64 modelId)
{
    auto* scene = node ? qobject_cast<SceneRenderer*>(node->parent()) : nullptr;
    ItemContainer* container = containerOf(node);
    if (!scene || !container)
        return;
    RendererNode* target = scene->rendererForObject(modelId);
    // Hanging the container below itself would loop the tree.
    for (const TransformNode* up = target; up; up = up->parentNode()) {
        if (up == container)
            return;
    }
    container->setParentNode(target);
}

void detachItem(RendererNode* node)
{
    auto* scene = node ? qobject_cast<SceneRenderer*>(node->parent()) : nullptr;
    ItemContainer* container = containerOf(node);
    if (!scene || !container)
        return;
    container->setParentNode(scene);
}

} // namespace Vexalo::Orvena::Framework::Rendering

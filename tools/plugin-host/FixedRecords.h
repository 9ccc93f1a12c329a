#pragma once
#include <QList>

#include "plugin/api/Records.h"

// The records the host answers with, the same on every run, so the conformance suite can
// compare whole messages. They hold the cases a writer can get wrong: a collaborator's model
// without paths, an item without an icon, a parameter that became NaN, an animated item's
// frame rate, a part without children and drawables at two depths.
namespace fixed {

using namespace Vexalo::Orvena::PluginApi;

QList<VizaParameterInfo> vizaParameters();
QHash<QString, float> vizaValues();
QList<MorvexParameterInfo> morvexParameters();
QHash<QString, float> morvexValues();
QList<SceneInfo> scenes();
QList<ModelInfo> models();
QList<ItemInfo> items();
QList<RegisteredModelInfo> registeredModels();
QList<RegisteredModelIcon> registeredModelIcons();
PartsTreeNode partsTree();
QList<PartInfo> parts();
QList<DrawableInfo> drawables();
QList<MotionInfo> motions();
QList<ExpressionInfo> expressions();
QList<RegisteredItemInfo> registeredItems();
QList<EffectInfo> effects();
QList<EffectParameterInfo> effectParameters();
QList<EffectGroupInfo> effectGroups();
FrameData frame();

} // namespace fixed

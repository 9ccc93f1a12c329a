#pragma once
#include <QtGlobal>

#include "framework/scene/SceneIds.h"

namespace Vexalo::Orvena::Viza {

// The ids of scenes and their objects as the live core numbers them (framework/scene/SceneIds.h
// has the ranges and text forms, which the script objects below the core share); -1 names none.
using SceneId = qint64;
using ModelId = qint64;
using ImageId = qint64;
// An object's id together with its kind (model or image); two compare equal when their numbers
// do. Item signals name items by it.
using SceneObjectId = Framework::SceneObjectId;
using ItemId = SceneObjectId;

using Framework::firstImageId;
using Framework::firstModelId;
using Framework::idRangeEnd;
using Framework::imageIdText;
using Framework::imageObjectId;
using Framework::invalidObjectId;
using Framework::isImageId;
using Framework::isModelId;
using Framework::isSceneId;
using Framework::isValidObjectId;
using Framework::modelIdText;
using Framework::modelObjectId;
using Framework::parseImageId;
using Framework::parseModelId;
using Framework::parseSceneObjectId;
using Framework::sceneIdText;
using Framework::sceneObjectIdText;

} // namespace Vexalo::Orvena::Viza

#pragma once
#include <QtGlobal>

#include "framework/scene/SceneObject.h"

namespace Vexalo::Orvena::Viza {

// Scenes take ids 0..9999, models 10000..19999, images 20000..29999; -1 names none.
using SceneId = qint64;
using ModelId = qint64;
using ItemId = qint64;
// An object's id together with its kind (model or image).
using SceneObjectId = Framework::SceneObjectId;

} // namespace Vexalo::Orvena::Viza

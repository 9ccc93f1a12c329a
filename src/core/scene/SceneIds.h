#pragma once
#include <QtGlobal>

namespace Vexalo::Orvena::Viza {

// Scenes take ids 0..9999, models 10000..19999, images 20000..29999; -1 names none.
using SceneId = qint64;
using ModelId = qint64;
using ItemId = qint64;

} // namespace Vexalo::Orvena::Viza

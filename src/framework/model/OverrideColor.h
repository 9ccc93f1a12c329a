#pragma once
#include <optional>

#include <QColor>

#include "sdk/framework/Model/MorvexModel.h"

namespace Vexalo::Orvena::Framework {

// The four channels a colour override of a drawable, a part or an offscreen stores, each held to
// 0 to 1. None for a colour with a channel that is no finite number (a colour made from NaN or
// an infinity keeps it in its extended channels): the override it was meant for stays as it was.
std::optional<Vexalo::Morvex::Framework::MorvexModel::MorvexTextureColor> overrideColorOf(const QColor& color);

} // namespace Vexalo::Orvena::Framework

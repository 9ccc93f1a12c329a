#pragma once
#include <QString>

namespace Vexalo::Orvena::Framework {

class Drawable;

// The text of the model's user-data file's first entry attached to the drawable; empty when the
// model has no such file or no entry names the drawable.
QString drawableUserData(const Drawable& drawable);

} // namespace Vexalo::Orvena::Framework

#pragma once
#include <optional>

#include <QByteArrayView>
#include <QMatrix4x4>

namespace Vexalo::Orvena::Mocopi {

// The local transform of a "tran" field: rotation quaternion x, y, z, w, then translation
// x, y, z, as translation × rotation. Nothing when the content holds fewer than the seven
// floats or any of them is not finite (such a matrix would poison every matrix derived from
// it). Bytes after the 28th are ignored.
std::optional<QMatrix4x4> parseTransform(QByteArrayView content);

} // namespace Vexalo::Orvena::Mocopi

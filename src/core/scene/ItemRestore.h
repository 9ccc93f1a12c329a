#pragma once
#include <expected>

#include <QString>
#include <QList>

namespace Vexalo::Orvena::Viza {

class Item;
class Model;
class Scene;
struct ItemGroupSetting;

// Brings back one item of a stored scene layout into `scene`: loads it with its matrix and
// order, points its interlayer and wrap targets at the stored models, applies the record's
// settings and pins it to the stored drawable of its holder. `modelsByRecord` holds, for each of
// the layout's model records in record order, the model restored from it (null where it did not
// load); the record's model indices are positions in it. Positions, not files, name the models,
// so with two copies of one model an item goes back to the copy it was pinned to.
//
// The record comes from a file the user can edit, so every index is checked: a model index
// outside the list or naming a model the scene lacks, an unknown drawable, a triangle the
// drawable does not have, or weights that are not numbers leave the item in the scene but not
// attached, with a warning. Only a failed load is an error (its text); nothing is logged for it.
std::expected<Item*, QString> restoreStoredItem(Scene& scene, const ItemGroupSetting& record,
                                                const QList<Model*>& modelsByRecord);

} // namespace Vexalo::Orvena::Viza

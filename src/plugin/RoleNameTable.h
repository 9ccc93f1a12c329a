#pragma once
#include <QByteArray>
#include <QHash>
#include <QMetaEnum>

namespace Vexalo::Orvena::Viza {

// The role names of a list model whose scoped Role enumeration starts at 256 and ends with
// None: every value below None, named by its key, so the QML names are the keys.
template <class List>
QHash<int, QByteArray> roleNameTable()
{
    const QMetaEnum roles = QMetaEnum::fromType<typename List::Role>();
    QHash<int, QByteArray> names;
    for (int role = 256; role < static_cast<int>(List::Role::None); ++role)
        names.insert(role, QByteArray(roles.valueToKey(role)));
    return names;
}

} // namespace Vexalo::Orvena::Viza

#include "tracking/HandsParameters.h"

#include <stdexcept>

#include <QMetaEnum>

namespace Vexalo::Orvena::Framework {

int HandsParameters::checked(int type)
{
    if (type < 0 || type >= Count)
        throw std::out_of_range("HandsParameters index out of range");
    return type;
}

QString HandsParameters::typeName(int type)
{
    if (type < 0 || type >= Count)
        throw std::out_of_range("No matching HandsParameters::Type");
    return QString::fromLatin1(QMetaEnum::fromType<Type>().valueToKey(type));
}

} // namespace Vexalo::Orvena::Framework

#include "tracking/mobile/MobileIndex.h"

#include <QMetaEnum>

namespace Vexalo::Orvena::Mobile {

QString Index::blendShapeKey(int value)
{
    return QString::fromLatin1(QMetaEnum::fromType<BlendShape>().valueToKey(value));
}

QString Index::parameterKey(int value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Parameter>().valueToKey(value));
}

} // namespace Vexalo::Orvena::Mobile

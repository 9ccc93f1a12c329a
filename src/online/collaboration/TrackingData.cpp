#include "online/collaboration/TrackingData.h"

#include <algorithm>
#include <stdexcept>

#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Viza::Collaboration {

QMetaEnum TrackingData::typeEnum()
{
    return QMetaEnum::fromType<Type>();
}

QString TrackingData::keyName(int index)
{
    return QString::fromLatin1(typeEnum().valueToKey(index));
}

QString TrackingData::name(int index) const
{
    if (index < 0 || index >= count)
        throw std::out_of_range("No matching CameraParameters::Type");
    return keyName(index);
}

float TrackingData::value(int index) const
{
    if (index < 0 || index >= count)
        throw std::out_of_range("invalid array<T, N> subscript");
    return values[static_cast<size_t>(index)];
}

void TrackingData::setValue(int index, float value)
{
    if (index < 0 || index >= count)
        throw std::out_of_range("invalid array<T, N> subscript");
    values[static_cast<size_t>(index)] = value;
}

TrackingData TrackingData::fromSourceParameters(const Framework::SourceParameters& values)
{
    TrackingData data;
    for (int i = 0; i < count; ++i) {
        const QString key = keyName(i);
        if (values.contains(key))
            data.values[static_cast<size_t>(i)] = values.value(key);
        else if (Framework::SourceAttributes::isRegistered(key))
            data.values[static_cast<size_t>(i)] = Framework::SourceAttributes::attribute(key).base;
    }
    return data;
}

TrackingData TrackingData::fromCommonData(const CommonData& frame)
{
    TrackingData data;
    const qsizetype n = std::min<qsizetype>(count, frame.floatValues.size());
    std::copy_n(frame.floatValues.cbegin(), n, data.values.begin());
    return data;
}

} // namespace Vexalo::Orvena::Viza::Collaboration

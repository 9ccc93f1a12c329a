#include "tracking/FaceParameters.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QMetaEnum>

namespace Vexalo::Orvena::Framework {

int FaceParameters::checked(int type)
{
    if (type < 0 || type >= Count)
        throw std::out_of_range("FaceParameters index out of range");
    return type;
}

QString FaceParameters::typeName(int type)
{
    if (type < 0 || type >= Count)
        throw std::out_of_range("No matching FaceParameters::Type");
    return QString::fromLatin1(QMetaEnum::fromType<Type>().valueToKey(type));
}

SourceParameters FaceParameters::toSourceParameters(const FaceParameters& parameters)
{
    // The names are made once: a face source converts every analysed frame.
    static const std::array<QString, Count> names = [] {
        std::array<QString, Count> result;
        for (int i = 0; i < Count; ++i)
            result[std::size_t(i)] = typeName(i);
        return result;
    }();
    SourceParameters values;
    values.reserve(Count);
    for (int i = 0; i < Count; ++i)
        values.insert(names[std::size_t(i)], parameters.values[std::size_t(i)]);
    return values;
}

const std::shared_ptr<const SourceLayout>& FaceParameters::layout()
{
    static const std::shared_ptr<const SourceLayout> made = [] {
        QList<QString> ids;
        for (int i = 0; i < Count; ++i)
            ids.append(typeName(i));
        return std::make_shared<const SourceLayout>(ids);
    }();
    return made;
}

SourceRow FaceParameters::toSourceRow(const FaceParameters& parameters)
{
    SourceRow row(layout());
    std::copy(parameters.values.begin(), parameters.values.end(), row.values());
    return row;
}

FaceParameters blendFaceParameters(const FaceParameters& from, const FaceParameters& to, float t)
{
    FaceParameters result;
    for (int i = 0; i < FaceParameters::Count; ++i)
        result.values[i] = std::lerp(from.values[i], to.values[i], t);
    result.values[FaceParameters::FaceFound] = to.values[FaceParameters::FaceFound];
    return result;
}

} // namespace Vexalo::Orvena::Framework

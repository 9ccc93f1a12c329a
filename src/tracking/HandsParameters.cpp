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

namespace {
// The first and last value of each group, in the order of the enumeration.
constexpr std::pair<int, int> groupSpans[HandsParameters::GroupCount] = {
    {HandsParameters::HandLeftFound, HandsParameters::HandLeftFingerPinky},
    {HandsParameters::HandRightFound, HandsParameters::HandRightFingerPinky},
    {HandsParameters::HandBothFound, HandsParameters::HandDistance},
};
} // namespace

const std::shared_ptr<const SourceLayout>& HandsParameters::layout(Group group)
{
    static const std::array<std::shared_ptr<const SourceLayout>, GroupCount> made = [] {
        std::array<std::shared_ptr<const SourceLayout>, GroupCount> layouts;
        for (int g = 0; g < GroupCount; ++g) {
            QList<QString> ids;
            for (int type = groupSpans[g].first; type <= groupSpans[g].second; ++type)
                ids.append(typeName(type));
            layouts[std::size_t(g)] = std::make_shared<const SourceLayout>(ids);
        }
        return layouts;
    }();
    return made.at(std::size_t(group));
}

std::array<SourceRow, HandsParameters::GroupCount> HandsParameters::toSourceRows(const SourceParameters& values)
{
    std::array<SourceRow, GroupCount> rows;
    const QHash<QString, float>& named = values.data();
    for (int g = 0; g < GroupCount; ++g) {
        SourceRow& row = rows[std::size_t(g)];
        row = SourceRow(layout(Group(g)));
        const QList<QString>& ids = row.layout()->ids();
        for (qsizetype column = 0; column < ids.size(); ++column) {
            const auto found = named.constFind(ids[column]);
            if (found != named.cend())
                row.set(column, found.value());
        }
    }
    return rows;
}

} // namespace Vexalo::Orvena::Framework

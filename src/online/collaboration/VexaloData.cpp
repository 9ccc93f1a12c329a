#include "online/collaboration/VexaloData.h"

#include <algorithm>
#include <optional>

#include <QDateTime>
#include <QDebug>

namespace Vexalo::Orvena::Viza::Collaboration {

namespace {

constexpr qsizetype maxCount = 32767;

void writeList(QList<qint16>& out, const QList<qint16>& values)
{
    const qsizetype count = std::min(values.size(), maxCount);
    out.append(static_cast<qint16>(count));
    out.append(values.mid(0, count));
}

void writeMatrix(QList<float>& out, const std::array<float, 16>& matrix)
{
    out.append(QList<float>(matrix.begin(), matrix.end()));
}

// Reading positions in the two streams; every take checks what is left.
class Reader
{
public:
    explicit Reader(const CommonData& frame)
        : ints(frame.intValues),
          floats(frame.floatValues)
    {}

    std::optional<qint16> integer()
    {
        if (intAt >= ints.size())
            return std::nullopt;
        return ints[intAt++];
    }
    bool list(QList<qint16>& out)
    {
        const auto count = integer();
        if (!count || *count < 0 || *count > ints.size() - intAt)
            return false;
        out = ints.mid(intAt, *count);
        intAt += *count;
        return true;
    }
    bool matrix(std::array<float, 16>& out)
    {
        if (floats.size() - floatAt < 16)
            return false;
        std::copy_n(floats.cbegin() + floatAt, 16, out.begin());
        floatAt += 16;
        return true;
    }
    bool intsLeft() const { return intAt < ints.size(); }

private:
    const QList<qint16>& ints;
    const QList<float>& floats;
    qsizetype intAt = 0;
    qsizetype floatAt = 0;
};

} // namespace

VexaloData::VexaloData() = default;

VexaloData::VexaloData(const CommonData& frame)
    : revision(frame.revision)
{
    Reader in(frame);
    auto read = [&]() -> bool {
        if (!in.list(parameterValues) || !in.list(partOpacities) || !in.matrix(matrix))
            return false;
        const auto count = in.integer();
        if (!count || *count < 0)
            return false;
        for (qint16 i = 0; i < *count; ++i) {
            ItemState item;
            const auto id = in.integer();
            const auto order = in.integer();
            const auto flags = in.integer();
            if (!id || !order || !flags || !in.list(item.parameterValues) || !in.matrix(item.matrix))
                return false;
            item.id = *id;
            item.order = *order;
            item.flags = static_cast<quint16>(*flags);
            items.append(std::move(item));
        }
        for (ItemState& item : items) {
            if (!in.intsLeft()) {
                item.hasPartOpacities = false;
                continue;
            }
            if (!in.list(item.partOpacities))
                return false;
        }
        return true;
    };
    if (!read()) {
        qWarning().noquote() << "Failed to convert CommonData to VexaloData!!";
        parameterValues.clear();
        partOpacities.clear();
        matrix = identity;
        items.clear();
    }
}

VexaloData::~VexaloData() = default;

CommonData VexaloData::toCommonData() const
{
    CommonData frame;
    frame.time = QDateTime::currentMSecsSinceEpoch();
    frame.type = FrameType::Model;
    frame.revision = revision;
    writeList(frame.intValues, parameterValues);
    writeList(frame.intValues, partOpacities);
    frame.intValues.append(static_cast<qint16>(std::min(items.size(), maxCount)));
    const auto entries = items.mid(0, maxCount);
    for (const ItemState& item : entries) {
        frame.intValues.append(item.id);
        frame.intValues.append(item.order);
        frame.intValues.append(static_cast<qint16>(item.flags));
        writeList(frame.intValues, item.parameterValues);
    }
    for (const ItemState& item : entries)
        writeList(frame.intValues, item.partOpacities);
    writeMatrix(frame.floatValues, matrix);
    for (const ItemState& item : entries)
        writeMatrix(frame.floatValues, item.matrix);
    return frame;
}

} // namespace Vexalo::Orvena::Viza::Collaboration

#include "tracking/SourceAttributes.h"

#include <QMetaEnum>

#include "tracking/HandsParameters.h"

namespace Vexalo::Orvena::Framework {

namespace {

const QString ownCreator = QStringLiteral("orvena VIZA");

struct BuiltInRow
{
    QStringList ids;
    const char* group;
    float max;
    float min;
    float base;
    bool repeat;
};

} // namespace

SourceAttributes::SourceAttributes()
{
    const QList<BuiltInRow> faceRows = {
        {{"FaceFound"}, "Face", 1, 0, 0, false},
        {{"Yaw", "Pitch", "Roll"}, "Face", 30, -30, 0, false},
        {{"PositionX", "PositionY", "PositionZ"}, "Face", 1, -1, 0, false},
        {{"BrowYLeft", "BrowYRight"}, "Eye", 1, -1, 0, false},
        {{"EyeOpenLeft", "EyeOpenRight"}, "Eye", 2, 0, 1, false},
        {{"EyeLookX", "EyeLookY"}, "Eye", 1, -1, 0, false},
        {{"MouthOpen"}, "Mouth", 1, 0, 0, false},
        {{"MouthSpread"}, "Mouth", 1, -1, 0, false},
        {{"EyeSmileLeft", "EyeSmileRight", "EyeWide", "MouthX"}, "iOS", 1, -1, 0, false},
        {{"MouseX", "MouseY"}, "Desktop", 1, -1, 0, false},
    };
    for (const BuiltInRow& row : faceRows)
        for (const QString& id : row.ids)
            appendRecord({id, ownCreator, QString::fromLatin1(row.group), row.max, row.min, row.base, row.repeat});

    // The hand attributes are the keys of the hand value enumeration, in its order.
    const QMetaEnum hands = QMetaEnum::fromType<HandsParameters::Type>();
    for (int type = HandsParameters::HandLeftFound; type < HandsParameters::None; ++type) {
        const QString id = QString::fromLatin1(hands.valueToKey(type));
        Attribute record{id, ownCreator, QString(), 1, 0, 0, false};
        if (id == QLatin1String("HandBothFound")) {
            record.group = QStringLiteral("HandBoth");
        } else if (id == QLatin1String("HandDistance")) {
            record = {id, ownCreator, QStringLiteral("HandBoth"), 2, 0, 1, false};
        } else {
            const bool left = id.startsWith(QLatin1String("HandLeft"));
            record.group = left ? QStringLiteral("HandLeft") : QStringLiteral("HandRight");
            const QString value = id.mid(left ? 8 : 9);
            if (value == QLatin1String("AngleX") || value == QLatin1String("AngleZ")) {
                record.max = 180;
                record.min = -180;
                record.repeat = true;
            } else if (value == QLatin1String("AngleY")) {
                record.max = 90;
                record.min = -90;
            } else if (value.startsWith(QLatin1String("Position"))) {
                record.min = -1;
            } else if (value != QLatin1String("Found")) {
                record.base = 1; // open hand and fingers
            }
        }
        appendRecord(record);
    }
}

SourceAttributes* SourceAttributes::instance()
{
    // Lives until the process exits; never re-created.
    static SourceAttributes* const registry = new SourceAttributes;
    return registry;
}

bool SourceAttributes::appendRecord(const Attribute& attribute)
{
    if (m_index.contains(attribute.id))
        return false;
    m_index.insert(attribute.id, int(m_attributes.size()));
    m_attributes.append(attribute);
    ++m_revision;
    emit appended(attribute);
    return true;
}

bool SourceAttributes::append(const Attribute& attribute)
{
    return instance()->appendRecord(attribute);
}

void SourceAttributes::remove(const QString& id)
{
    SourceAttributes* registry = instance();
    const auto found = registry->m_index.constFind(id);
    if (found == registry->m_index.cend())
        return;
    const int position = found.value();
    registry->m_attributes.removeAt(position);
    registry->m_index.erase(found);
    ++registry->m_revision;
    for (auto it = registry->m_index.begin(); it != registry->m_index.end(); ++it)
        if (it.value() > position)
            --it.value();
    emit registry->removed(id);
}

bool SourceAttributes::isRegistered(const QString& id)
{
    return instance()->m_index.contains(id);
}

SourceAttributes::Attribute SourceAttributes::attribute(const QString& id)
{
    const SourceAttributes* registry = instance();
    const auto found = registry->m_index.constFind(id);
    if (found == registry->m_index.cend())
        return {};
    return registry->m_attributes.at(found.value());
}

std::uint64_t SourceAttributes::revision()
{
    return instance()->m_revision;
}

QList<SourceAttributes::Attribute> SourceAttributes::attributes()
{
    return instance()->m_attributes;
}

SourceParameters SourceAttributes::baseParameters()
{
    SourceParameters values;
    for (const Attribute& record : instance()->m_attributes)
        values.insert(record.id, record.base);
    return values;
}

} // namespace Vexalo::Orvena::Framework

#include "tracking/mobile/MobileFaceValues.h"

#include <QStringList>

#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Viza {

namespace {

using Shape = Mobile::Index::BlendShape;

// Built once: each message would otherwise make 52 names anew.
const QStringList& arkitIds()
{
    static const QStringList ids = [] {
        QStringList list;
        for (int i = 0; i < Mobile::Index::blendShapes; ++i)
            list.append(QStringLiteral("ARKit") + Mobile::Index::blendShapeKey(i));
        return list;
    }();
    return ids;
}

const QStringList& calculatedNames()
{
    static const QStringList names{
        QStringLiteral("PositionX"),    QStringLiteral("PositionY"),     QStringLiteral("PositionZ"),
        QStringLiteral("Yaw"),          QStringLiteral("Pitch"),         QStringLiteral("Roll"),
        QStringLiteral("EyeOpenLeft"),  QStringLiteral("EyeOpenRight"),  QStringLiteral("EyeLookX"),
        QStringLiteral("EyeLookY"),     QStringLiteral("EyeWide"),       QStringLiteral("EyeSmileLeft"),
        QStringLiteral("EyeSmileRight"), QStringLiteral("BrowYLeft"),    QStringLiteral("BrowYRight"),
        QStringLiteral("MouthOpen"),    QStringLiteral("MouthSpread"),
    };
    return names;
}

QString groupOf(const QString& key)
{
    static const char* const groups[] = {"Eye", "Jaw", "Mouth", "Brow", "Cheek", "Nose", "Tongue"};
    for (const char* group : groups)
        if (key.startsWith(QLatin1String(group)))
            return QString::fromLatin1(group);
    return {};
}

} // namespace

void registerArkitAttributes()
{
    for (int i = 0; i < Mobile::Index::blendShapes; ++i) {
        const QString key = Mobile::Index::blendShapeKey(i);
        Framework::SourceAttributes::Attribute attribute;
        attribute.id = QStringLiteral("ARKit") + key;
        attribute.createdBy = QStringLiteral("ARKit");
        attribute.group = groupOf(key);
        attribute.max = 1.0f;
        attribute.min = 0.0f;
        Framework::SourceAttributes::append(attribute);
    }
}

Framework::SourceParameters blendShapeValues(const BlendShapeWeights& w)
{
    Framework::SourceParameters values;
    values.reserve(Mobile::Index::blendShapes + 1);
    const QStringList& ids = arkitIds();
    for (int i = 0; i < Mobile::Index::blendShapes; ++i)
        values.insert(ids.at(i), w[i]);
    const float left = w[int(Shape::MouthLeft)];
    const float right = w[int(Shape::MouthRight)];
    const float tongue = w[int(Shape::TongueOut)];
    values.insert(QStringLiteral("MouthX"), (left - right) * (1.0f - tongue));
    return values;
}

Framework::SourceParameters calculatedValues(const CalculatedParameters& v)
{
    Framework::SourceParameters values;
    const QStringList& names = calculatedNames();
    values.reserve(names.size());
    // The phone's own tongue value has no counterpart among the face values.
    for (qsizetype i = 0; i < names.size(); ++i)
        values.insert(names.at(i), v[i]);
    return values;
}

const std::shared_ptr<const Framework::SourceLayout>& phoneValuesLayout()
{
    static const std::shared_ptr<const Framework::SourceLayout> layout = [] {
        QList<QString> ids = arkitIds();
        ids.append(QStringLiteral("MouthX"));
        ids.append(calculatedNames());
        ids.append(QStringLiteral("FaceFound"));
        return std::make_shared<const Framework::SourceLayout>(ids);
    }();
    return layout;
}

} // namespace Vexalo::Orvena::Viza

#include "plugin/api/RecordWriters.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QJsonDocument>

#include "plugin/api/Message.h"

namespace Vexalo::Orvena::PluginApi {

namespace {

template <class Record, class Write>
QJsonArray writeEach(const QList<Record>& records, Write write)
{
    QJsonArray array;
    for (const Record& record : records)
        array.append(write(record));
    return array;
}

QJsonValue pathOrNull(const QString& path)
{
    return path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(path);
}

// A JSON string. Ordinary ids (printable ASCII, no quote or backslash) are copied as they are;
// anything else takes the JSON writer's own path, so escapes and UTF-8 are exactly its own.
void appendText(QByteArray& out, const QString& text)
{
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x80 && c != u'"' && c != u'\\';
    });
    if (!plain) {
        const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        out.append(quoted.constData() + 1, quoted.size() - 2);
        return;
    }
    out.append('"');
    for (QChar c : text)
        out.append(char(c.unicode()));
    out.append('"');
}

// As the JSON writer writes a double: a whole number no larger than 2^53 (the largest a double
// holds exactly with all smaller ones) in positional notation, anything else in the shortest form,
// which the writer takes positional or with an exponent, whichever is shorter; not finite is
// null, as writeNumber makes it.
void appendNumber(QByteArray& out, float value)
{
    const double number = double(value);
    constexpr double exactEnd = 9007199254740992.0; // 2^53
    if (!std::isfinite(number))
        out.append("null");
    else if (std::trunc(number) == number && std::abs(number) <= exactEnd)
        out.append(QByteArray::number(number, 'f', QLocale::FloatingPointShortest));
    else
        out.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
}

void appendValues(QByteArray& out, const QHash<QString, float>& values)
{
    out.append('[');
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it != values.cbegin())
            out.append(',');
        out.append(R"({"Id":)");
        appendText(out, it.key());
        out.append(R"(,"Value":)");
        appendNumber(out, it.value());
        out.append('}');
    }
    out.append(']');
}

} // namespace

QString writeId(qulonglong id)
{
    return QString::number(id);
}

QJsonValue writeNumber(float value)
{
    return std::isfinite(value) ? QJsonValue(double(value)) : QJsonValue(QJsonValue::Null);
}

QString writeIcon(const QImage& icon)
{
    if (icon.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// The frame event writes one entry per parameter of every model, every frame: each entry
// starts as a copy of one laid-out object, so only its two values are written.
QJsonArray writeValues(const QHash<QString, float>& values)
{
    static const QString idKey = QStringLiteral("Id");
    static const QString valueKey = QStringLiteral("Value");
    static const QJsonObject layout{{idKey, QString()}, {valueKey, 0.0}};
    QJsonArray array;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QJsonObject entry = layout;
        entry[idKey] = it.key();
        entry[valueKey] = writeNumber(it.value());
        array.append(entry);
    }
    return array;
}

QJsonArray writeRecords(const QList<MorvexParameterInfo>& records)
{
    return writeEach(records, [](const MorvexParameterInfo& r) {
        return QJsonObject{{QStringLiteral("Id"), r.id},
                           {QStringLiteral("Name"), r.name},
                           {QStringLiteral("Max"), writeNumber(r.max)},
                           {QStringLiteral("Min"), writeNumber(r.min)},
                           {QStringLiteral("DefaultValue"), writeNumber(r.defaultValue)}};
    });
}

QJsonArray writeRecords(const QList<DrawableInfo>& records)
{
    return writeEach(records, [](const DrawableInfo& r) { return QJsonObject{{QStringLiteral("Id"), r.id}}; });
}

QJsonArray writeRecords(const QList<EffectGroupInfo>& records)
{
    return writeEach(records, [](const EffectGroupInfo& r) {
        return QJsonObject{{QStringLiteral("GroupId"), writeId(r.groupId)},
                           {QStringLiteral("SceneId"), writeId(r.sceneId)},
                           {QStringLiteral("Name"), r.name},
                           {QStringLiteral("Target"), r.target},
                           {QStringLiteral("Enabled"), r.enabled}};
    });
}

QJsonArray writeRecords(const QList<EffectInfo>& records)
{
    return writeEach(records, [](const EffectInfo& r) {
        return QJsonObject{{QStringLiteral("Name"), r.name},
                           {QStringLiteral("EffectId"), writeId(r.effectId)},
                           {QStringLiteral("SceneId"), writeId(r.sceneId)},
                           {QStringLiteral("Target"), r.target},
                           {QStringLiteral("Enabled"), r.enabled}};
    });
}

QJsonArray writeRecords(const QList<EffectParameterInfo>& records)
{
    return writeEach(records, [](const EffectParameterInfo& r) {
        return QJsonObject{{QStringLiteral("Id"), r.id}, {QStringLiteral("Base"), r.base}};
    });
}

QJsonArray writeRecords(const QList<ExpressionInfo>& records)
{
    return writeEach(records, [](const ExpressionInfo& r) {
        return QJsonObject{{QStringLiteral("Name"), r.name},
                           {QStringLiteral("ExpressionPath"), r.expressionPath},
                           {QStringLiteral("Active"), r.active}};
    });
}

QJsonArray writeRecords(const QList<ItemInfo>& records)
{
    return writeEach(records, [](const ItemInfo& r) {
        return QJsonObject{{QStringLiteral("Name"), r.name},
                           {QStringLiteral("ItemType"), r.itemType},
                           {QStringLiteral("ItemId"), writeId(r.itemId)},
                           {QStringLiteral("SceneId"), writeId(r.sceneId)},
                           {QStringLiteral("ItemPath"), r.itemPath},
                           {QStringLiteral("IconPath"), r.iconPath},
                           {QStringLiteral("PositionX"), writeNumber(r.positionX)},
                           {QStringLiteral("PositionY"), writeNumber(r.positionY)},
                           {QStringLiteral("Scale"), writeNumber(r.scale)},
                           {QStringLiteral("Rotation"), writeNumber(r.rotation)}};
    });
}

QJsonArray writeRecords(const QList<VizaParameterInfo>& records)
{
    return writeEach(records, [](const VizaParameterInfo& r) {
        return QJsonObject{{QStringLiteral("Id"), r.id},
                           {QStringLiteral("CreatedBy"), r.createdBy},
                           {QStringLiteral("Group"), r.group},
                           {QStringLiteral("Max"), writeNumber(r.max)},
                           {QStringLiteral("Min"), writeNumber(r.min)},
                           {QStringLiteral("Base"), writeNumber(r.base)},
                           {QStringLiteral("Repeat"), r.repeat}};
    });
}

// A model of another participant has no local paths: they are written as null.
QJsonArray writeRecords(const QList<ModelInfo>& records)
{
    return writeEach(records, [](const ModelInfo& r) {
        return QJsonObject{{QStringLiteral("Local"), r.local},
                           {QStringLiteral("Name"), r.name},
                           {QStringLiteral("ModelId"), writeId(r.modelId)},
                           {QStringLiteral("SceneId"), writeId(r.sceneId)},
                           {QStringLiteral("ModelPath"), pathOrNull(r.modelPath)},
                           {QStringLiteral("IconPath"), pathOrNull(r.iconPath)},
                           {QStringLiteral("PositionX"), writeNumber(r.positionX)},
                           {QStringLiteral("PositionY"), writeNumber(r.positionY)},
                           {QStringLiteral("Scale"), writeNumber(r.scale)},
                           {QStringLiteral("Rotation"), writeNumber(r.rotation)}};
    });
}

QJsonArray writeRecords(const QList<MotionInfo>& records)
{
    return writeEach(records, [](const MotionInfo& r) {
        return QJsonObject{{QStringLiteral("Name"), r.name}, {QStringLiteral("MotionPath"), r.motionPath}};
    });
}

QJsonArray writeRecords(const QList<PartInfo>& records)
{
    return writeEach(records, [](const PartInfo& r) {
        return QJsonObject{{QStringLiteral("Id"), r.id}, {QStringLiteral("Name"), r.name}};
    });
}

QJsonArray writeRecords(const QList<RegisteredItemInfo>& records)
{
    return writeEach(records, [](const RegisteredItemInfo& r) {
        QJsonObject object{{QStringLiteral("Name"), r.name},
                           {QStringLiteral("ItemType"), r.itemType},
                           {QStringLiteral("ItemPath"), r.itemPath},
                           {QStringLiteral("IconPath"), r.iconPath},
                           {QStringLiteral("Description"), r.description},
                           {QStringLiteral("Favorite"), r.favorite},
                           {QStringLiteral("EffectorWeight"), writeNumber(r.effectorWeight)}};
        if (r.itemType == QLatin1String("Animated"))
            object.insert(QStringLiteral("Fps"), r.fps);
        return object;
    });
}

QJsonArray writeRecords(const QList<RegisteredModelIcon>& records)
{
    return writeEach(records, [](const RegisteredModelIcon& r) {
        return QJsonObject{{QStringLiteral("ModelPath"), r.modelPath}, {QStringLiteral("Icon"), writeIcon(r.icon)}};
    });
}

QJsonArray writeRecords(const QList<RegisteredModelInfo>& records)
{
    return writeEach(records, [](const RegisteredModelInfo& r) {
        return QJsonObject{{QStringLiteral("Name"), r.name},
                           {QStringLiteral("ModelPath"), r.modelPath},
                           {QStringLiteral("IconPath"), r.iconPath}};
    });
}

QJsonArray writeRecords(const QList<SceneInfo>& records)
{
    return writeEach(records, [](const SceneInfo& r) {
        return QJsonObject{{QStringLiteral("SceneId"), writeId(r.sceneId)},
                           {QStringLiteral("Models"), writeRecords(r.models)},
                           {QStringLiteral("Items"), writeRecords(r.items)}};
    });
}

QJsonObject writePartsTree(const PartsTreeNode& node)
{
    QJsonObject object{
        {QStringLiteral("Id"), node.id}, {QStringLiteral("Name"), node.name}, {QStringLiteral("Type"), node.type}};
    if (node.type != QLatin1String("Drawable"))
        object.insert(QStringLiteral("Children"), writeEach(node.children, writePartsTree));
    return object;
}

QJsonObject writeFrame(const FrameData& frame)
{
    return {{QStringLiteral("Models"), writeEach(frame.models, [](const ModelFrame& model) {
                 return QJsonObject{
                     {QStringLiteral("ModelId"), writeId(model.modelId)},
                     {QStringLiteral("VizaParameterValues"), writeValues(model.vizaParameterValues)},
                     {QStringLiteral("MorvexParameterValues"), writeValues(model.morvexParameterValues)}};
             })}};
}

QByteArray writeFrameMessage(const FrameData& frame, qint64 timestamp)
{
    QByteArray out;
    qsizetype entries = 0;
    for (const ModelFrame& model : frame.models)
        entries += model.vizaParameterValues.size() + model.morvexParameterValues.size();
    out.reserve(160 + 48 * entries);
    // The envelope's keys in the writer's sorted order: Data, Id, Method, Timestamp, Type, xWPlugin.
    out.append(R"({"Data":{"Models":[)");
    for (const ModelFrame& model : frame.models) {
        if (&model != &frame.models.front())
            out.append(',');
        out.append(R"({"ModelId":")");
        out.append(QByteArray::number(model.modelId));
        out.append(R"(","MorvexParameterValues":)");
        appendValues(out, model.morvexParameterValues);
        out.append(R"(,"VizaParameterValues":)");
        appendValues(out, model.vizaParameterValues);
        out.append('}');
    }
    out.append(R"(]},"Id":"","Method":"NotifyFrameUpdated","Timestamp":)");
    out.append(QByteArray::number(timestamp));
    out.append(R"(,"Type":"Event","xWPlugin":")");
    out.append(Message::currentVersion.toLatin1());
    out.append(R"("})");
    return out;
}

} // namespace Vexalo::Orvena::PluginApi

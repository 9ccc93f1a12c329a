#pragma once
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "plugin/api/Records.h"

// The JSON forms of the records that go out to plug-ins: one writer per list record, the
// parts tree, the frame event's Data, value maps, ids and icons.
namespace Vexalo::Orvena::PluginApi {

// Ids travel as decimal text, never as JSON numbers.
QString writeId(qulonglong id);
// A float widened to double; a value that is not finite (a parameter that became NaN) is
// written as null, which JSON can hold, rather than breaking the message.
QJsonValue writeNumber(float value);
// Standard Base64 (with padding) of the image saved as PNG; empty for a null image.
QString writeIcon(const QImage& icon);
// [{"Id", "Value"}] in the hash's order.
QJsonArray writeValues(const QHash<QString, float>& values);

QJsonArray writeRecords(const QList<MorvexParameterInfo>& records);
QJsonArray writeRecords(const QList<DrawableInfo>& records);
QJsonArray writeRecords(const QList<EffectGroupInfo>& records);
QJsonArray writeRecords(const QList<EffectInfo>& records);
QJsonArray writeRecords(const QList<EffectParameterInfo>& records);
QJsonArray writeRecords(const QList<ExpressionInfo>& records);
QJsonArray writeRecords(const QList<ItemInfo>& records);
QJsonArray writeRecords(const QList<VizaParameterInfo>& records);
QJsonArray writeRecords(const QList<ModelInfo>& records);
QJsonArray writeRecords(const QList<MotionInfo>& records);
QJsonArray writeRecords(const QList<PartInfo>& records);
QJsonArray writeRecords(const QList<RegisteredItemInfo>& records);
QJsonArray writeRecords(const QList<RegisteredModelIcon>& records);
QJsonArray writeRecords(const QList<RegisteredModelInfo>& records);
QJsonArray writeRecords(const QList<SceneInfo>& records);

// The node with its children nested; a drawable never has "Children". The depth is the
// model's part hierarchy, which the model's own check bounds.
QJsonObject writePartsTree(const PartsTreeNode& node);
// {"Models": [...]}, the Data of the frame event.
QJsonObject writeFrame(const FrameData& frame);
// The whole NotifyFrameUpdated event, compact, byte for byte what the envelope writer makes of
// writeFrame's Data, but written straight to text: it goes out every frame to every
// subscriber, and building the JSON objects first costs as much as writing them.
QByteArray writeFrameMessage(const FrameData& frame, qint64 timestamp);

} // namespace Vexalo::Orvena::PluginApi

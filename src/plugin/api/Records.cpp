#include "plugin/api/Records.h"

#include <QMetaType>

#include "plugin/api/Connection.h"

namespace Vexalo::Orvena::PluginApi {

void registerMetaTypes()
{
    qRegisterMetaType<PluginInfo>();
    qRegisterMetaType<DrawableColor>();
    qRegisterMetaType<Transition>();
    qRegisterMetaType<FrameData>();
    qRegisterMetaType<TrackingValues>();
    qRegisterMetaType<PartsTreeNode>();
    qRegisterMetaType<QList<VizaParameterInfo>>();
    qRegisterMetaType<QList<MorvexParameterInfo>>();
    qRegisterMetaType<QList<SceneInfo>>();
    qRegisterMetaType<QList<ModelInfo>>();
    qRegisterMetaType<QList<ItemInfo>>();
    qRegisterMetaType<QList<PartInfo>>();
    qRegisterMetaType<QList<DrawableInfo>>();
    qRegisterMetaType<QList<MotionInfo>>();
    qRegisterMetaType<QList<ExpressionInfo>>();
    qRegisterMetaType<QList<RegisteredModelInfo>>();
    qRegisterMetaType<QList<RegisteredModelIcon>>();
    qRegisterMetaType<QList<RegisteredItemInfo>>();
    qRegisterMetaType<QList<EffectInfo>>();
    qRegisterMetaType<QList<EffectGroupInfo>>();
    qRegisterMetaType<QList<EffectParameterInfo>>();
    qRegisterMetaType<QHash<QString, float>>();
    qRegisterMetaType<QHash<QString, QJsonValue>>();
    // The connection an event slot is given, so that an event can also be sent queued.
    qRegisterMetaType<Connection*>();
}

} // namespace Vexalo::Orvena::PluginApi

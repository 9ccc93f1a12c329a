#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::PluginApi {

// The kinds of message on the plug-in API; the key names are the wire names.
class Type : public QObject
{
    Q_OBJECT
public:
    enum Enum {
        Invalid,
        Request,
        Response,
        Event,
        Error,
        UnknownType,
    };
    Q_ENUM(Enum)
};

// Every method of the plug-in API, requests and events alike; the key names are the wire
// names, and their order is the protocol's numbering.
class Method : public QObject
{
    Q_OBJECT
public:
    enum Enum {
        Invalid,
        RegisterPlugin,
        EstablishConnection,
        GetConnectionStatus,
        RegisterPluginPath,
        DelayTest,
        NotifyLaunchButtonClicked,
        NotifyEnabledChanged,
        NotifyCurrentSceneChanged,
        NotifyCurrentModelChanged,
        NotifyFrameUpdated,
        NotifyScenesChanged,
        NotifyModelsChanged,
        NotifyItemsChanged,
        GetVizaParameters,
        GetVizaParameterValues,
        SetVizaParameterValues,
        InsertVizaParameters,
        GetMorvexParameters,
        GetMorvexParameterValues,
        SetMorvexParameterValues,
        ResetMorvexParameterValues,
        SetTrackingParameterValues,
        GetScenes,
        GetCurrentSceneId,
        GetRegisteredModels,
        GetRegisteredModelIcons,
        RegisterModel,
        AddModel,
        ChangeModel,
        RemoveModel,
        GetModels,
        GetCurrentModelId,
        SetModelColor,
        GetPartsTree,
        GetParts,
        SetPartsColor,
        GetDrawables,
        SetDrawablesColor,
        TriggerModelHotkey,
        MoveModel,
        ResetPose,
        GetMotions,
        StartMotion,
        StopMotion,
        GetExpressions,
        StartExpression,
        StopExpression,
        StopAllExpressions,
        GetRegisteredItems,
        AddItem,
        RemoveItem,
        GetItems,
        MoveItem,
        GetEffects,
        GetEffectParameters,
        SetEffectParameterValues,
        GetEffectGroups,
        EnableEffectGroup,
        DisableEffectGroup,
        UnknownMethod,
    };
    Q_ENUM(Enum)
};

// The wire names of both enumerations, through their meta-enumerations only, so a name is
// matched exactly as the protocol spells it. A name that is no key reads as Invalid; a value
// without a key writes as empty text.
Type::Enum typeFromName(const QString& name);
Method::Enum methodFromName(const QString& name);
QString typeName(Type::Enum type);
QString methodName(Method::Enum method);

// One message of the plug-in API in either direction: the envelope and its payload.
struct Message
{
    Q_GADGET
public:
    // The API version this side speaks and writes into every message it sends.
    static inline const QString currentVersion = QStringLiteral("1.2.0");

    QString version = currentVersion;
    // Now, kept in UTC: the wire carries milliseconds since the epoch either way, and local
    // time would ask the system for its time zone with every message.
    QDateTime timestamp = QDateTime::currentDateTimeUtc();
    QString id;
    Type::Enum type = Type::Invalid;
    Method::Enum method = Method::Invalid;
    QJsonObject data;

    // Never fails: a missing or mistyped key reads as its default.
    static Message fromJsonObject(const QJsonObject& object);
    QJsonObject toJsonObject() const;
};

} // namespace Vexalo::Orvena::PluginApi

Q_DECLARE_METATYPE(Vexalo::Orvena::PluginApi::Message)

#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>

// The table of the settings' plain values: kind, type, name, name with a capital, initial value.
// The kind says which accessors the settings have for a value:
//   Contract        getter, and a setter that stores and emits <name>Changed only on a change;
//   Mirror          getter, and mirror<Name>, which a manager's binding calls to keep the
//                   manager's value: it stores without comparing and emits nothing;
//   ContractMirror  both;
//   Custom          getter only; the setter, if any, is written by hand.
// Values not in this table (the scene layout, the adjusters, the plug-ins, the run-time lists)
// have accessors of their own.
#define VIZA_SETTINGS_FIELDS(X) \
    X(Contract, QString, version, Version, QString()) \
    X(Custom, QString, defaultUserName, DefaultUserName, QString()) \
    X(Contract, int, port, Port, 0) \
    X(Contract, int, trackingQuality, TrackingQuality, 0) \
    X(Contract, int, inputCorrectionLevel, InputCorrectionLevel, 0) \
    X(Custom, QString, language, Language, QString()) \
    X(Custom, QString, renderBackend, RenderBackend, QStringLiteral("opengl")) \
    X(Contract, bool, autoCamera, AutoCamera, false) \
    X(Custom, bool, virtualCameraOnStartUp, VirtualCameraOnStartUp, false) \
    X(Contract, bool, obsPluginEnabled, ObsPluginEnabled, false) \
    X(Contract, bool, spout2Enabled, Spout2Enabled, false) \
    X(Contract, bool, syphonEnabled, SyphonEnabled, false) \
    X(Contract, int, animationFps, AnimationFps, 0) \
    X(Contract, int, physicsFps, PhysicsFps, 0) \
    X(Custom, QStringList, favoriteModels, FavoriteModels, QStringList()) \
    X(Custom, QStringList, favoriteAiModels, FavoriteAiModels, QStringList()) \
    X(Custom, QStringList, favoriteItems, FavoriteItems, QStringList()) \
    X(Contract, bool, backgroundHotkey, BackgroundHotkey, false) \
    X(Contract, QString, screenshotDir, ScreenshotDir, QString()) \
    X(Contract, int, screenshotTimer, ScreenshotTimer, 0) \
    X(Contract, QString, recordDir, RecordDir, QString()) \
    X(Contract, QByteArray, recordAudioInputDeviceId, RecordAudioInputDeviceId, QByteArray()) \
    X(Contract, bool, wifiMobileEnabled, WifiMobileEnabled, false) \
    X(Contract, bool, usbMobileEnabled, UsbMobileEnabled, false) \
    X(Contract, bool, wifiMobileBeaconEnabled, WifiMobileBeaconEnabled, false) \
    X(Contract, bool, staysOnTop, StaysOnTop, false) \
    X(Contract, bool, blinkSyncEnabled, BlinkSyncEnabled, false) \
    X(Contract, float, blinkSyncRange, BlinkSyncRange, 0.0f) \
    X(Contract, bool, autoBlinkEnabled, AutoBlinkEnabled, false) \
    X(Contract, float, autoBlinkFrequency, AutoBlinkFrequency, 0.5f) \
    X(Contract, bool, autoBlinkIfNoTracking, AutoBlinkIfNoTracking, false) \
    X(Contract, bool, nonFrontalBlinkSimplificationEnabled, NonFrontalBlinkSimplificationEnabled, false) \
    X(Contract, bool, nonFrontalBlinkSyncEnabled, NonFrontalBlinkSyncEnabled, false) \
    X(Custom, int, timeOffsetHours, TimeOffsetHours, 0) \
    X(Mirror, bool, lipSyncEnabled, LipSyncEnabled, false) \
    X(Mirror, QByteArray, lipSyncDeviceId, LipSyncDeviceId, QByteArray()) \
    X(Mirror, float, lipSyncScale, LipSyncScale, 0.0f) \
    X(Mirror, float, lipSyncThreshold, LipSyncThreshold, 0.0f) \
    X(Mirror, int, lipSyncOffDelayMSecs, LipSyncOffDelayMSecs, 0) \
    X(Mirror, bool, lipSyncBlendWithCamera, LipSyncBlendWithCamera, false) \
    X(Mirror, float, lipSyncAScale, LipSyncAScale, 0.0f) \
    X(Mirror, float, lipSyncIScale, LipSyncIScale, 0.0f) \
    X(Mirror, float, lipSyncUScale, LipSyncUScale, 0.0f) \
    X(Mirror, float, lipSyncEScale, LipSyncEScale, 0.0f) \
    X(Mirror, float, lipSyncOScale, LipSyncOScale, 0.0f) \
    X(Contract, bool, physicsWind, PhysicsWind, false) \
    X(Contract, bool, physicsGravity, PhysicsGravity, false) \
    X(Contract, bool, windEnabled, WindEnabled, false) \
    X(Contract, float, windDirection, WindDirection, 0.0f) \
    X(Contract, float, windStrength, WindStrength, 0.0f) \
    X(Contract, QJsonObject, lastEffect, LastEffect, QJsonObject()) \
    X(Contract, QJsonObject, aiConfig, AiConfig, QJsonObject()) \
    X(Contract, QJsonObject, aiUserProfile, AiUserProfile, QJsonObject()) \
    X(Mirror, QString, obsWebSocketUrl, ObsWebSocketUrl, QStringLiteral("ws://localhost:4455")) \
    X(Contract, QString, scriptApiReferenceUrl, ScriptApiReferenceUrl, QStringLiteral("https://orvena.app/docs/viza/script-api/")) \
    X(Mirror, float, sttSilenceThreshold, SttSilenceThreshold, 0.02f) \
    X(Mirror, float, sttInputBoost, SttInputBoost, 1.0f) \
    X(Mirror, QString, sttNoiseSuppression, SttNoiseSuppression, QStringLiteral("Standard")) \
    X(Contract, QByteArray, sttInputDeviceId, SttInputDeviceId, QByteArray()) \
    X(Contract, QString, sttPushToTalkKey, SttPushToTalkKey, QString()) \
    X(Contract, QString, sttToggleToTalkKey, SttToggleToTalkKey, QString()) \
    X(ContractMirror, bool, emotionAnalysisEnabled, EmotionAnalysisEnabled, false) \
    X(Mirror, bool, pluginApiEnabled, PluginApiEnabled, false) \
    X(Mirror, int, pluginApiPort, PluginApiPort, 0) \
    X(Contract, int, moveDelayMs, MoveDelayMs, 100) \
    X(Custom, bool, scriptEnabled, ScriptEnabled, false) \
    X(Custom, QStringList, enabledScriptPaths, EnabledScriptPaths, QStringList()) \
    X(Custom, bool, hasNewModel, HasNewModel, false) \
    X(Custom, bool, hasNewVexaloItem, HasNewVexaloItem, false) \
    X(Custom, bool, hasNewAnimatedItem, HasNewAnimatedItem, false) \
    X(Custom, bool, hasNewStillItem, HasNewStillItem, false) \
    X(Custom, bool, hasNewImageBackground, HasNewImageBackground, false) \
    X(Custom, bool, hasNewVideoBackground, HasNewVideoBackground, false) \
    X(Custom, bool, hasNewEffect, HasNewEffect, false) \
    X(Contract, int, morvexPort, MorvexPort, 0) \
    X(Contract, QString, morvexToken, MorvexToken, QString()) \
    X(Contract, bool, morvexActive, MorvexActive, false) \
    X(Contract, bool, morvexSendingParameters, MorvexSendingParameters, false) \
    X(Contract, bool, morvexIncludesPhysics, MorvexIncludesPhysics, false) \
    X(Contract, bool, morvexPhysicsWindowOnly, MorvexPhysicsWindowOnly, false) \
    X(Contract, bool, morvexInsertDelay, MorvexInsertDelay, false) \
    X(Contract, int, morvexDelayMs, MorvexDelayMs, 0) \
    X(Contract, bool, morvexNotifyExported, MorvexNotifyExported, false) \
    X(Contract, bool, morvexForceOverwriting, MorvexForceOverwriting, false) \
    X(Contract, bool, mocopiEnabled, MocopiEnabled, false) \
    X(Contract, int, mocopiPort, MocopiPort, 0) \
    X(Contract, float, mocopiWeight, MocopiWeight, 0.0f) \
    X(Contract, QStringList, sceneActionOrder, SceneActionOrder, QStringList()) \
    X(Contract, QSize, maskTextureSize, MaskTextureSize, QSize()) \
    X(Contract, QString, textureFiltering, TextureFiltering, QString()) \
    X(Contract, bool, gpuPriorityEnabled, GpuPriorityEnabled, false) \
    X(Contract, bool, gpuPriorityRealtimeEnabled, GpuPriorityRealtimeEnabled, false) \
    X(Contract, bool, exclusiveExpressionViaDefault, ExclusiveExpressionViaDefault, false) \
    X(Contract, bool, adaptiveSamplerEnabled, AdaptiveSamplerEnabled, false) \
    VIZA_SETTINGS_SHORTCUTS(X) \
    X(Contract, int, sendSourceIndex, SendSourceIndex, -1) \
    X(Custom, QString, lastOpenedDir, LastOpenedDir, QString())

// The 26 shortcut keys (group "Shortcut" of the settings file), each the text of a key
// sequence, empty for none.
#define VIZA_SETTINGS_SHORTCUTS(X) \
    X(Contract, QString, screenshotKey, ScreenshotKey, QString()) \
    X(Contract, QString, recordKey, RecordKey, QString()) \
    X(Contract, QString, resetModelKey, ResetModelKey, QString()) \
    X(Contract, QString, resetSceneKey, ResetSceneKey, QString()) \
    X(Contract, QString, selectNextModelKey, SelectNextModelKey, QString()) \
    X(Contract, QString, selectNextSceneObjectKey, SelectNextSceneObjectKey, QString()) \
    X(Contract, QString, maximizeWindowKey, MaximizeWindowKey, QString()) \
    X(Contract, QString, resetFaceKey, ResetFaceKey, QString()) \
    X(Contract, QString, resetLeftHandKey, ResetLeftHandKey, QString()) \
    X(Contract, QString, resetRightHandKey, ResetRightHandKey, QString()) \
    X(Contract, QString, resetBothHandKey, ResetBothHandKey, QString()) \
    X(Contract, QString, openModelWindowKey, OpenModelWindowKey, QString()) \
    X(Contract, QString, openCameraWindowKey, OpenCameraWindowKey, QString()) \
    X(Contract, QString, openBackgroundWindowKey, OpenBackgroundWindowKey, QString()) \
    X(Contract, QString, openEffectWindowKey, OpenEffectWindowKey, QString()) \
    X(Contract, QString, openCollabWindowKey, OpenCollabWindowKey, QString()) \
    X(Contract, QString, openItemWindowKey, OpenItemWindowKey, QString()) \
    X(Contract, QString, openSceneObjWindowKey, OpenSceneObjWindowKey, QString()) \
    X(Contract, QString, openMotionExpWindowKey, OpenMotionExpWindowKey, QString()) \
    X(Contract, QString, openParameterWindowKey, OpenParameterWindowKey, QString()) \
    X(Contract, QString, openAccountWindowKey, OpenAccountWindowKey, QString()) \
    X(Contract, QString, openOptionWindowKey, OpenOptionWindowKey, QString()) \
    X(Contract, QString, openPluginWindowKey, OpenPluginWindowKey, QString()) \
    X(Contract, QString, openScriptWindowKey, OpenScriptWindowKey, QString()) \
    X(Contract, QString, openMorvexWindowKey, OpenMorvexWindowKey, QString()) \
    X(Contract, QString, openSceneWindowKey, OpenSceneWindowKey, QString())
